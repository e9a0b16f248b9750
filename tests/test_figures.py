#!/usr/bin/env python3
"""Checks every figure the benchmark writes, on synthetic rounds whose right figures
are known by hand, without running any program:

- Csv: every column of benchmark.csv and calls.csv, from rows made by report.row
  and calls.row: medians and quartiles of the times, of the ratios taken within each
  round against the program's floor and against reading alone, peaks, bytes per
  edge, edges a second; a call's time, ratio and time above the reference; and the
  line a run prints of each row.
- CallTable: the per-call table of benchmark.md, a row per program with its package,
  its linking and its figures.
- Plots: the data files report.series writes for bench/plot.gp, a line per m in order
  with each column in its unit; and which file, which columns and which title each
  line of each of plot.gp's plots draws.

- Rendered: every document of the committed full run in docs/ (benchmark.md, the
  CSVs, the plots) is byte for byte what bench/render.py renders from its record,
  docs/record.json, and the record keeps what the regression check reads from it; a
  render that fails on a record part-way through changes none of the documents.
- Quoted: every figure that the README, docs/benchmarking.md and the manual pages
  quote from the committed run is the record's, to the digits shown
  (bench/quotes.py), and what they say holds for every run holds for it.

With five rounds the first and third quartiles (inclusive) are the second and fourth
smallest values: each figure below can be read off its sorted rounds.

    test_figures.py [Csv | CallTable | Plots | Rendered | Quoted]
"""

import csv
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

# Run as python3 tests/test_figures.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import calls, inputs, machine, quotes, record, render, report
from tests import runner
from tools import manifest, methods


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The families, by their declared names: the plots' f() and w(), the tables' rows.
RANDOM, WORST = inputs.RANDOM, inputs.FOREST_WORST

# Five rounds of each program, in seconds. comp_baseline: 0.3 [0.2, 0.4].
BASE = [0.2, 0.1, 0.4, 0.3, 0.5]
RELABEL = [b * f for b, f in zip(BASE, [1.0, 1.1, 0.9, 1.2, 0.8])]  # 0.36 [0.2, 0.36]
DFS_FLOOR = [b * 1.5 for b in BASE]  # 0.45 [0.3, 0.6]
DFS = [d * f for d, f in zip(DFS_FLOOR, [1.0, 1.2, 1.1, 1.0, 1.05])]  # 0.45 [0.3, 0.66]
TIMES = dict(comp_baseline=BASE, comp_relabel=RELABEL, comp_dfs_floor=DFS_FLOOR, comp_dfs=DFS)
FLOOR = dict(comp_baseline="comp_baseline", comp_relabel="comp_baseline")
FLOOR.update(comp_dfs_floor="comp_baseline", comp_dfs="comp_dfs_floor")
# Peaks in KiB: a page above the floor, 7000 KiB and 8000 KiB above it
PEAKS = dict(comp_baseline=3200, comp_relabel=3204, comp_dfs_floor=10200, comp_dfs=11200)

# benchmark.csv at m = 1000, as worked out by hand from the rounds above
BENCHMARK_CSV = """\
input,m,program,floor,rounds,median_s,q1_s,q3_s,ratio,ratio_q1,ratio_q3,read_ratio,read_q1,read_q3,peak_kib,bytes_per_edge,edges_per_s
random,1000,comp_baseline,comp_baseline,5,0.3,0.2,0.4,1,1,1,1,1,1,3200,0,3333.33
random,1000,comp_relabel,comp_baseline,5,0.36,0.2,0.36,1,0.9,1.1,1,0.9,1.1,3204,4.096,2777.78
random,1000,comp_dfs_floor,comp_baseline,5,0.45,0.3,0.6,1.5,1.5,1.5,1.5,1.5,1.5,10200,7168,2222.22
random,1000,comp_dfs,comp_dfs_floor,5,0.45,0.3,0.66,1.05,1,1.1,1.575,1.5,1.65,11200,8192,2222.22
"""

