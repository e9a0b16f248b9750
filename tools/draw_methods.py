#!/usr/bin/env python3
"""Draws how each counter works on one small graph, step by step, in input order:

    python3 -m tools.draw_methods [--build build/release] [--out docs] [GRAPH]

GRAPH (default examples/three-components.txt) is in the programs' input format, and
whatever the programs accept is drawn: each program judges the file, and its
diagnostic is relayed when it refuses it. Writes graph.svg (the graph itself, its
edges numbered and its components set apart),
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
import os
import sys

# Run as python3 tools/draw_methods.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from base.drawing import GREY, MONO, TINTS, VERMILION, Page, dot, dot_graph, ending
from tools import manifest, methods, steps, unionfind


HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PROGRAMS = steps.PROGRAMS  # programs.txt


def fail(message):
    sys.exit(f"draw_methods.py: {message}")


def graph_text(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


def run(path, data):
    """(stdout, stderr, status) of the program at path on data."""
    p = manifest.run([path], input=data, capture_output=True)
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


# The pictures.


def component_panel(part, numbered):
    """One component as dot source: its vertices and the edges between them (numbered,
    (e, u, v) of every edge), each edge marked with its number; a loop leaves its
    vertex to the right."""
    body = [f'{i} [label="{i}" fillcolor="{TINTS[0]}"]' for i in part]
    for e, u, v in numbered:
        if u in part:
            loop = ' headport="n" tailport="e"' if u == v else ""
            body.append(
                f'{u} -> {v} [dir=none label=" {e}" fontcolor="{VERMILION}" fontsize=12{loop}]'
            )
    return dot(dot_graph("\n".join(body), nodesep=0.35, ranksep=0.45, margin=0))


def draw_graph(name, n, edges, answer):
    """The graph itself: its vertices, its edges with their numbers in input order,
    and its components set apart, as the apparatus's union-find joins them; beside it
    the numbers as the programs read them (steps.read); answer, what every program
    printed."""
    numbered = [(e, u, v) for e, (u, v) in enumerate(edges, 1)]
    found = unionfind.UnionFind(n)
    inside = [str(e) for e, u, v in numbered if u != v and not found.add(u, v)]
    loops = [str(e) for e, u, v in numbered if u == v]
    groups = {}
    for i in range(1, n + 1):
        groups.setdefault(found.find(i), []).append(i)
    parts = sorted(groups.values())
    if len(parts) - 1 != int(answer):
        fail(f"the programs print {answer}, but the graph has {len(parts)} components")
    page = Page(840)
    page.line(f"The graph of {name}", 16, "bold")
    page.line(
        f"{n} vertices and {len(numbered)} edges, each marked with its number in input order; "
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
    read = [(f"{n} {len(numbered)}", "n m")] + [(f"{u} {v}", f"edge {e}") for e, u, v in numbered]
    page.text(12, top + 14, "as read", 12, "bold", MONO, fill=GREY)
    for k, (numbers, what) in enumerate(read):
        page.text(12, top + 34 + 18 * k, numbers, 13, font=MONO)
        page.text(80, top + 34 + 18 * k, what, 11, font=MONO, fill=GREY)
    # The components side by side, in rows that fit the page, each in its own box.
    left, pad, gap = 170, 14, 22
    x, y, height = left, top, 0
    for k, part in enumerate(parts, 1):
        title = f"component {k}: {{{', '.join(map(str, part))}}}"
        panel = component_panel(part, numbered)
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
    answers = {}  # each program's answer on the graph, as its picture.py ran it

    def run_traced(name, data_, where):
        got = traced(args, name, data_, where)
        if data_ == data:  # not another input of a picture's own (forest's chain)
            answers[name] = got[0]
        return got

    # each method's own pictures, drawn by its folder's picture.py, in programs.txt's order
    pictures = {}
    for program in PROGRAMS:
        pictures.update(methods.load(program, "picture").draw(run_traced, data, args.graph))
    missing = [p for p in PROGRAMS if p not in answers]
    if missing:
        fail(f"the pictures of {', '.join(missing)} ran no traced copy on {args.graph}")
    if len(set(answers.values())) != 1:
        fail(f"the programs answer {args.graph} differently: {answers}; no picture written")
    name = os.path.relpath(args.graph, ROOT) if args.graph.startswith(ROOT) else args.graph
    n, edges = steps.read(data)
    pictures = {"graph.svg": draw_graph(name, n, edges, answers[PROGRAMS[0]]), **pictures}

    os.makedirs(args.out, exist_ok=True)
    for name, svg in pictures.items():
        with open(os.path.join(args.out, name), "w") as f:
            f.write(svg)
    print(f"wrote {', '.join(pictures)} in {args.out}")


if __name__ == "__main__":
    main()
