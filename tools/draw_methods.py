#!/usr/bin/env python3
"""Draws how each counter works on one small graph, step by step, in input order:

    python3 tools/draw_methods.py [--build build/release] [--out docs] [GRAPH]

GRAPH (default examples/three-components.txt) is in the programs' input format.
Writes method-relabel.svg (the label table after each edge), method-forest.svg (the
forest of parent links after each edge), method-forest-worst.svg (a chain, the
forest's worst case) and method-dfs.svg (the adjacency lists, then the searches).
Each method is followed here as the program follows it, and the program itself is
run on the same input: if the two answers differ, nothing is written. The trees and
graphs are laid out by Graphviz's dot (Debian: graphviz); the tables are written
here. The same input and the same dot give the same bytes.
"""

import argparse
import html
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WORST = 5  # vertices of the worst-case chain

# Okabe and Ito's colours, which colour-blind readers tell apart; nothing is told by
# colour alone: every mark also has a shape, a line style or a word.
BLUE, VERMILION = "#0072B2", "#D55E00"
TINTS = ["#cfe3f1", "#f9e3b3", "#c7ebdf", "#f0d9e6", "#d8edf8", "#f5d3bd"]
SHAPES = ["circle", "box", "hexagon", "diamond", "octagon", "triangle"]
INK, GREY = "#222222", "#777777"
SANS = "DejaVu Sans, Verdana, Arial, sans-serif"
MONO = "DejaVu Sans Mono, Menlo, Consolas, monospace"


def read_graph(path):
    numbers = list(map(int, open(path).read().split()))
    n, m = numbers[0], numbers[1]
    ends = numbers[2 : 2 + 2 * m]
    if not 1 <= n <= 20 or len(ends) != 2 * m or not all(1 <= x <= n for x in ends):
        sys.exit(f"draw_methods.py: {path}: a small graph of 1 to 20 vertices, please")
    return n, list(zip(ends[0::2], ends[1::2]))


def graph_text(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


# The methods, step by step, as the programs take them.


def trace_relabel(n, edges):
    """The labels after each edge: [(u, v, x, y, labels, rewritten)], and cnt."""
    c = list(range(n + 1))
    steps = []
    for u, v in edges:
        x, y = c[u], c[v]
        rewritten = set()
        if x != y:
            for i in range(1, n + 1):
                if c[i] == y:
                    c[i] = x
                    rewritten.add(i)
        steps.append((u, v, x, y, c[1:], rewritten))
    return steps, len(set(c[1:]))


def trace_forest(n, edges):
    """The forest after each edge: [(u, v, walk from u, walk from v, link added or None,
    parents)], and cnt. A walk is the list of vertices it passes, root last."""
    p = [0] * (n + 1)
    steps = []
    for u, v in edges:
        walks = []
        for w in (u, v):
            walk = [w]
            while p[walk[-1]] != 0:
                walk.append(p[walk[-1]])
            walks.append(walk)
        ru, rv = walks[0][-1], walks[1][-1]
        link = None
        if ru != rv:
            p[rv] = ru
            link = (rv, ru)
        steps.append((u, v, walks[0], walks[1], link, p[:]))
    return steps, sum(1 for i in range(1, n + 1) if p[i] == 0)


def trace_dfs(n, edges):
    """The lists, each entry with the edge that put it there; the searches, each the
    vertices in the order reached; and the edges that reached a vertex, as
    {(parent, child): edge number}."""
    a = [[] for _ in range(n + 1)]
    for e, (u, v) in enumerate(edges, 1):
        a[u].append((v, e))
        a[v].append((u, e))
    visited = [False] * (n + 1)
    searches, reached = [], {}

    def dfs(u, order):
        visited[u] = True
        order.append(u)
        for v, e in a[u]:
            if not visited[v]:
                reached[(u, v)] = e
                dfs(v, order)

    for u in range(1, n + 1):
        if not visited[u]:
            searches.append([])
            dfs(u, searches[-1])
    return a, searches, reached


# Drawing: a page of SVG built from pieces placed one below the other.


class Page:
    def __init__(self, width):
        self.width, self.y, self.parts = width, 0, []

    def text(self, x, y, s, size=13, weight="normal", font=SANS, anchor="start", fill=INK):
        self.parts.append(
            f'<text x="{x:.1f}" y="{y:.1f}" font-family="{font}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}">{html.escape(s)}</text>'
        )

    def line(self, s, size=13, weight="normal", gap=6):
        """A line of text across the page, below what is there."""
        self.y += size + gap
        self.text(12, self.y, s, size, weight)

    def rect(self, x, y, w, h, fill="none", stroke="none", width=1, dash=None):
        dashes = f' stroke-dasharray="{dash}"' if dash else ""
        self.parts.append(
            f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{width}"{dashes}/>'
        )

    def embed(self, x, svg):
        """Places a picture dot drew at x, below what is there; returns its size."""
        w, h, body = svg
        self.parts.append(
            f'<svg x="{x:.1f}" y="{self.y:.1f}" width="{w}" height="{h}" {body}</svg>'
        )
        return w, h

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.y + 12:.0f}" '
            f'viewBox="0 0 {self.width} {self.y + 12:.0f}">\n'
            f'<rect width="100%" height="100%" fill="white"/>\n'
            + "\n".join(self.parts)
            + "\n</svg>\n"
        )