# Seconds a call: the reference drifts, comp_relabel takes 2 to 3 times as long in
# each round, networkx 100 times.
REFERENCE = [0.001, 0.002, 0.001, 0.002, 0.001]
CALL_TIMES = dict(
    comp_empty_static=REFERENCE,
    comp_relabel=[r * f for r, f in zip(REFERENCE, [2.0, 2.5, 3.0, 2.0, 2.2])],
    networkx=[r * 100 for r in REFERENCE],
)
CALLS_CSV = """\
program,floor,calls,rounds,ms,ms_q1,ms_q3,ratio,ratio_q1,ratio_q3,above_ms,above_q1,above_q3
comp_relabel,comp_empty_static,1000,5,3,2.2,4,2.2,2,2.5,2,1.2,2
comp_empty_static,comp_empty_static,1000,5,1,1,2,1,1,1,0,0,0
networkx,comp_empty_static,1000,5,100,100,200,100,100,100,99,99,198
"""


def rows(m=1000, family=RANDOM, programs=TIMES):
    return [report.row(family, m, p, TIMES, PEAKS, FLOOR[p], "comp_baseline") for p in programs]


def call_rows():
    return [
        calls.row(p, CALL_TIMES, "comp_empty_static", 1000)
        for p in ["comp_relabel", "comp_empty_static", "networkx"]
    ]


class Csv(unittest.TestCase):
    def written(self, write, data):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "out.csv")
            write(path, data)
            with open(path, newline="") as f:
                return f.read()

    def assert_csv(self, got, want):
        got, want = list(csv.reader(got.splitlines())), list(csv.reader(want.splitlines()))
        self.assertEqual(got[0], want[0], "the columns")
        for g, w in zip(got[1:], want[1:]):
            self.assertEqual(dict(zip(got[0], g)), dict(zip(want[0], w)))
        self.assertEqual(len(got), len(want))

    def test_benchmark_csv(self):
        self.assert_csv(self.written(report.write_csv, rows()), BENCHMARK_CSV)

    def test_calls_csv(self):
        self.assert_csv(self.written(report.write_csv, call_rows()), CALLS_CSV)

    def test_progress_lines(self):
        # what a run prints of each row as it goes, from the same figures
        by = {r["program"]: r for r in rows() + call_rows()}
        self.assertEqual(
            report.summary(by["comp_dfs"]),
            "0.4500 s, 1.050x comp_dfs_floor [1.000, 1.100], peak 10.9 MiB",
        )
        self.assertEqual(
            calls.summary(by["comp_relabel"]),
            "3.000 ms a call, 2.200x [2.000, 2.500] comp_empty_static, +2.000 ms [+1.200, +2.000]",
        )


