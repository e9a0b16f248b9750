#!/usr/bin/env python3
"""Checks the counted cost of each method, and what is written from the counts:

- Counts: each counting copy on small inputs prints the real program's answer and
  counts that follow its method's formula exactly: comp_relabel's slots = n x joins
  and reads = 2m; comp_dfs's appends = looks = 2m, searches = components;
  comp_forest's looks = links + 2m, and on forest-worst links = 2(n - 1)(m - n + 1).
  On random graphs every count must equal that of a model of the method in this
  file, step for step.
- Words: bench/cost.py's table and sentences, from synthetic counts whose right
  words are known: a rule broken is named with its input, the formula and where the
  growth departs from it follow from the figures.
- Run: a --quick run of bench/run.py writes the section into benchmark.md from the
  counts it writes into cost.csv, with cost-rounds.csv and cost.svg.
- Readme: the cost column of the README's table of methods quotes the figures of
  the committed docs/cost.csv, as bench/cost.py writes them.

    test_cost.py [--build DIR] [--figures CSV] [Counts | Words | Run | Readme]
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_cost.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import cost, inputs, record
from tests import runner
from tests.oracle import components
from tools import manifest


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BUILD = None  # --build
FIGURES = os.path.join(REPO, "docs", "cost.csv")  # --figures


def model(program, n, edges):
    """The counts of the method, stepped through here: {field: count}."""
    c = dict.fromkeys(cost.COUNT_FIELDS, 0)
    c["edges"] = len(edges)
    if program == "comp_relabel":
        label = list(range(n + 1))
        for u, v in edges:
            x, y = label[u], label[v]
            c["reads"] += 2
            if x != y:
                c["joins"] += 1
                c["slots"] += n
                label = [x if w == y else w for w in label]
    elif program == "comp_forest":
        p = [0] * (n + 1)
        for u, v in edges:
            ends = []
            for w in (u, v):
                c["looks"] += 1
                while p[w] != 0:
                    w = p[w]
                    c["links"] += 1
                    c["looks"] += 1
                ends.append(w)
            if ends[0] != ends[1]:
                p[ends[1]] = ends[0]
                c["joins"] += 1
    else:
        c["appends"] = c["looks"] = 2 * len(edges)
        c["searches"] = components(n, edges)
    return c


def graph_text(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


class Counts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = manifest.load(BUILD)
        cls.counted = {p.variant_of: p.path for p in build.of_kind("counted")}
        cls.real = {p: build.path(p) for p in cost.PROGRAMS}

    def counts(self, program, n, edges):
        """The counting copy's counts on the graph; its answer must be the program's."""
        text = graph_text(n, edges).encode()
        got = subprocess.run([self.counted[program]], input=text, capture_output=True)
        want = subprocess.run([self.real[program]], input=text, capture_output=True)
        shown = graph_text(n, edges)[:300]
        self.assertEqual((got.returncode, got.stdout), (0, want.stdout), shown)
        try:
            return cost.parse(program, got.stderr.decode())
        except cost.Refused as error:
            self.fail(f"{error}; input {shown!r}")

    # (name, n, edges)
    FIXTURES = [
        ("no vertices", 0, []),
        ("one vertex, no edge", 1, []),
        ("one loop", 1, [(1, 1)]),
        ("two components", 5, [(1, 2), (2, 3), (4, 5)]),
        ("an edge inside a component, and a loop", 8, [(1, 2), (2, 3), (3, 1), (3, 3), (5, 6)]),
        ("the same edge again and again", 3, [(1, 2)] * 6),
        ("the largest n, no edge", 127, []),
    ]

    def graphs(self):
        """The fixtures, forest-worst at every n the benchmark counts and some m around
        its chain, and seeded random graphs."""
        yield from self.FIXTURES
        for n in cost.NS:
            for m in [0, n - 2, n - 1, n, 3 * n + 5]:
                if m >= 0:
                    yield f"forest-worst n={n} m={m}", n, list(inputs.forest_worst(m, n))
        rng = random.Random(29)
        for i in range(40):
            n = rng.choice([1, 2, 3, rng.randint(1, 127), 127])
            m = rng.randint(0, 400)
            yield f"random {i} n={n} m={m}", n, list(inputs.random_edges(m, i, n))

    def test_formulas(self):
        for name, n, edges in self.graphs():
            m, k = len(edges), components(n, edges)
            with self.subTest(name):
                r = self.counts("comp_relabel", n, edges)
                self.assertEqual(r["edges"], m)
                self.assertEqual(r["slots"], n * r["joins"], "slots = n x joins")
                self.assertEqual(r["reads"], 2 * m, "reads = 2m")
                self.assertEqual(r["joins"], n - k, "joins = n - components")
                d = self.counts("comp_dfs", n, edges)
                self.assertEqual((d["appends"], d["looks"]), (2 * m, 2 * m), "appends = looks = 2m")
                self.assertEqual(d["searches"], k, "searches = components")
                f = self.counts("comp_forest", n, edges)
                self.assertEqual(f["looks"], f["links"] + 2 * m, "looks = links + 2m")
                self.assertEqual(f["joins"], n - k, "joins = n - components")
                if name.startswith(inputs.FOREST_WORST) and m >= n - 1:
                    self.assertEqual(f["links"], 2 * (n - 1) * (m - n + 1), "the chain's formula")
                for program, c in [("comp_relabel", r), ("comp_forest", f), ("comp_dfs", d)]:
                    broken = [
                        t for t, ok in cost.rules(program, name[:12], n, m, k - 1, c) if not ok
                    ]
                    self.assertEqual(broken, [], f"{program}: bench/cost.py's rules")

    def test_every_count_as_the_method_steps(self):
        for name, n, edges in self.graphs():
            for program in cost.PROGRAMS:
                with self.subTest(name, program=program):
                    self.assertEqual(
                        self.counts(program, n, edges),
                        model(program, n, edges),
                        f"{program} on {graph_text(n, edges)[:300]!r}",
                    )


def rows_of(program, family, series, sizes, counts, last_join=300):
    """Synthetic rows as cost.run_series makes them: sizes [(n, m)], counts a function
    (n, m) -> {field: count}; the answer is 0 (connected)."""
    rows = []
    for n, m in sizes:
        c = dict.fromkeys(cost.COUNT_FIELDS, 0)
        c.update(counts(n, m), edges=m)
        broken = [t for t, ok in cost.rules(program, family, n, m, 0, c) if not ok]
        row = dict(series=series, input=family, n=n, m=m, program=program, answer=0)
        row.update(last_join=last_join, **c, steps=cost.steps(program, c))
        rows.append(dict(row, broken="; ".join(broken), round_s=None, floor_round_s=None))
    return cost.doubling(rows)


def relabel(n, m):
    return dict(joins=n - 1, slots=n * (n - 1), reads=2 * m)


M = [1000 * 2**k for k in range(14)]


class Words(unittest.TestCase):
    def test_floors_are_the_benchmarks(self):
        # The floor x2 column times each program's floor: the one the benchmark
        # divides by (bench/run.py) and the one benchmark.md's ratios name.
        from bench import run

        with open(os.path.join(REPO, "docs", "benchmark.md"), encoding="utf-8") as f:
            document = f.read()
        # a program the committed run did not measure has no ratio there yet
        unmeasured = record.unmeasured(record.load(record.PATH))
        for program in [p for p in cost.PROGRAMS if p not in unmeasured] + ["comp_dfs_floor"]:
            with self.subTest(program):
                floor = cost.FLOOR[program]
                self.assertEqual(floor, run.FLOOR[program], "bench/run.py's floor")
                self.assertIn(f"`{program}` / `{floor}`", document, "docs/benchmark.md's ratios")
        self.assertEqual(sorted(cost.FLOORS), sorted(set(cost.FLOOR.values()) | {"comp_dfs_floor"}))

    def test_relabel_follows_its_rules_and_its_scans_stop_early(self):
        rows = rows_of("comp_relabel", inputs.RANDOM, "m", [(127, m) for m in M], relabel, 412)
        text = " ".join(cost.words("comp_relabel", inputs.RANDOM, "m", rows))
        self.assertIn(
            "follows joins = n - components, reads = 2m, slots = n x joins exactly on all 14 "
            "inputs counted.",
            text,
        )
        self.assertIn("126 joins, at most n - 1", text)
        self.assertIn("Each input's last join is at edge 412", text)
        self.assertIn("the n x joins = 16002 slots are paid once", text)
        self.assertIn("steps per edge go from 18.002 at m = 1000 to 2.002 at m = 8192000", text)
        # (16002 + 4m) / (16002 + 2m) = 2 - 16002 / (16002 + 2m): within 0.02 of 2 once
        # 16002 + 2m >= 800100, from m = 392049
        self.assertIn("steps(2m)/steps(m) goes 1.111 to 1.998", text)
        self.assertIn("2 within 1% only from m = 512000 on", text)

    def test_a_broken_rule_is_named_with_its_input(self):
        def off(n, m):
            return dict(relabel(n, m), slots=n * (n - 1) + (m == 4000))

        rows = rows_of("comp_relabel", inputs.RANDOM, "m", [(127, m) for m in M[:5]], off)
        text = " ".join(cost.words("comp_relabel", inputs.RANDOM, "m", rows))
        self.assertIn(
            "departs from its rules on 1 of 5 inputs: n = 127, m = 4000: not slots = n x joins.",
            text,
        )
        self.assertNotIn("exactly", text)

    def test_forest_worst_follows_the_chain(self):
        def worst(n, m):
            links = 2 * (n - 1) * (m - n + 1)
            return dict(joins=n - 1, links=links, looks=links + 2 * m)

        rows = rows_of(
            "comp_forest", inputs.FOREST_WORST, "n", [(n, 10**6) for n in cost.NS], worst
        )
        text = " ".join(cost.words("comp_forest", inputs.FOREST_WORST, "n", rows))
        self.assertIn("links = 2(n - 1)(m - n + 1), looks = links + 2m exactly on all 7", text)
        self.assertIn("steps per edge go from 4.000 at n = 2 to 253.968 at n = 127", text)
        # about 2n steps an edge (2(n - 1) links, 2 roots): 2 a doubling, 127/64 at the end
        self.assertIn("steps(2n)/steps(n) 1.984 to 2.000, the n of O(n m)", text)
        # the same counts, with one link fewer at n = 127, and one look fewer with it

        def short(n, m):
            c = worst(n, m)
            return dict(c, links=c["links"] - (n == 127), looks=c["looks"] - (n == 127))

        rows = rows_of(
            "comp_forest", inputs.FOREST_WORST, "n", [(n, 10**6) for n in cost.NS], short
        )
        text = " ".join(cost.words("comp_forest", inputs.FOREST_WORST, "n", rows))
        self.assertIn(
            "on 1 of 7 inputs: n = 127, m = 1000000: not links = 2(n - 1)(m - n + 1).", text
        )

    def test_random_forest_is_linear_once_whole(self):
        # links per edge settle at 30 once the forest is whole; before, fewer
        def settling(n, m):
            links = 30 * m - 20000
            return dict(joins=n - 1, links=links, looks=links + 2 * m)

        rows = rows_of("comp_forest", inputs.RANDOM, "m", [(127, m) for m in M], settling)
        text = " ".join(cost.words("comp_forest", inputs.RANDOM, "m", rows))
        self.assertIn("10.000 to 29.998 links an edge, at most 12% of the worst case", text)
        # (64m - 20000) / (32m - 20000) is within 0.02 of 2 once 32m - 20000 >= 10**6
        self.assertIn("goes 2.000 to 3.667: linear in m from m = 32000 on", text)

    def test_random_forest_scatters_about_a_constant(self):
        # each m a draw of its own: 34 and 43 links an edge by turns
        def scattered(n, m):
            links = (32 if m // 1000 in (1, 4, 16, 64, 256, 1024, 4096) else 41) * m
            return dict(joins=n - 1, links=links, looks=links + 2 * m)

        rows = rows_of("comp_forest", inputs.RANDOM, "m", [(127, m) for m in M], scattered)
        text = " ".join(cost.words("comp_forest", inputs.RANDOM, "m", rows))
        # from 34 at m = 1000 to 43 at 8192000: (43 / 34 * 8192) ** (1 / 13) = 2.036
        self.assertIn(
            "steps per edge stay within 34.000 to 43.000 (each m is a draw of its own, its "
            "trees set by its first edges), and steps(2m)/steps(m) goes 1.581 to 2.529, 2.036 "
            "a doubling from m = 1000 to 8192000.",
            text,
        )

    def test_dfs_four_steps_an_edge(self):
        def dfs(n, m):
            return dict(appends=2 * m, looks=2 * m, searches=1)

        for series, sizes, ratio in [
            ("m", [(127, m) for m in M], "steps(2m)/steps(m) is 2.000."),
            ("n", [(n, 10**6) for n in cost.NS], "steps(2n)/steps(n) is 1.000."),
        ]:
            with self.subTest(series):
                rows = rows_of("comp_dfs", inputs.RANDOM, series, sizes, dfs)
                text = " ".join(cost.words("comp_dfs", inputs.RANDOM, series, rows))
                self.assertIn("appends = 2m, looks = 2m, searches = components exactly", text)
                self.assertIn(ratio, text)

    def test_linear_only_from_where_every_later_doubling_is(self):
        # a doubling near 2 early on, then one far from it: linear from the third on
        group = [dict(m=m, steps_x2=x) for m, x in zip(M, [2.0, 1.5, 2.01, 1.99, None])]
        self.assertEqual(cost.linear_from(group), 4000)
        self.assertIsNone(cost.linear_from(group[:2] + [dict(m=4000, steps_x2=None)]))

    def test_time_grows_as_the_floor_or_as_the_steps(self):
        def worst(n, m):
            links = 2 * (n - 1) * (m - n + 1)
            return dict(joins=n - 1, links=links, looks=links + 2 * m)

        rows = rows_of(
            "comp_forest", inputs.FOREST_WORST, "n", [(n, 10**6) for n in cost.NS], worst
        )
        # steps x2 is 2.000 up to n = 32, 1.984 at 64; the floor reads alone, 1.0: the
        # time nearer 1 up to n = 8 (1.49 is too), nearer 2 from 16 (1.51 is too)
        for r, t in zip(rows, [1.0, 1.1, 1.49, 1.51, 2.0, 2.2, None]):
            r["time_x2"], r["floor_x2"] = t and (t, t - 0.1, t + 0.1), t and (1.0, 0.9, 1.1)
        self.assertEqual(
            cost.time_words(rows, "n"),
            "Time: where the steps and the floor's time grow apart, the time grows as its "
            "floor's (not the method) at n = 2, 4, 8 and as its steps (the method) at n = 16, 32, 64.",
        )
        # a floor that grows as the steps do, as m doubles: nothing to tell apart
        for r in rows:
            r["floor_x2"] = r["time_x2"] and (r["steps_x2"] - 0.19, 0, 0)
        self.assertIn("time cannot tell the method from reading", cost.time_words(rows, "n"))
        for r in rows:
            r["time_x2"] = r["floor_x2"] = None
        self.assertIsNone(cost.time_words(rows, "n"))

    def test_table_cells(self):
        rows = rows_of("comp_relabel", inputs.RANDOM, "m", [(127, 1000), (127, 2000)], relabel)
        rows[0]["time_x2"] = (1.5, 1.25, 1.75)
        lines = cost.markdown(rows)
        self.assertIn("| 1000 | 18.002 | 1.111 | 1.50 [1.25, 1.75] | - | - | - | - | - |", lines)
        self.assertIn("| 2000 | 10.001 | - | - | - | - | - | - | - |", lines)

    def test_parse_refuses_another_line(self):
        good = "@count edges 3 joins 2 slots 10 reads 6\n"
        self.assertEqual(cost.parse("comp_relabel", good)["slots"], 10)
        for name, text in [
            ("no line", ""),
            ("two lines", good * 2),
            ("fields in another order", "@count edges 3 slots 10 joins 2 reads 6\n"),
            ("another program's fields", "@count edges 3 joins 2 links 1 looks 7\n"),
            ("not a number", "@count edges 3 joins 2 slots ten reads 6\n"),
            ("a field without its number", "@count edges 3 joins 2 slots 10 reads\n"),
            ("a step beside it", "@scan 1 2\n" + good),
        ]:
            with self.subTest(name):
                with self.assertRaises(cost.Refused):
                    cost.parse("comp_relabel", text)


class Run(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # one --quick run, read by the tests of what it writes
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.tmp.name, "out")
        cls.quick = manifest.run(
            [sys.executable, "-m", "bench.run", "--quick"] + ["--build", BUILD, "--out", cls.out],
            capture_output=True,
            text=True,
        )

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def written(self):
        """The quick run's benchmark.md and record, once it has passed."""
        self.assertEqual(self.quick.returncode, 0, self.quick.stderr)
        with open(os.path.join(self.out, "benchmark.md")) as f:
            text = f.read()
        with open(os.path.join(self.out, "record.json")) as f:
            return text, json.load(f)

    def test_quick_run_writes_the_section_from_its_counts(self):
        text, _ = self.written()
        for name in ["cost.csv", "cost-rounds.csv", "cost.svg"]:
            self.assertTrue(os.path.exists(os.path.join(self.out, name)), name)
        rows = cost.read_csv(os.path.join(self.out, "cost.csv"))
        # every count of the section's tables, and its words, are those of cost.csv
        self.assertEqual(len(rows), 2 * len(cost.PROGRAMS) * (3 + len(cost.NS)))
        self.assertTrue(text.endswith("\n".join(cost.markdown(rows)) + "\n"))
        self.assertEqual([r["broken"] for r in rows if r["broken"]], [])
        for program in cost.PROGRAMS:
            self.assertIn(f"### `{program}`", text)

    def test_quick_run_records_and_renders_its_counted_instructions(self):
        """The record holds each program's and floor's counts on both families, the
        same to the instruction as counting them again here; benchmark.md's table shows
        each; and the same record without them renders the same document without it."""
        from bench import instructions
        from bench import regression
        from bench import render
        from bench import run

        text, rec = self.written()
        counts = rec["counts"]
        m = counts["m"]
        self.assertEqual(m, run.MODES["quick"]["counts_m"])
        got = {(r["input"], r["program"]): r for r in counts["rows"]}
        want = [(f, p) for f in regression.FAMILIES for p in regression.REGRESSED]
        self.assertEqual(sorted(got), sorted(want))
        self.assertEqual(len(counts["rows"]), len(want), "a program counted twice")
        for (family, program), r in sorted(got.items()):
            with self.subTest(f"{program} on {family}"):
                figures = ["instructions"] + (
                    instructions.MISSES if program in regression.CACHED else []
                )
                self.assertEqual(sorted(r["counts"]), sorted(figures))
                self.assertEqual(r["floor"], run.FLOOR.get(program))
                line = f"| `{program}` | {family} | {r['counts']['instructions']:,} |"
                self.assertEqual(text.count(line), 1, f"benchmark.md's row {line}")
        # counted again here, on the same inputs: exact counts, so the same
        build = manifest.load(BUILD)
        again = ["comp_baseline", "comp_forest"]
        with tempfile.TemporaryDirectory() as tmp:
            chosen = []
            for family in regression.FAMILIES:
                path = os.path.join(tmp, f"{family}.txt")
                answer = inputs.write_graph(path, inputs.N, m, inputs.FAMILIES[family](m))
                chosen.append((family, path, answer))
            recount = instructions.count(
                {p: [build.path(p)] for p in again}, chosen, [], ["comp_baseline"]
            )
        for (program, family), c in sorted(recount.items()):
            with self.subTest(f"{program} on {family}, counted again"):
                self.assertEqual(got[(family, program)]["counts"], c)
        # a record without counts (the committed one is such) renders no table of them,
        # and nothing else changes
        self.assertEqual(text.count("\n## Counted work\n"), 1)
        del rec["counts"]
        with tempfile.TemporaryDirectory() as tmp:
            render.render(rec, tmp)
            with open(os.path.join(tmp, "benchmark.md")) as f:
                without = f.read()
        start = text.index("\n## Counted work\n")
        end = text.index("\n## ", start + 1)
        self.assertNotIn("Counted work", without)
        self.assertEqual(without, text[:start] + text[end:])

    def test_refused_without_counting_copies(self):
        # a build configured before the counting copies were: refused before anything runs
        with open(os.path.join(BUILD, "manifest.json")) as f:
            data = json.load(f)
        for name in [n for n, e in data["programs"].items() if e["kind"] == "counted"]:
            del data["programs"][name]
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "manifest.json"), "w") as f:
                json.dump(data, f)
            p = manifest.run(
                [sys.executable, "-m", "bench.run", "--quick"]
                + ["--build", tmp, "--out", os.path.join(tmp, "out")],
                capture_output=True,
                text=True,
            )
            self.assertFalse(os.path.exists(os.path.join(tmp, "out")))
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn(
            f"has no counting copy of {', '.join(cost.PROGRAMS)}: configure it again and build "
            "them (",
            p.stderr,
        )
        self.assertNotIn("[", p.stdout)  # nothing timed: no progress line