def dot(source):
    """dot's SVG of source, as (width, height, the rest of its root element): no
    comments, no ids (they would clash between pictures), sizes in the page's units."""
    p = subprocess.run(["dot", "-Tsvg"], input=source, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"draw_methods.py: dot failed: {p.stderr.strip()}")
    svg = re.sub(r"<!--.*?-->", "", p.stdout, flags=re.S)
    svg = svg[svg.index("<svg") :]
    svg = re.sub(r' id="[^"]*"', "", svg)
    svg = re.sub(r"<title>[^<]*</title>", "", svg)
    w = re.search(r'width="([\d.]+)pt"', svg).group(1)
    h = re.search(r'height="([\d.]+)pt"', svg).group(1)
    body = svg[svg.index("viewBox") : svg.rindex("</svg>")]
    return float(w), float(h), body


def dot_graph(body, rankdir="TB", **attrs):
    settings = " ".join(f'{k}="{v}"' for k, v in attrs.items())
    return (
        f'digraph {{ graph [rankdir={rankdir} bgcolor="transparent" fontname="{SANS}" {settings}]\n'
        f'node [fontname="{SANS}" fontsize=12 width=0.32 height=0.32 fixedsize=true '
        f'shape=circle style=filled fillcolor="white" color="{INK}"]\n'
        f'edge [fontname="{SANS}" fontsize=10 color="{INK}" arrowsize=0.6]\n{body}}}\n'
    )


def ending(page, count_line, program, answer):
    page.y += 8
    page.line(count_line, 14, "bold")
    page.line(f"{program} prints {answer}", 14, "bold")


# The pictures.


def draw_relabel(n, steps, cnt):
    """The label table: a row per edge, the rewritten entries boxed."""
    size, row = 13, 24
    heads = ["edge", "u v", "x=c[u]", "y=c[v]"]
    widths = [54, 54, 64, 64]
    cell = 34
    cost_x = sum(widths) + cell * n + 12
    page = Page(max(760, int(cost_x + 300)))
    page.line("comp_relabel: the label table c after each edge", 16, "bold")
    page.line(
        "c[i] = the label of i's component. An edge whose labels differ scans all n slots and", 13
    )
    page.line(
        "rewrites label y to x (boxed, with a thick border); any other edge costs two reads.", 13
    )
    top = page.y + 16
    xs = [12 + sum(widths[:k]) for k in range(len(widths))]
    for x, head in zip(xs, heads):
        page.text(x, top + 14, head, size, "bold", MONO)
    for i in range(1, n + 1):
        page.text(
            12 + sum(widths) + cell * (i - 1) + cell / 2,
            top + 14,
            f"c[{i}]",
            11,
            "bold",
            MONO,
            "middle",
        )
    page.text(cost_x, top + 14, "cost", size, "bold", MONO)
    rows = [("start", "", "", "", list(range(1, n + 1)), set(), "c[i] = i")]
    for e, (u, v, x, y, labels, rewritten) in enumerate(steps, 1):
        if rewritten:
            cost = f"scan of {n}, {len(rewritten)} rewritten"
        elif u == v:
            cost = "loop: 2 reads, nothing"
        else:
            cost = "x = y: 2 reads, nothing"
        rows.append((str(e), f"{u} {v}", str(x), str(y), labels, rewritten, cost))
    for k, (e, uv, x, y, labels, rewritten, cost) in enumerate(rows):
        ty = top + row * (k + 1)
        if k % 2:
            page.rect(8, ty + 1, cost_x + 280 - 8, row, fill="#f4f4f4")
        for col, s in zip(xs, [e, uv, x, y]):
            page.text(col, ty + 17, s, size, font=MONO)
        for i, label in enumerate(labels, 1):
            cx = 12 + sum(widths) + cell * (i - 1)
            if i in rewritten:
                page.rect(
                    cx + 3, ty + 3, cell - 6, row - 4, fill=TINTS[1], stroke=VERMILION, width=2.5
                )
            page.text(
                cx + cell / 2,
                ty + 17,
                str(label),
                size,
                "bold" if i in rewritten else "normal",
                MONO,
                "middle",
            )
        page.text(
            cost_x,
            ty + 17,
            cost,
            12,
            "bold" if rewritten else "normal",
            MONO,
            fill=INK if rewritten else GREY,
        )
    page.y = top + row * (len(rows) + 1)
    distinct = sorted(set(steps[-1][4])) if steps else list(range(1, n + 1))
    ending(
        page,
        f"count: the distinct labels are {', '.join(map(str, distinct))}, so cnt = {cnt}",
        "comp_relabel",
        cnt - 1,
    )
    return page.svg()


