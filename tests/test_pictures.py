#!/usr/bin/env python3
"""Runs tools/draw_methods.py, which draws the pictures of the methods from the traces
of the traced builds, found in the build's manifest:

- Current: the pictures drawn now are byte for byte the committed ones in docs/, and
  a planted method of each program (trace/planted/, e.g. comp_forest hanging the
  first root below the second) is refused, with the rule of the method its steps
  break (tools/steps.py), and nothing is drawn.
- Graph: the committed picture of the example graph draws its components, found here,
  each vertex in its component's box and each edge between them with its number.
- WrongAnswer: with a program whose answer differs from its traced build's, it
  stops, names the program and both answers, and writes nothing; and so with a
  program or traced build older than its source, which it names, with a traced
  build that writes a line other than its steps on standard error, and with a build
  that has no traced builds (one without the tests).
- BadInput: a file it cannot read, or one the programs refuse, gives one line that
  names the file and what is wrong; whatever the programs accept is drawn.
- Words: what the README says of each picture's steps (which edge walks how far,
  which edges change nothing, how many entries are looked at and how many searches
  start, the example's vertices, edges and components) is what the traces that the
  pictures are drawn from show, read by tools/draw_methods.py as it draws.

    test_pictures.py --build build/release [Current | Graph | WrongAnswer | BadInput | Words]
"""

import argparse
import filecmp
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
from xml.etree import ElementTree

# Run as python3 tests/test_pictures.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import messages, runner
from tests.oracle import parts
from tools import draw_methods, manifest, methods, steps


HERE = os.path.dirname(os.path.abspath(__file__))

# The graph the script draws by default, as its messages name it: a pattern.
GRAPH = re.escape(os.path.join(draw_methods.ROOT, "examples", "three-components.txt"))

DRAW = [sys.executable, "-m", "tools.draw_methods"]
DOCS = os.path.join(HERE, "..", "docs")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="folder with the built programs")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
BUILD = os.path.abspath(ARGS.build)
REAL = manifest.load(BUILD)
PROGRAMS = steps.PROGRAMS  # programs.txt
TRACED = {p.variant_of: p.name for p in REAL.of_kind("traced")}
# The committed pictures: the graph's and each method's (its picture.py names them).
PICTURES = ["graph.svg"] + sorted(
    os.path.basename(p) for p in glob.glob(os.path.join(DOCS, "method-*.svg"))
)


def draw(*args, build=BUILD):
    return subprocess.run([*DRAW, "--build", build, *args], capture_output=True, text=True)


def stand_in(tmp, paths):
    """A build folder in tmp whose manifest is the real build's with the paths of
    some programs replaced: {name: path}."""
    build = os.path.join(tmp, "build")
    REAL.save(build, paths=paths)
    return build


class Current(unittest.TestCase):
    def test_pictures_are_the_committed_ones(self):
        out = os.path.join(BUILD, "pictures")
        shutil.rmtree(out, ignore_errors=True)
        p = draw("--out", out)
        self.assertEqual(p.returncode, 0, p.stderr)
        # every picture drawn is committed, and every committed one is drawn
        self.assertEqual(sorted(os.listdir(out)), sorted(PICTURES), "docs/ against those drawn")
        for name in PICTURES:
            self.assertTrue(
                filecmp.cmp(os.path.join(out, name), os.path.join(DOCS, name), shallow=False),
                f"docs/{name} is stale: run python3 -m tools.draw_methods",
            )

    # A planted method of each program (trace/planted/), and the rule it breaks: its
    # answers are right, and a picture of it would show a method the program does
    # not have, so none is drawn.
    # Each program's first planted method in its rules.py.
    PLANTED = [
        (p, f"planted_{methods.method(p)}_{name}", rule)
        for p in PROGRAMS
        for name, (rule, _) in list(methods.rules(p).PLANTED.items())[:1]
    ]

    def test_planted_method_is_refused(self):
        for program, plant, rule in self.PLANTED:
            with self.subTest(plant), tempfile.TemporaryDirectory() as tmp:
                build = stand_in(tmp, {TRACED[program]: REAL.path(plant)})
                out = os.path.join(tmp, "out")
                p = draw("--out", out, build=build)
                self.assertEqual((p.returncode, p.stdout), (1, ""))
                self.assertRegex(
                    p.stderr,
                    rf"^draw_methods.py: {program}'s traced build breaks its method on "
                    rf"{GRAPH}, step \d+ \(@[^)]+\): {re.escape(rule)}: "
                    r"[^\n]+; no picture written\n$",
                )
                self.assertFalse(os.path.exists(out))