class CallTable(unittest.TestCase):
    def test_rows(self):
        lines = calls.markdown(call_rows())
        body = [line for line in lines if line.startswith("| `")]
        self.assertEqual(
            body,
            [
                "| `comp_relabel` | the .deb | shared C and C++ libraries | 1000 | 5 | "
                "3.000 [2.200, 4.000] | 2.200 [2.000, 2.500] | +2.000 [+1.200, +2.000] |",
                "| `comp_empty_static` | the reference: does nothing | fully static | 1000 | 5 | "
                "1.000 [1.000, 2.000] | 1 | 0 |",
                "| `networkx` | peer | Python | 1000 | 5 | 100.000 [100.000, 200.000] | "
                "100.000 [100.000, 100.000] | +99.000 [+99.000, +198.000] |",
            ],
        )
        head = [line for line in lines if line.startswith("| program")]
        self.assertEqual(
            head,
            [
                "| program | ships in | linked | calls a round | rounds | ms a call | "
                "over `comp_empty_static` | ms above it |"
            ],
        )

    # what the table says of each program of the call workload: where it ships, how
    # it is linked
    PACKAGES = [(p, "the .deb", "shared C and C++ libraries") for p in methods.PROGRAMS]
    PACKAGES += [(p + "_static", "the tarballs", "fully static") for p in methods.PROGRAMS]
    PACKAGES += [
        ("comp_empty", "floor: does nothing", "shared C library only"),
        ("comp_empty_streams", "floor: constructs the streams", "shared C and C++ libraries"),
        ("comp_empty_streams_static", "floor: constructs the streams", "fully static"),
        ("comp_empty_static", "the reference: does nothing", "fully static"),
        ("comp_empty_static_twin", "A/A: a second build of the reference", "fully static"),
        ("comp_bgl", "peer", "shared C and C++ libraries"),
        ("networkx", "peer", "Python"),
        ("igraph", "peer", "Python"),
    ]

    def test_every_program_has_its_package(self):
        for program, package, linked in self.PACKAGES:
            with self.subTest(program):
                times = {program: REFERENCE, "comp_empty_static": REFERENCE}
                (line,) = [
                    x
                    for x in calls.markdown([calls.row(program, times, "comp_empty_static", 9)])
                    if x.startswith("| `")
                ]
                self.assertTrue(line.startswith(f"| `{program}` | {package} | {linked} | 9 |"))
        self.assertEqual(sorted(calls.LINKED), sorted(p for p, _, _ in self.PACKAGES[:-3]))


# What each column of a data file holds, in plot.gp's numbering, and each plot's
# columns: its line, and the bars from the first to the third quartile.
COLUMNS = {
    1: "m",
    2: "median seconds",
    3: "first quartile seconds",
    4: "third quartile seconds",
    5: "peak MiB",
    6: "median time over comp_baseline's",
    7: "its first quartile",
    8: "its third quartile",
}
# (output, its y label, the columns each line draws, [(input, program) of each line,
# in order; "1" the line at 1, "peers" each peer]); ratio.svg has two plots
PLOTS = [
    (
        "time.svg",
        "seconds",
        "1:2:3:4",
        [(RANDOM, p) for p in ["comp_baseline", "comp_dfs_floor", "comp_relabel"]]
        + [(RANDOM, "comp_forest"), (RANDOM, "comp_dfs"), (WORST, "comp_forest")]
        + [(RANDOM, "peers")],
    ),
    (
        "ratio.svg",
        "time / comp\\\\_baseline's time",
        "1:6:7:8",
        ["1"]
        + [(RANDOM, p) for p in ["comp_dfs_floor", "comp_relabel", "comp_forest"]]
        + [(RANDOM, "comp_dfs")],
    ),
    (
        "ratio.svg",
        "time / comp\\\\_baseline's time",  # the second plot of the same picture, labelled too
        "1:6:7:8",
        ["1"]
        + [(WORST, p) for p in ["comp_dfs_floor", "comp_relabel", "comp_forest"]]
        + [(WORST, "comp_dfs")],
    ),
    (
        "memory.svg",
        "MiB",
        "1:5",
        [(RANDOM, p) for p in ["comp_baseline", "comp_relabel", "comp_forest", "comp_dfs"]]
        + [(WORST, "comp_dfs"), (RANDOM, "peers")],
    ),
]


def statements(path):
    """plot.gp's statements, each continued line joined, comments dropped."""
    with open(path) as f:
        text = re.sub(r"\\\n\s*", " ", f.read())
    return [line for line in text.splitlines() if line.strip() and not line.startswith("#")]


# The words each loop of the scripts runs over, as the renderer passes them in from
# the declarations of tests/render/programs.txt, the three programs PLOTS above was
# worked out for, whatever programs.txt lists (a program added there does not move
# the known answer): the lines that this gives are checked against PLOTS.
FIXED = os.path.join(REPO, "tests", "render", "programs.txt")