def forest_panel(n, parents, walks=(), link=None):
    """One forest as dot source: links from child up to parent; the links that the
    walks followed dashed and marked "walk", the link just added bold and marked "new"."""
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
            attrs = f"dir=back arrowtail=normal"
            if (i, parents[i]) == link:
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
    for e, (u, v, wu, wv, link, parents) in enumerate(steps, 1):

        def walk_text(w):
            return f"{w[0]} is a root" if len(w) == 1 else "walk " + "→".join(map(str, w))

        if link:
            did = f"p[{link[0]}] = {link[1]}"
        else:
            did = "same root: nothing"
        text = f"{walk_text(wu)}; {walk_text(wv)}" if u != v else f"{walk_text(wu)}, twice"
        panels.append(
            (f"edge {e}: ({u}, {v})", f"{text}; {did}", forest_panel(n, parents, (wu, wv), link))
        )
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


def draw_forest(n, steps, cnt):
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
    roots = [i for i in range(1, n + 1) if steps[-1][5][i] == 0] if steps else list(range(1, n + 1))
    ending(
        page,
        f"count: the roots are {', '.join(map(str, roots))}, so cnt = {cnt}",
        "comp_forest",
        cnt - 1,
    )
    return page.svg()


def draw_forest_worst(steps, cnt):
    page = Page(840)
    page.line(f"comp_forest's worst case: a chain of {WORST} vertices", 16, "bold")
    page.line(
        f"Each edge (i + 1, i) hangs the chain below the new vertex, so vertex 1 sinks one link deeper;",
        13,
    )
    page.line(
        f"then every edge at vertex 1 walks all {WORST - 1} links, twice. With n vertices a walk takes n - 1 steps.",
        13,
    )
    page.y += 8
    draw_forest_steps(page, WORST, steps, 3)
    longest = max(len(wu) + len(wv) - 2 for _, _, wu, wv, _, _ in steps)
    ending(
        page,
        f"the last edge followed {longest} links; one root is left, so cnt = {cnt}",
        "comp_forest",
        cnt - 1,
    )
    return page.svg()


