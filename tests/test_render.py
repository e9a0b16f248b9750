#!/usr/bin/env python3
"""The renderer against a known answer: tests/render/record.json, a hand-made record
whose every figure tests/render/README.md works out by hand (which field of the
record feeds which cell, the units, the quartiles), rendered by bench/render.py.

The record is rendered against declarations of its own, tests/render/programs.txt,
not programs.txt: the programs the documents name from the declarations (each
floor's, those not measured) are the fixture's, and a program added to the tree
moves no known answer.

- Known: the documents it renders are tests/render/expected/, byte for byte; and
  the key figures, worked out here again from the record's raw numbers by sorting
  and halving, are in the documents just rendered, whatever expected/ says.
- Quotes: what bench/quotes.py quotes from the record, the figures the README,
  benchmarking.md and the pages quote, against tests/render/quotes.txt, each worked
  out by hand in tests/render/README.md; a figure the record has no field for (the
  peers', a second family's, the run's length) is not quoted.
- Plotted: every value that bench/plot.gp and bench/cost.gp draw for the record,
  worked out here, lies inside the range the script sets for its plot; and every
  point of a measured line is drawn inside its panel of the SVG gnuplot wrote.

docs.Rendered compares the committed documents with a render by the same code: a
figure taken from the wrong field, or in the wrong unit, passes it once rendered
again. These do not.

    test_render.py [Known | Quotes | Plotted]
"""

import csv
import os
import re
import statistics
import sys
import tempfile
import unittest

# Run as python3 tests/test_render.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import inputs, quotes, record, render
from tests import runner
from tests.test_figures import looped
from tools import manifest


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The families, by their declared names: the plots' f() and w(), the tables' rows.
RANDOM, WORST = inputs.RANDOM, inputs.FOREST_WORST
HERE = os.path.join(REPO, "tests", "render")
EXPECTED = os.path.join(HERE, "expected")
RECORD = os.path.join(HERE, "record.json")
REC = record.load(RECORD)
# The declarations the record is rendered against, not programs.txt's.
PROGRAMS = os.path.join(HERE, "programs.txt")
(INPUT,) = REC["inputs"]
M = INPUT["m"]
TIMES = INPUT["times"]


def three(values):
    """(median, q1, q3) of three rounds: the middle one, and the midpoints of it and
    its neighbours (inclusive quartiles)."""
    a, b, c = sorted(values)
    return b, (a + b) / 2, (b + c) / 2


def per_round(over, under):
    return [a / b for a, b in zip(over, under)]


def cell(triple, digits=3):
    med, q1, q3 = triple
    return f"{med:.{digits}f} [{q1:.{digits}f}, {q3:.{digits}f}]"


def tables(text):
    """{heading: [{column: cell}]}: the table under each heading of a Markdown text; a
    column named twice (each input's "steps x2") is its first."""
    out, heading, head = {}, None, None
    for line in text.splitlines():
        if line.startswith("#"):
            heading, head = line.lstrip("#").strip(), None
        elif line.startswith("| ") and heading is not None:
            cells = [c.strip() for c in line.strip("|").split(" | ")]
            if head is None:
                head = cells
                out.setdefault(heading, [])
            elif not set(line) <= set("|-: "):
                found = {}
                for h, c in zip(head, cells):
                    found.setdefault(h, c)
                out[heading].append(found)
    return out


def rendered():
    """The record rendered into a folder of the test's own: (folder, its remover). It
    is rendered as python3 -m bench.render renders it, against the fixture's own list
    of programs, PROGRAMS, whatever programs.txt lists: the sentences of the programs
    (each floor's, the programs not measured) are the fixture's, worked out by hand."""
    tmp = tempfile.TemporaryDirectory(prefix="comp-render-")
    env = dict(os.environ, PYTHONPATH=REPO, COMP_PROGRAMS_LIST=PROGRAMS)
    command = [sys.executable, "-m", "bench.render", "--record", RECORD, "--out", tmp.name]
    p = manifest.run(command, cwd=REPO, env=env, capture_output=True, text=True)
    if p.returncode != 0:
        tmp.cleanup()
        raise AssertionError(f"{' '.join(command)} failed:\n{p.stderr}")
    return tmp.name, tmp.cleanup


