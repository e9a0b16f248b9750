#!/usr/bin/env python3
"""Draws how each counter works on one small graph, step by step, in input order:

    python3 tools/draw_methods.py [--build build/release] [--out docs] [GRAPH]

GRAPH (default examples/three-components.txt) is in the programs' input format, and
whatever the programs accept is drawn: each program judges the file, and its
diagnostic is relayed when it refuses it. Writes graph.svg (the graph itself, its
edges numbered and its components set apart as comp_relabel's labels end),
method-relabel.svg (the label table after each edge), method-forest.svg (the forest
of parent links after each edge), method-forest-worst.svg (a chain, the forest's
worst case) and method-dfs.svg (the adjacency lists, then the searches, one list
entry at a time).

Every step drawn is one that a program took: each picture is drawn from the trace
that the traced build of the program (made from the program's own source, and
found, as the program is, in the build's manifest) writes on standard error, as
tools/steps.py reads it, and only once the steps have kept every rule of the method
that the Method tests check. The program itself runs on the same input, and if the
traced build's answer differs from it, a step breaks a rule, or the traced build
writes anything but its steps on standard error, nothing is written;
neither runs unless it is newer than its sources.
The trees are laid out by Graphviz's dot (Debian: graphviz); the tables are written
here. The same input and the same dot give the same bytes.
"""

import argparse
import html
import os
import re
import subprocess
import sys

import manifest
import steps

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PROGRAMS = steps.PROGRAMS  # programs.txt
WORST = 5  # vertices of the worst-case chain

# Okabe and Ito's colours, which colour-blind readers tell apart; nothing is told by
# colour alone: every mark also has a border, a line style or a word.
BLUE, VERMILION = "#0072B2", "#D55E00"
TINTS = ["#cfe3f1", "#f9e3b3"]  # a root or a search; a slot just changed
INK, GREY = "#222222", "#777777"
SANS = "DejaVu Sans, Verdana, Arial, sans-serif"
MONO = "DejaVu Sans Mono, Menlo, Consolas, monospace"


def fail(message):
    sys.exit(f"draw_methods.py: {message}")