def draw_dfs(n, edges, a, searches, reached):
    page = Page(840)
    page.line(
        "comp_dfs: the adjacency lists, then one depth-first search per component", 16, "bold"
    )
    page.line(
        "a[u] = the neighbours of u in input order; the small e number is the edge that appended the",
        13,
    )
    page.line(
        "entry. Each edge appends to both ends' lists, so a loop puts its vertex in its own list twice.",
        13,
    )
    top = page.y + 12
    size, box = 13, 30
    for u in range(1, n + 1):
        y = top + (u - 1) * (box + 4)
        page.text(12, y + 20, f"a[{u}]", size, "bold", MONO)
        if not a[u]:
            page.text(70, y + 20, "(empty)", 12, font=MONO, fill=GREY)
        for k, (v, e) in enumerate(a[u]):
            x = 70 + k * (box + 20)
            page.rect(x, y, box + 16, box, fill="white", stroke=INK)
            page.text(x + 12, y + 20, str(v), size, "bold", MONO, "middle")
            page.text(x + 30, y + 25, f"e{e}", 9, font=MONO, fill=GREY, anchor="middle")
    page.y = top + n * (box + 4) + 8
    page.line(
        "The searches: main starts one at each vertex that no earlier search reached, in order 1..n.",
        13,
    )
    page.line(
        "Solid arrows reached a new vertex; dashed lines found a vertex already visited. The number",
        13,
    )
    page.line(
        "after # is the order in which the vertices were reached; colour and shape mark the component.",
        13,
    )
    page.y += 8
    order = {v: k for k, v in enumerate((v for s in searches for v in s), 1)}
    component = {v: c for c, s in enumerate(searches) for v in s}
    body = []
    for c, s in enumerate(searches):
        body.append(
            f'subgraph cluster_{c} {{ label="search {c + 1}, from {s[0]}" fontsize=11 '
            f'style="rounded" color="{GREY}"'
        )
        for v in s:
            body.append(
                f'{v} [label="{v}\\n#{order[v]}" shape={SHAPES[c % len(SHAPES)]} width=0.5 height=0.5 '
                f'fillcolor="{TINTS[c % len(TINTS)]}"]'
            )
        body.append("}")
    for e, (u, v) in enumerate(edges, 1):
        if (u, v) in reached and reached[(u, v)] == e:
            body.append(f'{u} -> {v} [penwidth=2.2 label=" e{e}"]')
        elif (v, u) in reached and reached[(v, u)] == e:
            body.append(f'{v} -> {u} [penwidth=2.2 label=" e{e}"]')
        else:
            body.append(
                f'{u} -> {v} [dir=none style=dashed color="{GREY}" label=" e{e}" fontcolor="{GREY}" constraint=false]'
            )
    w, h = page.embed(20, dot(dot_graph("\n".join(body), rankdir="TB", nodesep=0.3, ranksep=0.3)))
    page.y += h
    reached_line = "; ".join(" ".join(map(str, s)) for s in searches)
    page.line(f"order reached, search by search: {reached_line}", 13)
    ending(
        page,
        f"{len(searches)} searches were started, so cnt = {len(searches)}",
        "comp_dfs",
        len(searches) - 1,
    )
    return page.svg()


def run_program(build, name, data):
    """The answer line the real program prints for data."""
    path = os.path.join(build, name)
    if not os.access(path, os.X_OK):
        sys.exit(f"draw_methods.py: {path} not found; build first (cmake --build --preset release)")
    p = subprocess.run([path], input=data, capture_output=True, text=True, timeout=20)
    if p.returncode != 0:
        sys.exit(f"draw_methods.py: {name} failed with status {p.returncode}: {p.stderr.strip()}")
    return p.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument(
        "graph", nargs="?", default=os.path.join(ROOT, "examples", "three-components.txt")
    )
    parser.add_argument("--build", default="build/release", help="folder with the built programs")
    parser.add_argument("--out", default="docs", help="folder for the pictures")
    args = parser.parse_args()
    n, edges = read_graph(args.graph)
    chain = [(i + 1, i) for i in range(1, WORST)] + [(1, 1)]

    relabel, relabel_cnt = trace_relabel(n, edges)
    forest, forest_cnt = trace_forest(n, edges)
    a, searches, reached = trace_dfs(n, edges)
    worst, worst_cnt = trace_forest(WORST, chain)
    checks = [
        ("comp_relabel", graph_text(n, edges), relabel_cnt),
        ("comp_forest", graph_text(n, edges), forest_cnt),
        ("comp_dfs", graph_text(n, edges), len(searches)),
        ("comp_forest", graph_text(WORST, chain), worst_cnt),
    ]
    for name, data, cnt in checks:
        got = run_program(args.build, name, data)
        if got != f"{cnt - 1}\n":
            sys.exit(
                f"draw_methods.py: {name} printed {got!r} for {data!r}, but the method as drawn "
                f"gives '{cnt - 1}\\n'; no picture written"
            )

    pictures = {
        "method-relabel.svg": draw_relabel(n, relabel, relabel_cnt),
        "method-forest.svg": draw_forest(n, forest, forest_cnt),
        "method-forest-worst.svg": draw_forest_worst(worst, worst_cnt),
        "method-dfs.svg": draw_dfs(n, edges, a, searches, reached),
    }
    os.makedirs(args.out, exist_ok=True)
    for name, svg in pictures.items():
        with open(os.path.join(args.out, name), "w") as f:
            f.write(svg)
    print(f"wrote {', '.join(pictures)} in {args.out}")


if __name__ == "__main__":
    main()