class Known(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out, cleanup = rendered()
        cls.addClassCleanup(cleanup)
        with open(os.path.join(cls.out, "benchmark.md")) as f:
            cls.md = tables(f.read())

    def read(self, name):
        with open(os.path.join(self.out, name), newline="") as f:
            return f.read()

    def test_documents_are_the_expected(self):
        # a change of format on purpose: tests/render/README.md says how to follow it
        self.assertEqual(sorted(os.listdir(self.out)), sorted(render.DOCUMENTS))
        texts = [name for name in render.DOCUMENTS if not name.endswith(".svg")]
        self.assertEqual(sorted(os.listdir(EXPECTED)), sorted(texts))
        for name in sorted(os.listdir(EXPECTED)):
            with self.subTest(name):
                with open(os.path.join(EXPECTED, name), newline="") as f:
                    want = f.read()
                self.assertEqual(self.read(name), want, f"{name} is not the known answer")

    def row(self, heading, first=RANDOM):
        (found,) = [r for r in self.md[heading] if next(iter(r.values())) == first]
        return found

    def test_ratios_are_taken_within_each_round(self):
        base = TIMES["comp_baseline"]
        floor = per_round(TIMES["comp_dfs"], TIMES["comp_dfs_floor"])
        got = self.row("How much slower than its floor is each method?")
        self.assertEqual(
            got["`comp_relabel` / `comp_baseline`"],
            cell(three(per_round(TIMES["comp_relabel"], base))),
        )
        self.assertEqual(got["`comp_dfs` / `comp_dfs_floor`"], cell(three(floor)))
        self.assertEqual(
            got["`comp_dfs_floor` / `comp_baseline`"],
            cell(three(per_round(TIMES["comp_dfs_floor"], base))),
        )
        reading = self.row("How do the programs and the peers compare with reading alone?")
        read = cell(three(per_round(TIMES["comp_dfs"], base)))
        self.assertEqual(reading["`comp_dfs`"], read)
        self.assertIn(f"`comp_dfs` takes {read.replace(' [', 'x [')}", self.read("benchmark.md"))

    def test_seconds(self):
        got = self.row("How long does a run take?")
        for program, times in TIMES.items():
            with self.subTest(program):
                self.assertEqual(got[f"`{program}`"], cell(three(times), 4))
        for r in csv.DictReader(self.read("benchmark.csv").splitlines()):
            with self.subTest(r["program"]):
                median = statistics.median(TIMES[r["program"]])
                self.assertEqual(float(r["median_s"]), median)
                self.assertAlmostEqual(float(r["edges_per_s"]), M / median, delta=1)

    def test_memory_in_mib_and_bytes_per_edge(self):
        peak = {p: statistics.median(k) for p, k in INPUT["peaks"].items()}
        got = self.row("How much memory does each program hold at its peak?")
        above = self.row("What does each program hold above reading alone?")
        for program, kib in peak.items():
            with self.subTest(program):
                self.assertEqual(got[f"`{program}`"], f"{kib / 1024:.1f} MiB")
                extra = kib - peak["comp_baseline"]
                if extra > 256:
                    self.assertEqual(
                        above[f"`{program}`"], f"+{extra} KiB, {extra * 1024 / M:.2f} B/edge"
                    )
        for r in csv.DictReader(self.read("benchmark.csv").splitlines()):
            with self.subTest(r["program"]):
                self.assertEqual(float(r["peak_kib"]), peak[r["program"]])
                want = (peak[r["program"]] - peak["comp_baseline"]) * 1024 / M
                self.assertAlmostEqual(float(r["bytes_per_edge"]), want)

    def test_a_call(self):
        (group,) = REC["calls"]
        times, reference = group["times"], group["times"][group["floor"]]
        (got,) = [
            r for r in self.md["What does one call cost?"] if r["program"] == "`comp_relabel`"
        ]
        self.assertEqual(got["ms a call"], cell(three([t * 1000 for t in times["comp_relabel"]])))
        self.assertEqual(
            got[f"over `{group['floor']}`"],
            cell(three(per_round(times["comp_relabel"], reference))),
        )
        above = three([(a - b) * 1000 for a, b in zip(times["comp_relabel"], reference)])
        self.assertEqual(got["ms above it"], "{:+.3f} [{:+.3f}, {:+.3f}]".format(*above))

    def test_counted_instructions(self):
        rows = {r["program"]: r["counts"]["instructions"] for r in REC["counts"]["rows"]}
        (got,) = [r for r in self.md["Counted work"] if r["program"] == "`comp_relabel`"]
        self.assertEqual(got["instructions"], f"{rows['comp_relabel']:,}")
        ratio = rows["comp_relabel"] / rows["comp_baseline"]
        self.assertEqual(got["instructions over its floor's"], f"{ratio:.3f}x `comp_baseline`")

    def test_counted_work(self):
        first, second = REC["cost"]["rows"]
        got = self.md["`comp_relabel`"]
        self.assertEqual([r["m"] for r in got], [str(first["m"]), str(second["m"])])
        self.assertEqual(got[0]["random: steps per edge"], f"{first['steps'] / first['m']:.3f}")
        self.assertEqual(got[1]["random: steps per edge"], f"{second['steps'] / second['m']:.3f}")
        self.assertEqual(got[0]["steps x2"], f"{second['steps'] / first['steps']:.3f}")
        self.assertEqual(
            got[0]["time x2"], cell(three(per_round(second["round_s"], first["round_s"])), 2)
        )
        self.assertEqual(
            got[0]["floor x2"],
            cell(three(per_round(second["floor_round_s"], first["floor_round_s"])), 2),
        )


# ---- the plots ----


def statements(path):
    """A gnuplot script's statements, each continued line joined, comments dropped."""
    with open(path) as f:
        text = re.sub(r"\\\n\s*", " ", f.read())
    return [s.split(" #")[0].strip() for s in text.splitlines() if s.strip()[:1] not in "#"]


def bound(text, low):
    """The farthest a range's end lets a value go, or None: "*", an autoscaled end,
    lets it go anywhere; "0.4<*<0.8", one autoscaled within limits, to 0.4 below and
    0.8 above."""
    parts = text.strip().split("<")
    end = parts[0] if low else parts[-1]
    return None if end.strip() in ("", "*") else float(end)


def drawn(path, peers):
    """[(output, panel, axis ranges {x, y: (low, high)}, log axes, [(file, columns)])]
    of each plot statement of the script: the file as f(p) or w(p) names it, the
    input and program, "1" for the line at 1; the peers' loop is each peer."""
    out, output, panel = [], None, 0
    ranges = {"x": (None, None), "y": (None, None)}
    logs = set()
    for s in statements(path):
        words = s.split()
        if s.startswith("set output"):
            output, panel = re.search(r'"/(\w+\.svg)"', s)[1], 0
        elif re.match(r"set [xy]range \[", s):
            low, high = re.search(r"\[(.*):(.*)\]", s).groups()
            ranges[s[4]] = (bound(low, True), bound(high, False))
        elif words[:3] in (["set", "autoscale", "y"], ["set", "autoscale", "x"]):
            ranges[words[2]] = (None, None)
        elif words[:2] == ["set", "logscale"]:
            logs |= set(words[2])
        elif words[:2] == ["unset", "logscale"]:
            logs -= set(words[2])
        elif s.startswith("plot "):
            lines = []
            for clause in re.split(r",\s+(?=[fw]\(|for \[|1 with)", s[len("plot ") :]):
                if clause.startswith("1 with"):
                    continue
                columns = [int(c) for c in re.search(r"using ([\d:]+)", clause)[1].split(":")]
                for fn, what, _ in looped(clause, peers):
                    family = {"f": RANDOM, "w": WORST}[fn]
                    for program in peers if what == "peers" else [what]:
                        lines.append(((family, program), columns))
            out.append((output, panel, dict(ranges), set(logs), lines))
            panel += 1
    return out


def series():
    """{(input, program): [[column 1, 2, ...]]}: what plot.gp's data files hold for the
    record, worked out from its raw numbers: m, the seconds' median and quartiles,
    the peak in MiB, the time over reading alone's and its quartiles."""
    base = TIMES["comp_baseline"]
    out = {}
    for program, times in TIMES.items():
        peak = statistics.median(INPUT["peaks"][program]) / 1024
        line = [M, *three(times), peak, *three(per_round(times, base))]
        out[(INPUT["input"], program)] = [line]
    return out


def steps():
    """{(input, program): [[m, steps per edge]]}: cost.gp's, for the record."""
    out = {}
    for r in REC["cost"]["rows"]:
        if r["series"] == "m":
            out.setdefault((r["input"], r["program"]), []).append([r["m"], r["steps"] / r["m"]])
    return out


PLOTS = [("plot.gp", series), ("cost.gp", steps)]
# The points of the record's lines in each picture: one an input and program that
# plot.gp draws (memory.svg draws no comp_dfs_floor; ratio.svg's comp_baseline is the
# line at 1), comp_relabel's two m in cost.svg
POINTS = {"time.svg": 4, "ratio.svg": 3, "memory.svg": 3, "cost.svg": 2}


def marks(svg):
    """[(x, y, inside)] of every point gnuplot drew of a plotted line, inside saying
    whether it lies within a panel: a panel's border is the rectangle drawn twice,
    under the lines and over them, where the key's box is drawn once."""
    boxes = re.findall(r"d='M([\d.]+),([\d.]+) L\1,([\d.]+) L([\d.]+),\3 L\4,\2 L\1,\2 Z", svg)
    panels = [[float(v) for v in b] for b in boxes if boxes.count(b) > 1]
    out = []
    # a line's group ends where the next one's begins: its own holds groups of their own
    for group in svg.split('<g id="gnuplot_plot_')[1:]:
        for x, y in re.findall(
            r"<use xlink:href='#gpPt\d+' transform='translate\(([\d.]+),([\d.]+)\)", group
        ):
            x, y = float(x), float(y)
            inside = any(
                min(a, d) <= x <= max(a, d) and min(b, c) <= y <= max(b, c) for a, b, c, d in panels
            )
            out.append((x, y, inside))
    return out


class Quotes(unittest.TestCase):
    def test_the_quotes_are_the_expected(self):
        with open(os.path.join(HERE, "quotes.txt"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        want = [
            (*head[: -len(":")].split(", ", 1), text.strip())
            for head, text in zip(lines[0::2], lines[1::2])
        ]
        self.assertEqual(quotes.figures(REC), want)

    def test_each_programs_figures_are_the_expected(self):
        # worked out in README.md ("Quotes"): the read ratios of each program's one
        # row, at 2 places, one figure where the least and the largest print alike;
        # the one family's largest m, 100000; the bytes an edge above comp_baseline's
        # peak ("Peaks") at 1 place
        def one(ratio, held):
            return {
                "read_medians": ratio,
                "read_largest": {RANDOM: ratio},
                "bytes_per_edge": {RANDOM: held},
                "largest": {RANDOM: "10^5"},
            }

        self.assertEqual(
            quotes.program_figures(REC),
            {
                "comp_baseline": one("1.00", "0.0"),
                "comp_relabel": one("1.50", "1.0"),
                "comp_dfs_floor": one("2.00", "32.0"),
                "comp_dfs": one("2.50", "64.0"),
            },
        )


class Plotted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out, cleanup = rendered()
        cls.addClassCleanup(cleanup)

    def test_every_value_lies_in_its_range(self):
        for script, values in PLOTS:
            data = values()
            plots = drawn(os.path.join(REPO, "bench", script), REC["peers"])
            # a script read wrongly would check nothing: each line of data is in a plot
            seen = {line for *_, lines in plots for line, _ in lines}
            self.assertLessEqual(set(data), seen, f"{script}'s plots, as read here")
            for output, panel, ranges, logs, lines in plots:
                for line, columns in lines:
                    for row in data.get(line, []):
                        for axis, column in [("x", columns[0])] + [("y", c) for c in columns[1:]]:
                            v, (low, high) = row[column - 1], ranges[axis]
                            where = f"{output} (plot {panel + 1}), {line}, column {column}: {v}"
                            with self.subTest(where):
                                self.assertTrue(low is None or v >= low, f"{where} < {low}")
                                self.assertTrue(high is None or v <= high, f"{where} > {high}")
                                self.assertTrue(axis not in logs or v > 0, f"{where}, log axis")

    def test_every_point_is_drawn_in_its_panel(self):
        for name, count in POINTS.items():
            with self.subTest(name):
                with open(os.path.join(self.out, name)) as f:
                    got = marks(f.read())
                inside = [(x, y) for x, y, i in got if i]
                # the key's samples are drawn too, outside the panels
                self.assertEqual(len(inside), count, f"{name}'s points in its panels: {inside}")


if __name__ == "__main__":
    runner.main(sys.argv[1:])