class Graph(unittest.TestCase):
    """docs/graph.svg draws the example file's graph: each component in its own box,
    the components those found here by joining the edges' endpoints; in each box
    every vertex of the component once, and every edge between them drawn, with its
    number, loops included. Current holds the committed picture to what the script
    draws; this holds it to the graph, so that an edit of the script that drops an
    edge or splits a component fails even once the picture is redrawn."""

    def test_the_example_graph(self):
        with open(os.path.join(HERE, "..", "examples", "three-components.txt")) as f:
            numbers = [int(x) for x in f.read().split()]
        n, m = numbers[:2]
        edges = [tuple(numbers[2 + 2 * i : 4 + 2 * i]) for i in range(m)]
        want = parts(n, edges)

        svg = "{http://www.w3.org/2000/svg}"
        picture = ElementTree.parse(os.path.join(DOCS, "graph.svg")).getroot()
        boxes, title = [], None
        for child in picture:
            if child.tag == svg + "text" and (child.text or "").startswith("component "):
                title = child.text
            elif child.tag == svg + "svg" and title:
                drawn = [g for g in child.iter(svg + "g") if g.get("class") in ("node", "edge")]
                nodes = [int(g.find(svg + "text").text) for g in drawn if g.get("class") == "node"]
                lines = [g for g in drawn if g.get("class") == "edge"]
                labels = sorted(
                    int(g.find(svg + "text").text)
                    for g in lines
                    if g.find(svg + "path") is not None
                )
                boxes.append((title, sorted(nodes), labels))
                title = None
        self.assertEqual([sorted(b[1]) for b in boxes], want, "the components drawn")
        for k, (title, nodes, labels) in enumerate(boxes, 1):
            with self.subTest(title):
                self.assertEqual(len(set(nodes)), len(nodes), "a vertex drawn twice")
                self.assertEqual(title, f"component {k}: {{{', '.join(map(str, nodes))}}}")
                inside = [e for e, (u, _) in enumerate(edges, 1) if u in nodes]
                self.assertEqual(labels, inside, "the edges drawn, by number")


class WrongAnswer(unittest.TestCase):
    def test_planted_wrong_answer(self):
        # Each program in turn prints one more than the answer: on the shipped graph,
        # and for comp_forest on the worst-case chain too, whichever comes first.
        for wrong in PROGRAMS:
            with self.subTest(wrong), tempfile.TemporaryDirectory() as tmp:
                script = os.path.join(tmp, f"{wrong}.sh")
                with open(script, "w") as f:
                    f.write(f"#!/bin/sh\necho $(( $({shlex.quote(REAL.path(wrong))}) + 1 ))\n")
                os.chmod(script, 0o755)
                build = stand_in(tmp, {wrong: script})
                out = os.path.join(tmp, "out")
                p = draw("--out", out, build=build)
                self.assertEqual(p.returncode, 1)
                self.assertRegex(
                    p.stderr,
                    rf"^draw_methods.py: {wrong} printed '-?\d+\\n' for '8 7\\n.*', but its "
                    r"traced build printed '-?\d+\\n' \(status 0\); no picture written\n$",
                )
                self.assertFalse(os.path.exists(out))

    def test_traced_build_with_a_diagnostic(self):
        # the right answer and steps that keep the method, and a line on standard error
        # that is not a step: the Method tests fail it, so no picture is drawn from it
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "noisy.sh")
            with open(script, "w") as f:
                traced = REAL.path(TRACED["comp_forest"])
                f.write(
                    f"#!/bin/sh\n{shlex.quote(traced)}; s=$?\necho {shlex.quote(traced + ': note')} >&2\nexit $s\n"
                )
            os.chmod(script, 0o755)
            build = stand_in(tmp, {TRACED["comp_forest"]: script})
            out = os.path.join(tmp, "out")
            p = draw("--out", out, build=build)
            self.assertEqual((p.returncode, p.stdout), (1, ""))
            self.assertRegex(
                p.stderr,
                r"^draw_methods.py: comp_forest's traced build wrote '[^']*: note' on standard "
                rf"error on {GRAPH}, besides its steps; no picture written\n$",
            )
            self.assertFalse(os.path.exists(out))

    def test_refused_stale(self):
        # a traced build, or a program, older than its source: it would draw, or
        # check the picture against, another version of the method
        for name in [TRACED["comp_forest"], "comp_dfs"]:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                source = os.path.join(tmp, "edited.cpp")
                shutil.copy(REAL.program(name).sources[0], source)
                build = os.path.join(tmp, "build")
                REAL.save(build, programs={name: {"sources": [source]}})
                out = os.path.join(tmp, "out")
                p = draw("--out", out, build=build)
                self.assertEqual((p.returncode, p.stdout), (1, ""))
                self.assertEqual(
                    p.stderr,
                    f"draw_methods.py: not up to date in {build}: {name} older than {source}; "
                    f"build again (cmake --build {REAL.binary_dir} --target all trace)\n",
                )
                self.assertFalse(os.path.exists(out))

    def test_refused_without_traced_builds(self):
        # a build without the tests has none: configuring it again as it is would not
        # make them
        with tempfile.TemporaryDirectory() as tmp:
            build = stand_in(tmp, {})
            path = os.path.join(build, "manifest.json")
            with open(path) as f:
                data = json.load(f)
            for name in TRACED.values():
                del data["programs"][name]
            with open(path, "w") as f:
                json.dump(data, f)
            out = os.path.join(tmp, "out")
            p = draw("--out", out, build=build)
            self.assertEqual((p.returncode, p.stdout), (1, ""))
            self.assertEqual(
                p.stderr,
                f"draw_methods.py: {build} has no traced build of {', '.join(PROGRAMS)}: "
                f"configure it with the tests (cmake -S {REAL.source_dir} -B {REAL.binary_dir} "
                "-DBUILD_TESTING=ON)\n",
            )
            self.assertFalse(os.path.exists(out))