def fixed_variables():
    said = "import json; from bench import plotted; print(json.dumps(plotted.variables()))"
    env = dict(os.environ, PYTHONPATH=REPO, COMP_PROGRAMS_LIST=FIXED)
    p = manifest.run([sys.executable, "-c", said], cwd=REPO, env=env, capture_output=True)
    if p.returncode != 0:
        raise AssertionError(f"bench/plotted.py's variables: {p.stderr.decode()}")
    return json.loads(p.stdout)


VARIABLES = fixed_variables()


def looped(clause, peers):
    """[(file function, program or "peers", clause)] of a clause of a plot statement:
    a loop over a variable (for [p in programs] f(p) ...) once for each of its words,
    a file named by a variable (f(reading)) its value, the peers' loop as "peers"."""
    loop = re.match(r"for \[p in (\w+)\] ([fw])\(p\)", clause)
    if loop:
        return [(loop[2], p, clause) for p in VARIABLES[loop[1]].split()]
    if re.match(r"for \[i = 1:words\(peers\)\] ([fw])\(word\(peers, i\)\)", clause):
        return [(clause[clause.index("] ") + 2], "peers", clause)] if peers else []
    one = re.match(r'([fw])\((?:"(\w+)"|(\w+))\)', clause)
    return [(one[1], one[2] or VARIABLES[one[3]], clause)]


def title(clause, program):
    """The title of a clause drawn for program, as the script's text writes it (each _
    as \\\\_): its strings, esc(a name) and value("said_".p) joined; "label" for
    label(), the peers'."""
    found = re.search(r"title (.*)$", clause)
    if not found or found[1].startswith("label("):
        return found and "label"
    text = ""
    for name, literal, prefix in re.findall(
        r'esc\((\w+)\)|"((?:[^"\\]|\\.)*)"|value\("(\w+)"\.p\)', found[1]
    ):
        if name:
            text += (program if name == "p" else VARIABLES[name]).replace("_", "\\\\_")
        else:
            text += literal if not prefix else VARIABLES[prefix + program]
    return text


def plots(path):
    """[(output, ylabel, [(file function, program or "peers" or "1", columns, title)])]
    for each plot statement of the script, the output and label then in force."""
    out, output, ylabel = [], None, None
    for line in statements(path):
        if line.startswith("set output"):
            output, ylabel = re.search(r'"/(\w+\.svg)"', line)[1], None
        elif line.startswith("set ylabel"):
            ylabel = re.search(r'"(.*)"', line)[1]
        elif line.startswith("unset ylabel"):
            ylabel = None
        elif line.startswith("plot "):
            drawn = []
            for clause in re.split(r",\s+(?=[fw]\(|for \[|1 with)", line[len("plot ") :]):
                if clause.startswith("1 with"):
                    drawn.append(("1", "1", None, title(clause, None)))
                    continue
                for fn, what, _ in looped(clause, True):
                    using = re.search(r"using ([\d:]+)", clause)
                    drawn.append((fn, what, using and using[1], title(clause, what)))
            out.append((output, ylabel, drawn))
    return out