class Readme(unittest.TestCase):
    def test_table_is_its_render(self):
        # each row is its method.json's "table", its figures docs/cost.csv's: a cell
        # edited in the README alone, or a declaration not rendered, fails here
        with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
            text = f.read()
        cells = cost.readme_cells(cost.read_csv(FIGURES))
        self.assertEqual(
            text,
            cost.with_table(text, cells),
            "README.md's table of methods is not its render: edit each method.json's "
            '"table", then python3 -m bench.documents',
        )

    def test_cost_cells_quote_the_committed_figures(self):
        cells = cost.readme_cells(cost.read_csv(FIGURES))
        with open(os.path.join(REPO, "README.md")) as f:
            table = [line for line in f if line.startswith("| `comp_")]
        # every program the committed cost.csv counted has its cell, and one it has not
        # counted yet (a program added since the run) quotes no figure
        counted = {r["program"] for r in cost.read_csv(FIGURES)}
        self.assertEqual(sorted(cells), sorted(p for p in cost.PROGRAMS if p in counted))
        for program in [p for p in cost.PROGRAMS if p not in counted]:
            (row,) = [line for line in table if line.startswith(f"| `{program}` |")]
            self.assertNotIn("counted:", row, f"the README quotes counts of {program}")
        for program, text in cells.items():
            with self.subTest(program):
                row = [line for line in table if line.startswith(f"| `{program}` |")]
                self.assertEqual(len(row), 1, f"the README's table has no row for {program}")
                time_cell = row[0].split(" | ")[2]
                # the figures are the cell's last words, from "counted:" on, and no others
                at = time_cell.find("counted:")
                self.assertEqual(
                    time_cell[at:] if at >= 0 else time_cell,
                    text,
                    f"the README's cost of {program} should end with the figures of "
                    "docs/cost.csv (python3 -m bench.cost --cells docs/cost.csv prints them)",
                )