def graph_text(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


def run(path, data):
    """(stdout, stderr, status) of the program at path on data."""
    p = subprocess.run([path], input=data, capture_output=True, timeout=60)
    return p.stdout.decode(), p.stderr.decode(), p.returncode


def programs(folder):
    """{name: (its path, its traced build's path)} from the manifest of the build in
    folder; stops unless every one is current: a picture drawn from an old traced
    build would show an old method."""
    try:
        build = manifest.load(folder)
        traced = {p.variant_of: p.name for p in build.of_kind("traced")}
        missing = [name for name in PROGRAMS if name not in traced]
        if missing:
            # the traced copies are configured only in a build with the tests
            fail(
                f"{folder} has no traced build of {', '.join(missing)}: configure it with the "
                f"tests (cmake -S {build.source_dir} -B {build.binary_dir} -DBUILD_TESTING=ON)"
            )
        # the traced copies are made by the target trace, which all leaves out
        build.require_current(
            PROGRAMS + [traced[name] for name in PROGRAMS],
            rebuild=f"cmake --build {build.binary_dir} --target all trace",
        )
    except manifest.Refused as error:
        fail(error)
    return {name: (build.path(name), build.path(traced[name])) for name in PROGRAMS}


def traced(args, name, data, where):
    """The answer, n and what the pictures draw of the steps of the traced build of
    name on data (steps.check), after checking that the program itself accepts data
    and prints the same answer line, and that the steps keep the rules of its method.
    where names data in messages: the graph file, or the chain."""
    real = run(args.programs[name][0], data)
    if real[2] != 0:
        lines = real[1].strip().splitlines() or [f"{name} failed with status {real[2]}"]
        fail(f"{where}: {lines[0]}")
    n, edges = steps.read(data)
    if not 1 <= n <= 20 or len(edges) > 40:
        fail(
            f"{where}: {n} vertices and {len(edges)} edges: too big or too small to draw; "
            "1 to 20 vertices and at most 40 edges, please"
        )
    out, err, status = run(args.programs[name][1], data)
    if status != 0 or out != real[0]:
        fail(
            f"{name} printed {real[0]!r} for {data.decode()!r}, but its traced build printed "
            f"{out!r} (status {status}); no picture written"
        )
    trace, other = steps.parse(err)
    # on valid input the steps are all a traced build writes there, as the Method
    # tests require
    if other:
        fail(
            f"{name}'s traced build wrote {other[0]!r} on standard error on {where}, besides "
            "its steps; no picture written"
        )
    try:
        cnt, drawn = steps.check(name, n, edges, trace)
    except steps.Broken as b:
        fail(
            f"{name}'s traced build breaks its method on {where}, "
            f"{steps.describe(trace, b)}; no picture written"
        )
    if out != f"{cnt - 1}\n":
        fail(f"{name}'s traced build printed {out!r}, but its steps end with {cnt} components")
    return out.strip(), n, drawn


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


def dot_graph(body, **attrs):
    settings = " ".join(f'{k}="{v}"' for k, v in attrs.items())
    return (
        f'digraph {{ graph [rankdir=TB bgcolor="transparent" fontname="{SANS}" {settings}]\n'
        f'node [fontname="{SANS}" fontsize=12 width=0.32 height=0.32 fixedsize=true '
        f'shape=circle style=filled fillcolor="white" color="{INK}"]\n'
        f'edge [fontname="{SANS}" fontsize=10 color="{INK}" arrowsize=0.6]\n{body}}}\n'
    )


def ending(page, count_line, program, answer):
    page.y += 8
    page.line(count_line, 14, "bold")
    page.line(f"{program} prints {answer}", 14, "bold")


# The pictures.


def component_panel(part, steps):
    """One component as dot source: its vertices and the edges between them, each
    edge marked with its number; a loop leaves its vertex to the right."""
    body = [f'{i} [label="{i}" fillcolor="{TINTS[0]}"]' for i in part]
    for e, u, v, *_ in steps:
        if u in part:
            loop = ' headport="n" tailport="e"' if u == v else ""
            body.append(
                f'{u} -> {v} [dir=none label=" {e}" fontcolor="{VERMILION}" fontsize=12{loop}]'
            )
    return dot(dot_graph("\n".join(body), nodesep=0.35, ranksep=0.45, margin=0))


def draw_graph(name, start, steps, answer):
    """The graph itself: its vertices, its edges with their numbers in input order,
    and its components set apart, each the vertices that share a label at the end of
    comp_relabel's trace; beside it the numbers as comp_relabel read them."""
    n, labels = len(start), steps[-1][6] if steps else start
    groups = {}
    for i, label in enumerate(labels, 1):
        groups.setdefault(label, []).append(i)
    parts = sorted(groups.values())
    loops = [str(e) for e, u, v, *_ in steps if u == v]
    inside = [str(e) for e, u, v, x, y, *_ in steps if u != v and x == y]
    page = Page(840)
    page.line(f"The graph of {name}", 16, "bold")
    page.line(
        f"{n} vertices and {len(steps)} edges, each marked with its number in input order; "
        f"{len(parts)} component{'s' if len(parts) != 1 else ''}, each in a dashed box.",
        13,
    )
    notes = []
    if loops:
        notes.append(
            f"edge {loops[0]} is a loop"
            if len(loops) == 1
            else f"edges {', '.join(loops)} are loops"
        )
    if inside:
        notes.append(
            f"edge {inside[0]} joins two vertices already connected"
            if len(inside) == 1
            else f"edges {', '.join(inside)} join vertices already connected"
        )
    if notes:
        page.line("; ".join(notes).capitalize() + ".", 13)
    top = page.y + 14
    read = [(f"{n} {len(steps)}", "n m")] + [(f"{u} {v}", f"edge {e}") for e, u, v, *_ in steps]
    page.text(12, top + 14, "as read", 12, "bold", MONO, fill=GREY)
    for k, (numbers, what) in enumerate(read):
        page.text(12, top + 34 + 18 * k, numbers, 13, font=MONO)
        page.text(80, top + 34 + 18 * k, what, 11, font=MONO, fill=GREY)
    # The components side by side, in rows that fit the page, each in its own box.
    left, pad, gap = 170, 14, 22
    x, y, height = left, top, 0
    for k, part in enumerate(parts, 1):
        title = f"component {k}: {{{', '.join(map(str, part))}}}"
        panel = component_panel(part, steps)
        w, h = panel[:2]
        box = max(w + 2 * pad, 6.8 * len(title) + 20)
        if x > left and x + box > page.width - 12:
            x, y, height = left, y + height + gap, 0
        page.rect(x, y, box, h + 2 * pad + 22, stroke=GREY, dash="5,3")
        page.text(x + 10, y + 17, title, 12)
        page.y = y + 22 + pad
        page.embed(x + (box - w) / 2, panel)
        x, height = x + box + gap, max(height, h + 2 * pad + 22)
    page.y = max(top + 34 + 18 * len(read), y + height) + 4
    ending(
        page, f"{len(parts)} components, so the answer is {len(parts)} - 1", "each program", answer
    )
    return page.svg()


def draw_relabel(start, steps, answer):
    """The label table: a row per edge, the rewritten entries boxed; the cost is
    the number of slots the program scanned for the edge."""
    n = len(start)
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
    rows = [("start", "", "", "", start, set(), "c[i] = i", False)]
    for e, u, v, x, y, scanned, labels, rewritten in steps:
        if scanned:
            cost = f"scan of {scanned}, {len(rewritten)} rewritten"
        elif u == v:
            cost = "loop: 2 reads, nothing"
        else:
            cost = "x = y: 2 reads, nothing"
        rows.append((str(e), f"{u} {v}", str(x), str(y), labels, rewritten, cost, scanned > 0))
    for k, (e, uv, x, y, labels, rewritten, cost, scan) in enumerate(rows):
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
            "bold" if scan else "normal",
            MONO,
            fill=INK if scan else GREY,
        )
    page.y = top + row * (len(rows) + 1)
    distinct = sorted(set(rows[-1][4]))
    ending(
        page,
        f"count: the distinct labels are {', '.join(map(str, distinct))}, so cnt = {len(distinct)}",
        "comp_relabel",
        answer,
    )
    return page.svg()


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

        def walk_text(w):
            return f"{w[0]} is a root" if len(w) == 1 else "walk " + "→".join(map(str, w))

        if links:
            did = ", ".join(f"p[{a}] = {b}" for a, b in sorted(links))
        else:
            did = "same root: nothing"
        text = f"{walk_text(wu)}; {walk_text(wv)}" if wu != wv else f"{walk_text(wu)}, twice"
        panels.append(
            (f"edge {e}: ({u}, {v})", f"{text}; {did}", forest_panel(n, parents, (wu, wv), links))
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


def draw_dfs(n, lists, steps, answer):
    """The lists, then the searches as a table: a row per list entry looked at, in
    order, indented by the depth of the search that looked, with what it found and
    the marks after it; each entry of the lists carries the number of its row."""
    # A row: its number, the depth of the search, what it looked at, what it found,
    # the vertex it marked, the marks after it.
    rows, depth, searches, marked, looked = [], 0, 0, [0] * (n + 1), {}
    for word, args in steps:
        if word == "search":
            searches += 1
            rows.append(["", 0, f"main: search {searches}, from {args[0]}", "", None, None])
        elif word == "mark":
            depth = args[1]
            marked[args[0]] = 1
            rows[-1][4] = args[0]  # the search, or the look that found it new
        elif word == "look":
            u, i, v, found = args
            looked[(u, i)] = len(looked) + 1
            what = f"new: dfs({v})" if found == "new" else "already marked"
            rows.append([str(len(looked)), depth, f"a[{u}][{i}] = {v}", what, None, None])
        elif word == "done":
            depth -= 1
        rows[-1][5] = marked[:]
    size, box, row, cell = 13, 30, 22, 26
    text_w = 200 + 14 * max([r[1] for r in rows] + [0])
    cells_x = 12 + 44 + text_w + 130
    page = Page(max(840, int(cells_x + cell * n + 12)))
    page.line(
        "comp_dfs: the adjacency lists, then the searches, one list entry at a time", 16, "bold"
    )
    page.line(
        "a[u] = the neighbours of u in input order; the small e number is the edge that appended the",
        13,
    )
    page.line(
        "entry, the # number the step below that looked at it. Each edge appends to both ends' lists,",
        13,
    )
    page.line("so a loop puts its vertex in its own list twice.", 13)
    top = page.y + 12
    for u in range(1, n + 1):
        y = top + (u - 1) * (box + 4)
        page.text(12, y + 20, f"a[{u}]", size, "bold", MONO)
        if not lists.get(u):
            page.text(70, y + 20, "(empty)", 12, font=MONO, fill=GREY)
        for k, (v, e) in enumerate(lists.get(u, [])):
            x = 70 + k * (box + 28)
            page.rect(x, y, box + 24, box, fill="white", stroke=INK)
            page.text(x + 12, y + 20, str(v), size, "bold", MONO, "middle")
            page.text(x + 38, y + 12, f"#{looked.get((u, k), '-')}", 9, font=MONO, anchor="middle")
            page.text(x + 38, y + 26, f"e{e}", 9, font=MONO, fill=GREY, anchor="middle")
    page.y = top + n * (box + 4) + 8
    page.line(
        "main starts a search at each vertex that no earlier search marked, in order 1..n. A search",
        13,
    )
    page.line(
        "marks its vertex, then looks at its list entry by entry: a new vertex is searched at once,",
        13,
    )
    page.line(
        "one level deeper (indented); a marked one is passed by. visited[i] is 1 once i is marked.",
        13,
    )
    top = page.y + 24
    for x, head in ((12, "#"), (56, "search, list entry"), (cells_x - 130, "found")):
        page.text(x, top + 14, head, size, "bold", MONO)
    page.text(cells_x + 2, top, "visited[i], i =", 11, "bold", MONO)
    for i in range(1, n + 1):
        page.text(cells_x + cell * (i - 1) + cell / 2, top + 14, str(i), 11, "bold", MONO, "middle")
    for k, (num, d, what, found, new, flags) in enumerate(rows):
        ty = top + row * (k + 1)
        if num == "":
            page.rect(8, ty + 1, cells_x + cell * n - 4, row, fill=TINTS[0])
        elif k % 2:
            page.rect(8, ty + 1, cells_x + cell * n - 4, row, fill="#f4f4f4")
        page.text(12, ty + 16, num, size, font=MONO)
        page.text(
            56 + 14 * max(d - 1, 0), ty + 16, what, size, "bold" if num == "" else "normal", MONO
        )
        page.text(
            cells_x - 130,
            ty + 16,
            found,
            12,
            "bold" if new else "normal",
            MONO,
            fill=INK if new else GREY,
        )
        for i in range(1, n + 1):
            cx = cells_x + cell * (i - 1)
            if i == new:
                page.rect(
                    cx + 2, ty + 3, cell - 4, row - 4, fill=TINTS[1], stroke=VERMILION, width=2.5
                )
            page.text(
                cx + cell / 2,
                ty + 16,
                str(flags[i]),
                size,
                "bold" if i == new else "normal",
                MONO,
                "middle",
                fill=INK if flags[i] else GREY,
            )
    page.y = top + row * (len(rows) + 1)
    ending(
        page,
        f"{searches} searches were started, so cnt = {searches}",
        "comp_dfs",
        answer,
    )
    return page.svg()


def read_input(path):
    """The bytes of the graph file, with a one-line refusal when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0].rstrip(":"))
    parser.add_argument(
        "graph",
        nargs="?",
        default=os.path.join(ROOT, "examples", "three-components.txt"),
        help="the graph file (default: examples/three-components.txt of the repository)",
    )
    parser.add_argument(
        "--build",
        default=os.path.join(ROOT, "build", "release"),
        help="folder with the built programs (default: build/release of the repository)",
    )
    parser.add_argument(
        "--out",
        default=os.path.join(ROOT, "docs"),
        help="folder for the pictures (default: docs/ of the repository)",
    )
    args = parser.parse_args()
    args.programs = programs(args.build)
    data = read_input(args.graph)

    # Each program judges the input as it judges any: what it accepts is drawn.
    answer, n, (start, relabel) = traced(args, "comp_relabel", data, args.graph)
    name = os.path.relpath(args.graph, ROOT) if args.graph.startswith(ROOT) else args.graph
    pictures = {"graph.svg": draw_graph(name, start, relabel, answer)}
    pictures["method-relabel.svg"] = draw_relabel(start, relabel, answer)
    answer, _, forest = traced(args, "comp_forest", data, args.graph)
    pictures["method-forest.svg"] = draw_forest(n, forest, answer)
    chain = graph_text(WORST, [(i + 1, i) for i in range(1, WORST)] + [(1, 1)]).encode()
    answer, _, worst = traced(args, "comp_forest", chain, "the worst-case chain")
    pictures["method-forest-worst.svg"] = draw_forest_worst(worst, answer)
    answer, _, (lists, searches) = traced(args, "comp_dfs", data, args.graph)
    pictures["method-dfs.svg"] = draw_dfs(n, lists, searches, answer)

    os.makedirs(args.out, exist_ok=True)
    for name, svg in pictures.items():
        with open(os.path.join(args.out, name), "w") as f:
            f.write(svg)
    print(f"wrote {', '.join(pictures)} in {args.out}")


if __name__ == "__main__":
    main()