# The bad graphs whose one line is comp_relabel's message, which draws the graph
# first: the messages' one table gives the input and the text (tests/messages.py).
JUDGED_BY_RELABEL = ["edge-first-vertex-past-n", "edge-second-missing", "n-not-a-number"]


class BadInput(unittest.TestCase):
    # (name, file contents or None for a missing file, the one line after the file name)
    CASES = [
        (name, data, f"comp_relabel: {message}")
        for name, data, message in messages.BAD_INPUT
        if name in JUDGED_BY_RELABEL
    ]
    CASES += [
        ("missing-file", None, "No such file or directory"),
        (
            "too-big",
            "21 0\n",
            "21 vertices and 0 edges: too big or too small to draw; 1 to 20 vertices and at most 40 "
            "edges, please",
        ),
        (
            "no-vertices",
            "0 0\n",
            "0 vertices and 0 edges: too big or too small to draw; 1 to 20 vertices and at most 40 "
            "edges, please",
        ),
    ]

    def test_one_line(self):
        for name, contents, message in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                path, out = os.path.join(tmp, name), os.path.join(tmp, "out")
                if contents is not None:
                    with open(path, "w") as f:
                        f.write(contents)
                p = draw("--out", out, path)
                self.assertEqual((p.returncode, p.stdout), (1, ""))
                self.assertEqual(p.stderr, f"draw_methods.py: {path}: {message}\n")
                self.assertFalse(os.path.exists(out))

    def test_text_after_the_last_pair_is_drawn(self):
        with tempfile.TemporaryDirectory() as tmp:
            path, out = os.path.join(tmp, "trailing"), os.path.join(tmp, "out")
            with open(path, "w") as f:
                f.write("5 3 1 2 2 3 4 5 end")
            p = draw("--out", out, path)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual(sorted(os.listdir(out)), sorted(PICTURES))


NUMBERS = "zero one two three four five six seven eight nine ten".split()


def number(word):
    """A figure as the README writes it: digits, or a word up to ten."""
    return int(word) if word.isdigit() else NUMBERS.index(word.lower())


