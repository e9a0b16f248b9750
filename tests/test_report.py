#!/usr/bin/env python3
"""Checks bench/report.py on synthetic times, without running any program:

- Faster: a program is faster than its floor when the whole middle half of its
  ratios, each taken within a round, lies below 1, however much the floor drifts
  from round to round; a program that merely matches its floor is not.
- Answer: the report opens with which program to use, in words that follow from
  the figures: the fastest over reading alone, of two alike within their quartiles
  the one whose memory does not grow; the others' costs; the peers'. README.md's
  "Which to use", written by hand, names the program the committed run answers with.
- Memory: a program's peak above the floor's shows as bytes per edge only when it
  is above by more than the process's own size varies; at or below, it says so.
- Rounds: every round's time reaches rounds.csv, one line each with its round.
- Calls: the cost of a call in words, per package, against the empty static
  process, and the share of it that loading the shared libraries takes.
- Provenance: the commit, the flags of the run's programs from the build's
  manifest, the CPU's model fields and the load average at start and end; a folder
  without a manifest refused.
- Options: bench/run.py's help, in full with its defaults, from any folder, and
  --quick refused into the repository's docs/ before anything runs.

    test_report.py [Faster | Answer | Memory | Rounds | Calls | Provenance | Options]
"""

import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_report.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import calls, inputs, machine, report, run
from tests import runner
from tools import manifest


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The families, by their declared names: the plots' f() and w(), the tables' rows.
RANDOM, WORST = inputs.RANDOM, inputs.FOREST_WORST
RUN = [sys.executable, "-m", "bench.run"]

# A floor that drifts between rounds: its quartiles lie 20 % and more either side
# of its median, far wider than any difference a program makes.
DRIFT = [1.0, 1.3, 0.8, 1.6, 0.9, 1.2, 1.5, 0.7, 1.1, 1.4, 1.0]


def rows_for(times, peaks=None, m=10**6):
    """report.row for every program of times against comp_baseline, as markdown
    reads them: {(input, m, program): row}."""
    peaks = peaks or {p: 3200 for p in times}
    return {
        (RANDOM, m, p): report.row(RANDOM, m, p, times, peaks, "comp_baseline", "comp_baseline")
        for p in times
    }


class Faster(unittest.TestCase):
    # (name, the program's time in each round as a factor of the floor's, faster?)
    CASES = [
        ("10 % faster in every round", [0.9] * len(DRIFT), True),
        ("faster in most rounds, by 2 to 12 %", [0.88, 0.95, 0.9, 0.98, 0.92, 1.01, 0.9] * 2, True),
        ("the same as the floor, give or take 3 %", [0.97, 1.03, 1.0, 0.99, 1.02, 0.98] * 2, False),
        ("10 % slower in every round", [1.1] * len(DRIFT), False),
        ("faster in only a quarter of the rounds", [0.8, 1.0, 1.0, 1.01] * 3, False),
    ]

    def test_paired_ratios_alone(self):
        for name, factors, expected in self.CASES:
            with self.subTest(name):
                own = [f * t for f, t in zip(factors, DRIFT)]
                by = rows_for({"comp_baseline": DRIFT, "comp_relabel": own})
                found = [p for _, _, p, _ in report.faster(by)]
                self.assertEqual(found == ["comp_relabel"], expected, (found, factors))
                text = "\n".join(report.times_markdown(by, [(RANDOM, 10**6)], []))
                self.assertEqual("- `comp_relabel` on random m = 1000000: 0.9" in text, expected)
                self.assertEqual("That is the machine's doing, not the method's." in text, expected)

    def test_the_a_a_pair_beside_it(self):
        # the second build of the floor is the noise, not a program faster than its floor
        own = [0.9 * t for t in DRIFT]
        twin = [f * t for f, t in zip([0.97, 1.03, 1.0, 0.99, 1.02, 0.98] * 2, DRIFT)]
        by = rows_for({"comp_baseline": DRIFT, "comp_relabel": own, "comp_baseline_twin": twin})
        text = "\n".join(report.times_markdown(by, [(RANDOM, 10**6)], []))
        self.assertIn(
            "- `comp_relabel` on random m = 1000000: 0.900 [0.900, 0.900] `comp_baseline`: the "
            "middle half of its ratios lies below 1; a second build of `comp_baseline` took "
            "1.000 [0.985, 1.020] of it in the same rounds.",
            text,
        )
        by = rows_for({"comp_baseline": DRIFT, "comp_baseline_twin": own})
        text = "\n".join(report.times_markdown(by, [(RANDOM, 10**6)], []))
        self.assertIn("No: for every program and input", text)

    def test_floor_is_never_faster_than_itself(self):
        by = rows_for({"comp_baseline": DRIFT})
        self.assertEqual(report.faster(by), [])