class Plots(unittest.TestCase):
    GP = os.path.join(REPO, "bench", "plot.gp")

    def test_data_files(self):
        # given out of order of m: each file has a line per m, in order, each column
        # in its unit (seconds, MiB, a ratio)
        got = report.series(rows(10**4) + rows(1000) + rows(1000, WORST, ["comp_dfs"]))
        names = [f"{RANDOM}-{p}.dat" for p in TIMES] + [f"{WORST}-comp_dfs.dat"]
        self.assertEqual(sorted(got), sorted(names))
        want = {
            "comp_baseline": [0.3, 0.2, 0.4, 3200 / 1024, 1, 1, 1],
            "comp_relabel": [0.36, 0.2, 0.36, 3204 / 1024, 1, 0.9, 1.1],
            "comp_dfs_floor": [0.45, 0.3, 0.6, 10200 / 1024, 1.5, 1.5, 1.5],
            "comp_dfs": [0.45, 0.3, 0.66, 11200 / 1024, 1.575, 1.5, 1.65],
        }
        for name, text in got.items():
            program = name.split("-", 1)[1][: -len(".dat")] if name[0] == "r" else "comp_dfs"
            ms = [1000, 10**4] if name.startswith(RANDOM) else [1000]
            lines = [list(map(float, line.split())) for line in text.splitlines()]
            with self.subTest(name):
                self.assertEqual([line[0] for line in lines], ms)
                for line in lines:
                    self.assertEqual(len(line), len(COLUMNS))
                    for column, (g, w) in enumerate(zip(line[1:], want[program]), 2):
                        self.assertAlmostEqual(g, w, msg=f"column {column}, {COLUMNS[column]}")

    def test_file_names(self):
        # f() and w() name the files that report.series writes for the two inputs
        text = "\n".join(statements(self.GP))
        for fn, family in [("f", RANDOM), ("w", WORST)]:
            template = re.search(rf'^{fn}\(p\) = sprintf\("%s/(\S+)", data, p\)', text, re.M)
            self.assertEqual(template[1] % "comp_dfs", f"{family}-comp_dfs.dat")
        self.assertIn(f"{WORST}-comp_dfs.dat", report.series(rows(1000, WORST)))

    def test_each_line(self):
        got = plots(self.GP)
        self.assertEqual([(o, y) for o, y, _ in got], [(o, y) for o, y, _, _ in PLOTS])
        for (output, _, drawn), (_, _, using, lines) in zip(got, PLOTS):
            with self.subTest(output):
                shown = [
                    "1" if fn == "1" else ({"f": RANDOM}.get(fn, WORST), what)
                    for fn, what, _, _ in drawn
                ]
                self.assertEqual(shown, lines)
                for fn, what, columns, title in drawn:
                    if fn == "1":
                        self.assertIn(title, [None, "comp\\\\_baseline (reading only)"])
                        continue
                    self.assertEqual(columns, using, f"{what} in {output}")
                    if title is None or what == "peers":
                        continue
                    # the title names the program drawn, and the input unless random
                    name = title.replace("\\\\_", "_")
                    self.assertEqual(name.split()[0], what, title)
                    self.assertEqual(WORST in name, fn == "w", title)

    def test_each_line_of_the_cost(self):
        # cost.svg draws every program on both inputs, random first, each titled with
        # its name, random's with the words of what is counted of it
        ((output, ylabel, drawn),) = plots(os.path.join(REPO, "bench", "cost.gp"))
        self.assertEqual((output, ylabel), ("cost.svg", "steps per edge"))
        programs = ["comp_relabel", "comp_forest", "comp_dfs"]
        want = [(RANDOM, p) for p in programs] + [(WORST, p) for p in programs]
        self.assertEqual([({"f": RANDOM}.get(fn, WORST), what) for fn, what, _, _ in drawn], want)
        counted = {
            "comp_relabel": "slots and reads",
            "comp_forest": "parent tests",
            "comp_dfs": "appends and looks",
        }
        for fn, what, columns, title in drawn:
            with self.subTest(f"{fn}({what})"):
                self.assertEqual(columns, "1:2")
                name = title.replace("\\\\_", "_")
                family = RANDOM if fn == "f" else WORST
                words = f", random: {counted[what]}" if fn == "f" else f", {WORST}"
                self.assertEqual(name, what + words, family)