class Words(unittest.TestCase):
    """The README's sentences on the pictures, each found by its words and its
    figures held to the trace that tools/draw_methods.py draws from: a sentence
    reworded so that it is no longer found fails too, and is then reworded here."""

    @classmethod
    def setUpClass(cls):
        path = os.path.join(HERE, "..", "examples", "three-components.txt")
        with open(path, "rb") as f:
            data = f.read()
        args = types.SimpleNamespace(programs=draw_methods.programs(BUILD))
        cls.n, cls.edges = steps.read(data)
        cls.relabel = draw_methods.traced(args, "comp_relabel", data, path)
        cls.forest = draw_methods.traced(args, "comp_forest", data, path)
        cls.dfs = draw_methods.traced(args, "comp_dfs", data, path)
        w = methods.load("comp_forest", "picture").WORST
        chain = draw_methods.graph_text(w, [(i + 1, i) for i in range(1, w)] + [(1, 1)])
        cls.worst = draw_methods.traced(args, "comp_forest", chain.encode(), "the chain")
        with open(os.path.join(HERE, "..", "README.md")) as f:
            cls.readme = " ".join(f.read().split())

    def said(self, pattern):
        """The groups of the README's one sentence that matches pattern."""
        found = re.findall(pattern, self.readme)
        self.assertEqual(len(found), 1, f"the README has no sentence, or more than one, {pattern}")
        return found[0]

    def test_the_example_graph(self):
        n, m, inside, loop, count, parts = self.said(
            r"(\d+) vertices and (\d+) edges, among them an edge inside a component "
            r"\(edge (\d+)\) and a loop \(edge (\d+)\), and (\w+) components, ([{}\d, and]+):"
        )
        self.assertEqual((int(n), int(m)), (self.n, len(self.edges)))
        _, _, (start, record) = self.relabel
        labels = record[-1][6]
        found = {}
        for v, label in enumerate(labels, 1):
            found.setdefault(label, []).append(v)
        said = [sorted(map(int, re.findall(r"\d+", part))) for part in parts.split("}")[:-1]]
        self.assertEqual(sorted(said), sorted(found.values()))
        self.assertEqual(number(count), len(found))
        e, u, v, x, y = record[int(inside) - 1][:5]
        self.assertTrue(u != v and x == y, f"edge {e} ({u}, {v}) is not inside a component")
        e, u, v = record[int(loop) - 1][:3]
        self.assertEqual(u, v, f"edge {e} is ({u}, {v})")

    def test_relabel(self):
        first, second = self.said(
            r"edge (\d+), inside a component, and the loop, edge (\d+), cost two table "
            r"reads and change nothing"
        )
        _, _, (_, record) = self.relabel
        for e in [int(first), int(second)]:
            _, u, v, x, y, scanned, _, rewritten = record[e - 1]
            self.assertEqual((x == y, scanned, rewritten), (True, 0, set()), f"edge {e}")
        # an edge whose labels differ scans every slot: the boxed entries are what it rewrote
        self.said(r"An edge whose two labels differ pays a scan of all n slots")
        for e, u, v, x, y, scanned, _, rewritten in record:
            if x != y:
                self.assertEqual((scanned, bool(rewritten)), (self.n, True), f"edge {e}")

    def test_forest(self):
        e, walked, a, b = self.said(
            r"edge (\d+) walks (\w+) links? to learn that (\d+) and (\d+) already share a root"
        )
        _, _, record = self.forest
        u, v, from_u, from_v, links, _ = record[int(e) - 1]
        self.assertEqual({int(a), int(b)}, {u, v}, f"edge {e} is ({u}, {v})")
        self.assertEqual(from_u[-1], from_v[-1], f"edge {e}'s walks end at two roots")
        self.assertEqual(links, set(), f"edge {e} links")
        self.assertEqual(
            number(walked),
            len(from_u) - 1 + len(from_v) - 1,
            f"edge {e}'s walks pass {from_u} and {from_v}",
        )

    def test_forest_worst(self):
        (size,) = [self.said(r"The picture of `comp_forest`'s worst case uses a chain of (\d+)")]
        self.assertEqual(int(size), methods.load("comp_forest", "picture").WORST)
        self.said(r"every further edge at its deepest vertex walks all n - 1 links twice")
        _, n, record = self.worst
        u, v, from_u, from_v, links, _ = record[-1]
        self.assertEqual((len(from_u) - 1, len(from_v) - 1, links), (n - 1, n - 1, set()))

    def test_dfs(self):
        looks, m, searches, prints = self.said(
            r"Every entry is looked at exactly once, (\d+) here for (\d+) edges\. (\w+) "
            r"searches are started, so it prints (\d+)"
        )
        answer, _, (_, trace) = self.dfs
        self.assertEqual(int(m), len(self.edges))
        self.assertEqual(int(looks), sum(1 for word, _ in trace if word == "look"))
        self.assertEqual(number(searches), sum(1 for word, _ in trace if word == "search"))
        self.assertEqual(prints, answer)


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