class Wide(unittest.TestCase):
    """The counters hold counts past 2^31: m reaches 2^31 - 1, and on forest-worst
    comp_forest's walks follow 252 links an edge, so its counted copy passes 2^31
    links at 8.6 million edges (about 5 s), the cheapest input that shows a counter
    of 32 bits."""

    def test_forest_links_past_2_31(self):
        program = manifest.load(BUILD).of_kind("counted")
        path = next(p.path for p in program if p.variant_of == "comp_forest")
        n, m = 127, 8_600_000
        chain = "".join(f"{i + 1} {i}\n" for i in range(1, n))
        data = (f"{n} {m}\n{chain}" + "1 1\n" * (m - (n - 1))).encode()
        p = manifest.run([path], input=data, capture_output=True)
        self.assertEqual((p.returncode, p.stdout), (0, b"0\n"), p.stderr)
        links = 2 * (n - 1) * (m - (n - 1))
        self.assertGreater(links, 2**31)
        got = cost.parse("comp_forest", p.stderr.decode())
        self.assertEqual(
            {k: got[k] for k in ("edges", "joins", "links", "looks")},
            {"edges": m, "joins": n - 1, "links": links, "looks": links + 2 * m},
        )


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="the build whose programs run (build/release)")
    parser.add_argument("--figures", default=FIGURES, help="the cost.csv the README quotes")
    args, rest = parser.parse_known_args()
    BUILD, FIGURES = args.build or os.path.join(REPO, "build", "release"), args.figures
    # the programs that Counts and Wide run, where a build is named for them
    used = []
    if args.build and os.path.exists(os.path.join(args.build, "manifest.json")):
        build = manifest.load(args.build)
        used = [p.path for p in build.of_kind("counted")]
        used += [build.path(p) for p in cost.PROGRAMS if p in build.programs]
    runner.main(rest, programs=used)