def spread_of(factor):
    """A program's time in each round as a factor of the floor's: the median factor, the
    quartiles 1 % either side of it."""
    return [factor * f for f in [0.98, 0.99, 1.0, 1.01, 1.02] * 2 + [1.0]]


def answer_rows(factors, peaks, worst=None, m=10**7):
    """Rows of the random input at m, and of forest-worst for the programs in worst,
    each program's time its factor of comp_baseline's in every round."""
    by = {}
    for name, table in [(RANDOM, factors), (WORST, worst or {})]:
        times = {"comp_baseline": DRIFT}
        times.update({p: [f * t for f, t in zip(spread_of(x), DRIFT)] for p, x in table.items()})
        peak = {p: 3200 + peaks.get(p, 0) for p in times}
        for p in times:
            by[(name, m, p)] = report.row(name, m, p, times, peak, "comp_baseline", "comp_baseline")
    return by


class Answer(unittest.TestCase):
    SHIPPED = {"comp_relabel": 1.02, "comp_forest": 2.4, "comp_dfs": 1.35}
    LISTS = {"comp_dfs": 82800}  # KiB above the floor's peak at 10^7 edges: 8.48 bytes an edge

    def test_the_committed_answer(self):
        by = answer_rows(self.SHIPPED, self.LISTS, worst={"comp_forest": 10.0})
        self.assertEqual(
            report.answer_sentences(by, []),
            [
                "**Which one to use:** `comp_relabel`. On 10^7 random edges over 127 vertices "
                "it takes 1.020x [1.010, 1.030] the time of reading alone and holds no memory "
                "that grows with m.",
                "`comp_dfs` takes 1.350x [1.337, 1.364] and holds 8.48 bytes per edge; "
                "`comp_forest` takes 2.400x [2.376, 2.424], and 10.000x [9.900, 10.100] on "
                f"`{WORST}` (its time depends on which edges it reads, not only on how "
                "many), and holds no memory that grows with m.",
            ],
        )

    # (name, factors of the shipped programs, KiB above the floor, peers' factors, the words)
    CASES = [
        (
            "as long as reading, within the spread",
            {"comp_relabel": 1.0, "comp_forest": 2.4},
            {},
            {},
            "it takes, within the spread, 1.000x [0.990, 1.010] the time of reading alone",
        ),
        (
            "comp_dfs faster beyond the spread",
            {"comp_relabel": 1.3, "comp_dfs": 1.1},
            LISTS,
            {},
            "**Which one to use:** `comp_dfs`.",
        ),
        (
            "comp_dfs faster, but alike within the spread and holding the lists",
            {"comp_relabel": 1.03, "comp_dfs": 1.02},
            LISTS,
            {},
            "`comp_dfs` is as fast within the spread, 1.020x [1.010, 1.030], but holds 8.48 "
            "bytes per edge.",
        ),
        (
            "the peers slower, with what they hold",
            SHIPPED,
            {"comp_bgl": 781464, "igraph": 2345264},
            {"comp_bgl": 3.2, "igraph": 17.8},
            "The peers, written with graph libraries, take 3.200x [3.168, 3.232] (`comp_bgl`) "
            "to 17.800x [17.622, 17.978] (`igraph`) the time of reading alone and hold 80 to "
            "240 bytes per edge: a graph library is for graphs larger than these, or a "
            "question other than a count.",
        ),
        (
            "alike within the spread, and alike in memory",
            {"comp_relabel": 1.03, "comp_forest": 1.02},
            {},
            {},
            "`comp_relabel` is as fast within the spread, 1.030x [1.020, 1.040], and holds no "
            "memory that grows with m.",
        ),
        (
            "peers that hold nothing per edge",
            SHIPPED,
            {},
            {"comp_bgl": 3.2},
            "(`comp_bgl`) the time of reading alone and hold no memory that grows with m:",
        ),
        (
            "a peer faster",
            SHIPPED,
            {"comp_bgl": 781464},
            {"comp_bgl": 0.8},
            "`comp_bgl` is faster than `comp_relabel` here.",
        ),
        (
            "a peer faster within the spread only",
            SHIPPED,
            {"comp_bgl": 781464},
            {"comp_bgl": 1.015},
            "a graph library is for graphs larger than these, or a question other than a count.",
        ),
    ]

    def test_words_follow_the_figures(self):
        for name, factors, peaks, peers, words in self.CASES:
            with self.subTest(name):
                by = answer_rows({**factors, **peers}, peaks)
                text = " ".join(report.answer_sentences(by, list(peers)))
                self.assertIn(words, text)

    def test_forest_worst_named_beyond_the_spread_only(self):
        # comp_dfs as fast on forest-worst as on random edges, comp_forest far slower
        by = answer_rows(self.SHIPPED, self.LISTS, worst={"comp_dfs": 1.35, "comp_forest": 10.0})
        text = " ".join(report.answer_sentences(by, []))
        self.assertIn("`comp_dfs` takes 1.350x [1.337, 1.364] and holds 8.48 bytes per edge;", text)
        self.assertEqual(text.count(WORST), 1, text)

    def test_answers_from_the_largest_input(self):
        # at 10^6 edges comp_dfs would be the answer; the answer is that of 10^7
        by = answer_rows(self.SHIPPED, self.LISTS)
        by.update(answer_rows({"comp_relabel": 1.3, "comp_dfs": 1.1}, {}, m=10**6))
        text = " ".join(report.answer_sentences(by, []))
        self.assertTrue(
            text.startswith("**Which one to use:** `comp_relabel`. On 10^7 random edges"), text
        )

    def test_readme_gives_the_committed_runs_answer(self):
        # README.md's "Which to use" is written by hand: it must name the program that
        # the committed run's figures answer with
        by = {}
        with open(os.path.join(REPO, "docs", "benchmark.csv"), newline="") as f:
            for r in csv.DictReader(f):
                for k in ("read_ratio", "read_q1", "read_q3", "peak_kib"):
                    r[k] = float(r[k])
                r["m"] = int(r["m"])
                by[(r["input"], r["m"], r["program"])] = r
        answer = re.match(r"\*\*Which one to use:\*\* `(\w+)`", report.answer_sentences(by, [])[0])
        with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
            readme = re.search(r"^- Which to use [^`]*`(\w+)`", f.read(), re.M)
        self.assertIsNotNone(readme, "README.md has no 'Which to use' bullet")
        self.assertEqual(readme.group(1), answer.group(1), "README.md's answer")

    def test_opens_the_report(self):
        by = answer_rows(self.SHIPPED, self.LISTS)
        text = report.markdown(list(by.values()), [], {"commit": "x"}, [], [], [], "full")
        lines = text.splitlines()
        self.assertEqual(lines[0], "# Benchmark results")
        self.assertEqual(lines[2], " ".join(report.answer_sentences(by, [])))
        self.assertLess(lines.index(lines[2]), lines.index("## Targets"))


