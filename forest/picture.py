"""comp_forest's pictures, method-forest.svg (the forest of parent links after each
edge) and method-forest-worst.svg (a chain, its worst case), drawn from the steps
its traced copy took (tools/draw_methods.py runs it)."""

from forest.rules import WORDS
from base.drawing import BLUE, Page, TINTS, VERMILION, dot, dot_graph, ending


WORST = 5  # vertices of the worst-case chain


# The picture of the forest, and the steps at which the page's caption is one it writes,
# in its order (web.Browser holds the page to it): each edge's end, its links again.
PICTURE = "method-forest.svg"
CAPTIONS = (PICTURE, "parents")


def forest_panel(n, parents, walks=(), links=()):
    """One forest as dot source: links from child up to parent; the links that the
    walks followed dashed and marked "walk", the links just added bold and marked "new"."""
    walked = set()
    for walk in walks:
        walked.update(zip(walk, walk[1:]))
    body = []
    for i in range(1, n + 1):
        root = parents[i] == 0
        body.append(
            f'{i} [label="{i}" fillcolor="{TINTS[0] if root else "white"}" '
            f"penwidth={2 if root else 1}]"
        )
    for i in range(1, n + 1):
        if parents[i]:
            attrs = "dir=back arrowtail=normal"
            if (i, parents[i]) in links:
                attrs += f' color="{VERMILION}" penwidth=3 label=" new" fontcolor="{VERMILION}"'
            elif (i, parents[i]) in walked:
                attrs += (
                    f' color="{BLUE}" penwidth=2.2 style=dashed label=" walk" fontcolor="{BLUE}"'
                )
            body.append(f"{parents[i]} -> {i} [{attrs}]")
    return dot(dot_graph("\n".join(body), nodesep=0.18, ranksep=0.3, margin=0))


def draw_forest_steps(page, n, steps, columns):
    """The forest after each edge, in rows of columns panels, each with its edge and
    what the edge did written above it."""
    panels = [("start", "every vertex a root", forest_panel(n, [0] * (n + 1)))]
    for e, (u, v, wu, wv, links, parents) in enumerate(steps, 1):
        # the words the page says at the edge's end: each walk ends at its root
        did = WORDS["joined" if links else "unchanged"].format(ru=wu[-1], rv=wv[-1])
        panels.append((f"edge {e}: ({u}, {v})", did, forest_panel(n, parents, (wu, wv), links)))
    width = (page.width - 24) / columns
    for start in range(0, len(panels), columns):
        row = panels[start : start + columns]
        top = page.y
        height = 0
        for k, (title, text, svg) in enumerate(row):
            x = 12 + k * width
            page.text(x, top + 16, title, 13, "bold")
            page.text(x, top + 32, text, 11)
            page.y = top + 40
            w, h = page.embed(x + 4, svg)
            height = max(height, h)
        page.y = top + 40 + height + 14


def roots(n, steps):
    parents = steps[-1][5] if steps else [0] * (n + 1)
    return [i for i in range(1, n + 1) if parents[i] == 0]


def draw_forest(n, steps, answer):
    page = Page(840)
    page.line("comp_forest: the forest of parent links after each edge", 16, "bold")
    page.line(
        "p[i] = the parent of i, 0 at a root (shaded, thick ring). Each edge walks both endpoints",
        13,
    )
    page.line(
        'up to their roots (dashed, "walk"); if the roots differ, the second hangs below the first (bold, "new").',
        13,
    )
    page.y += 8
    draw_forest_steps(page, n, steps, 2)
    left = roots(n, steps)
    ending(
        page,
        f"count: the roots are {', '.join(map(str, left))}, so cnt = {len(left)}",
        "comp_forest",
        answer,
    )
    return page.svg()


def draw_forest_worst(steps, answer):
    page = Page(840)
    page.line(f"comp_forest's worst case: a chain of {WORST} vertices", 16, "bold")
    page.line(
        "Each edge (i + 1, i) hangs the chain below the new vertex, so vertex 1 sinks one link deeper;",
        13,
    )
    page.line(
        f"then every edge at vertex 1 walks all {WORST - 1} links, twice. With n vertices a walk takes n - 1 steps.",
        13,
    )
    page.y += 8
    draw_forest_steps(page, WORST, steps, 3)
    longest = len(steps[-1][2]) + len(steps[-1][3]) - 2
    left = len(roots(WORST, steps))
    ending(
        page,
        f"the last edge followed {longest} links; "
        + ("one root is left" if left == 1 else f"{left} roots are left")
        + f", so cnt = {left}",
        "comp_forest",
        answer,
    )
    return page.svg()


def draw(traced, data, where):
    """The pictures of the method: {file name: svg}. traced(program, data, where) gives
    the answer, n and the checked steps of a traced copy on data."""
    answer, n, forest = traced("comp_forest", data, where)
    pictures = {PICTURE: draw_forest(n, forest, answer)}
    edges = [(i + 1, i) for i in range(1, WORST)] + [(1, 1)]
    chain = (f"{WORST} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)).encode()
    answer, _, worst = traced("comp_forest", chain, "the worst-case chain")
    pictures["method-forest-worst.svg"] = draw_forest_worst(worst, answer)
    return pictures