class Rendered(unittest.TestCase):
    def check_committed(self, folder, why):
        """Every document in folder, and nothing else, byte for byte the committed one
        in docs/; why(name, got, committed) says what a difference means."""
        self.assertEqual(sorted(os.listdir(folder)), sorted(render.DOCUMENTS))
        for name in render.DOCUMENTS:
            with self.subTest(name):
                with open(os.path.join(folder, name), "rb") as f:
                    got = f.read()
                with open(os.path.join(REPO, "docs", name), "rb") as f:
                    committed = f.read()
                self.assertTrue(got == committed, why(name, got, committed))

    def test_documents_are_what_the_record_renders(self):
        rec = record.load()
        with tempfile.TemporaryDirectory() as tmp:
            render.render(rec, tmp)
            self.check_committed(
                tmp,
                lambda name, want, got: f"docs/{name} is not what docs/record.json renders: a "
                "document is never edited by hand; render it again (python3 -m bench.render), "
                f"or see the first difference: {first_difference(got, want)}",
            )

    def test_a_render_that_fails_leaves_the_documents(self):
        # a record without its counted work: the documents of the timings are written
        # before the cost's are found missing, and must not replace the committed ones
        rec = {k: v for k, v in record.load().items() if k != "cost"}
        with tempfile.TemporaryDirectory() as tmp:
            for name in render.DOCUMENTS:
                shutil.copy(os.path.join(REPO, "docs", name), tmp)
            with self.assertRaises(record.Missing):
                render.render(rec, tmp)
            self.check_committed(tmp, lambda name, *_: f"{name} was changed by a failed render")

    def test_the_record_names_what_it_measured(self):
        # the regression check builds its reference from the commit, and refuses a
        # run of a tree with changes; the flags are those the reference is held to
        rec = record.load()
        self.assertRegex(rec["commit"], r"^[0-9a-f]{40}$")
        self.assertIs(rec["clean"], not rec["changed"])
        self.assertEqual(rec["mode"], "full")
        line = machine.commit_text(rec["commit"], rec["changed"])
        self.assertIn(["commit", line], rec["machine"])
        for program in ["comp_relabel", "comp_forest", "comp_dfs", "comp_baseline"]:
            compile_flags, link = record.flags(rec, program)
            self.assertIn("-O3", compile_flags.split())
        started = {p for i in rec["inputs"] for p in i["times"]}
        self.assertTrue(started <= set(rec["flags"]) | set(quotes.PYTHON), started)


def first_difference(got, want):
    """The first line where two texts part, both ways, or where one ends."""
    a, b = got.decode(errors="replace").splitlines(), want.decode(errors="replace").splitlines()
    for i, (x, y) in enumerate(zip(a, b), 1):
        if x != y:
            return f"line {i} reads {x[:160]!r}, the record renders {y[:160]!r}"
    return f"{len(a)} lines, the record renders {len(b)}"


class Quoted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rec = record.load()
        cls.text = {}
        for name in ["README.md", "docs/benchmarking.md", "dfs/page.cmake"]:
            with open(os.path.join(REPO, name)) as f:
                cls.text[name] = f.read()

    def test_every_figure_is_the_records(self):
        found = quotes.figures(self.rec)
        self.assertEqual(
            sorted({d for d, _, _ in found}), sorted(self.text), "every document is quoted"
        )
        # a figure quotes.py stops rendering goes unchecked: each one the record can
        # give is among them
        self.assertEqual(
            sorted(what for _, what, _ in found),
            sorted(
                ["the packages' calls", "a Python peer's call"]
                + ["the Python peers' start", "the run's length", "the Python peers' runs"]
                + ["the call workload", "the counted work's rounds", "comp_dfs's memory"]
                + ["the counted work's rounds, where its ratios are described"]
            ),
            "python3 -m bench.quotes should render every figure the documents quote",
        )
        for document, what, text in found:
            with self.subTest(f"{document}: {what}"):
                # line breaks do not count: a document wraps its lines anywhere
                self.assertEqual(
                    " ".join(self.text[document].split()).count(text),
                    1,
                    f"{document} should quote {what} as the committed run has it, once: "
                    f"{text!r} (python3 -m bench.quotes prints every such text)",
                )

    def test_what_holds_for_every_run_holds_for_this_one(self):
        self.assertEqual(quotes.claims(self.rec, self.text), [])


if __name__ == "__main__":
    runner.main(sys.argv[1:])