class Memory(unittest.TestCase):
    # (name, the program's peak in KiB over the floor's 3200 KiB, m, the cell)
    CASES = [
        ("the floor itself", None, 10**6, "(the floor)"),
        ("a page more", 3204, 10**6, "within a page"),
        ("a page less", 3196, 10**6, "within a page"),
        ("below the floor, by its own smaller size", 3100, 10**7, "100 KiB below"),
        ("the lists, 8 bytes an edge", 3200 + 78125, 10**7, "+78125 KiB, 8.00 B/edge"),
        ("above, on an input too small to count per edge", 3300, 10**3, "+100 KiB"),
        ("above by no more than the process's own size varies", 3200 + 56, 10**5, "+56 KiB"),
    ]

    def test_above_floor(self):
        for name, peak, m, cell in self.CASES:
            with self.subTest(name):
                times = {"comp_baseline": DRIFT, "comp_relabel": DRIFT}
                peaks = {"comp_baseline": 3200, "comp_relabel": peak or 3200}
                by = rows_for(times, peaks, m)
                floor = by[(RANDOM, m, "comp_baseline")]
                r = floor if peak is None else by[(RANDOM, m, "comp_relabel")]
                self.assertEqual(report.above_floor(r, floor), cell)


class Rounds(unittest.TestCase):
    def test_every_round_with_its_number(self):
        times = {"comp_baseline": DRIFT, "comp_relabel": [0.9 * t for t in DRIFT]}
        rows = list(rows_for(times).values())
        call_rows = [calls.row("comp_empty", {"comp_empty": [2e-3, 3e-3]}, "comp_empty", 5)]
        with tempfile.TemporaryDirectory() as tmp:
            report.write_rounds(os.path.join(tmp, "rounds.csv"), rows, call_rows)
            report.write_csv(os.path.join(tmp, "benchmark.csv"), rows)
            with open(os.path.join(tmp, "rounds.csv")) as f:
                lines = list(csv.DictReader(f))
            with open(os.path.join(tmp, "benchmark.csv")) as f:
                summary = list(csv.DictReader(f))
        got = [(r["program"], int(r["round"]), float(r["seconds"])) for r in lines]
        want = [("comp_baseline", i, t) for i, t in enumerate(DRIFT, 1)]
        want += [("comp_relabel", i, float(f"{0.9 * t:.6g}")) for i, t in enumerate(DRIFT, 1)]
        want += [("comp_empty", 1, 2e-3), ("comp_empty", 2, 3e-3)]
        self.assertEqual(got, want)
        self.assertEqual(lines[0]["workload"], "input")
        self.assertEqual(lines[-1]["workload"], "calls")
        # the summary has a line a program, and no column of lists
        self.assertEqual([r["program"] for r in summary], ["comp_baseline", "comp_relabel"])
        self.assertNotIn("round_s", summary[0])


class Calls(unittest.TestCase):
    def test_in_words(self):
        # seconds per call in each of three rounds; the reference drifts
        ref = [1.0e-3, 1.2e-3, 0.9e-3]
        factors = dict(comp_relabel=2.5, comp_forest=2.6, comp_dfs=2.8, comp_empty_streams=2.4)
        factors.update(comp_relabel_static=1.1, comp_forest_static=1.1, comp_dfs_static=1.2)
        factors.update(comp_empty_streams_static=1.1, comp_empty=1.2, comp_empty_static=1.0)
        times = {p: [f * t for t in ref] for p, f in factors.items()}
        rows = [calls.row(p, times, "comp_empty_static", 1000) for p in times]
        self.assertEqual(
            calls.in_words(rows),
            "A call costs, over `comp_empty_static`: the tarballs' programs 1.10x to 1.20x; "
            "the .deb's programs 2.50x to 2.80x. Linked with shared libraries, an empty program "
            "that constructs the streams costs 1.300 ms a call more than the same linked "
            "statically; the .deb's `comp_relabel` costs 1.400 ms more than the tarball's. The "
            "first is loading the shared C and C++ libraries and nothing else: 93 % of the "
            "second.",
        )


def write_manifest(folder, source, flags):
    """A manifest of a build in folder from the tree source, as CMake writes it, of
    programs built with flags: {name: (compile, link)}."""
    programs = {
        name: dict(
            path=os.path.join(folder, name),
            kind="shipped",
            variant_of="",
            sources=[],
            stamp=os.path.join(folder, f"{name}.flags"),
            compile=compile_flags,
            link=link_flags,
        )
        for name, (compile_flags, link_flags) in flags.items()
    }
    facts = dict(source_dir=source, binary_dir=folder, generator="Ninja", compiler="c++")
    facts.update(compiler_id="GNU", compiler_version="12.2.0", config="Release")
    facts.update(system="Linux", processor="x86_64", crosscompiling=False, emulator=[])
    with open(os.path.join(folder, "manifest.json"), "w") as f:
        json.dump(dict(facts, programs=programs), f)


class Provenance(unittest.TestCase):
    def test_commit_flags_cpu_load(self):
        flags = {
            "comp_relabel": ("-O3 -DNDEBUG", ""),
            "comp_forest": ("-O3 -DNDEBUG", ""),
            "comp_relabel_static": ("-O3 -DNDEBUG", "-static"),
            "traced_relabel": ("-O3 -DNDEBUG -g", ""),  # in the build, not in the run
        }
        with tempfile.TemporaryDirectory() as build:
            write_manifest(build, REPO, flags)
            names = ["comp_relabel", "comp_forest", "comp_relabel_static"]
            info = machine.machine(names, {}, build, "1.00 2.00 3.00")
        self.assertRegex(info["commit"], r"^[0-9a-f]{40}, (clean tree|with uncommitted changes)")
        self.assertEqual(info["compiler"], "GNU 12.2.0")
        self.assertEqual(info["configuration"], "Release")
        self.assertEqual(
            info["flags of comp_forest, comp_relabel"], "compile `-O3 -DNDEBUG`; link `(none)`"
        )
        self.assertEqual(
            info["flags of comp_relabel_static"], "compile `-O3 -DNDEBUG`; link `-static`"
        )
        self.assertEqual([k for k in info if "traced_relabel" in k], [])
        self.assertEqual(info["load average (1, 5, 15 min) at start"], "1.00 2.00 3.00")
        self.assertRegex(info["load average at end"], r"^\d+\.\d\d \d+\.\d\d \d+\.\d\d$")
        cpuinfo = ""
        if os.path.exists("/proc/cpuinfo"):
            with open("/proc/cpuinfo") as f:
                cpuinfo = f.read()
        for field in ["model name", "cpu family", "model", "stepping", "cache size"]:
            if f"\n{field}\t" in cpuinfo:
                self.assertIn(f"{field} ", info["cpu"])

    def test_commit_of_the_tree_built(self):
        # the build folder names its source tree, which need not be this script's
        with tempfile.TemporaryDirectory() as tmp:
            source, build = os.path.join(tmp, "source"), os.path.join(tmp, "build")
            os.makedirs(build)
            git = ["git", "-C", source, "-c", "user.name=a", "-c", "user.email=a@example.org"]
            subprocess.run(["git", "init", "-q", source], check=True)
            subprocess.run(git + ["commit", "-q", "--allow-empty", "-m", "a"], check=True)
            head = machine.output(["git", "-C", source, "rev-parse", "HEAD"])
            write_manifest(build, source, {})
            info = machine.machine([], {}, build, "1.00 2.00 3.00")
        self.assertEqual(info["commit"], f"{head}, clean tree")

    def test_refused_without_manifest(self):
        # a folder that is no build, or one made before the manifest: one line that
        # says how to build again, and no provenance made up
        with tempfile.TemporaryDirectory() as build:
            with self.assertRaises(manifest.Refused) as refused:
                machine.machine([], {}, build, "1.00 2.00 3.00")
        self.assertEqual(
            str(refused.exception),
            f"{build}/manifest.json not found: {build} is not a build of this tree, or one "
            "made before the manifest; configure and build it again (cmake --preset release "
            "&& cmake --build --preset release)",
        )


class Options(unittest.TestCase):
    def run_py(self, *args, cwd):
        # argparse wraps its help at the terminal's width (COLUMNS), at spaces and
        # after hyphens, which would split the defaults' paths wherever the checkout
        # is: as wide as any path, the help wraps nowhere inside one.
        return manifest.run(
            [*RUN, *args],
            cwd=cwd,
            env={**os.environ, "PYTHONPATH": REPO, "COLUMNS": "100000"},
            capture_output=True,
            text=True,
        )

    def test_help_in_full_with_the_repository_defaults(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = self.run_py("--help", cwd=tmp)
        self.assertEqual(p.returncode, 0, p.stderr)
        text = " ".join(p.stdout.split())
        self.assertIn(f"(default: {os.path.join(REPO, 'build', 'release')})", text)
        self.assertIn(f"(default: {os.path.join(REPO, 'build', 'bench')})", text)
        # every paragraph of the script's own text, to its last word, but the usage line
        for paragraph in run.__doc__.strip().split("\n\n"):
            if not paragraph.startswith("    "):
                self.assertIn(" ".join(paragraph.split()), text)
        self.assertNotIn("default: False", text)

    def test_quick_refused_into_docs(self):
        docs = os.path.join(REPO, "docs")
        # --build names no build: were the refusal missing, the run would stop there, with
        # status 1, before it wrote anything
        for cwd, out in [(REPO, "docs"), (docs, "."), (tempfile.gettempdir(), docs)]:
            with self.subTest(cwd=cwd, out=out):
                before = sorted((e.name, e.stat().st_mtime_ns) for e in os.scandir(docs))
                p = self.run_py("--quick", "--out", out, "--build", "/nonexistent", cwd=cwd)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(f"--quick does not write into {docs}", p.stderr)
                after = sorted((e.name, e.stat().st_mtime_ns) for e in os.scandir(docs))
                self.assertEqual(before, after)


if __name__ == "__main__":
    runner.main(sys.argv[1:])
