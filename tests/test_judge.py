#!/usr/bin/env python3
"""Checks the benchmark's verdicts (bench/judge.py) on synthetic rounds whose right
verdicts are known by hand, without running any program:

- Verdicts: met when the third quartile of the rounds is at or below the limit,
  missed when the first is above it, inconclusive between; at, just inside and just
  outside each bound, for time (paired within each round, against the program's own
  floor) and for memory (bytes per edge above the reading floor); and the regression
  check's limits, against each program's reference build.
- Counts: the counted verdicts (instructions, cache misses) against a floor or a
  reference build, met at the limit and missed one instruction past it; their lines,
  a speed-up reported, and run.py's exit status and message; the regression check's
  limits, every program and floor against its own reference.
- Settle: an inconclusive verdict takes more rounds, pooled with the first, up to the
  mode's count, and is still inconclusive if they do not settle it: a time verdict
  then unsettled, which fails nothing, a memory verdict failed.
- Agree: the Targets table of benchmark.md, the verdict lines and the exit status of
  bench/run.py say the same of every verdict: an unsettled time target leaves the
  status 0, any other verdict not met fails it.

With five rounds, the first and third quartiles (inclusive) are the second and fourth
smallest values, so each case below shows its quartiles in its sorted rounds.

    test_judge.py [Verdicts | Counts | Settle | Agree]
"""

import os
import sys
import unittest

# Run as python3 tests/test_judge.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import inputs, judge, record, regression, report, run
from tests import runner
from tools import methods


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The families the verdicts are judged on, by their declared names.
RANDOM, WORST = inputs.RANDOM, inputs.FOREST_WORST

# A floor that drifts between rounds by powers of two, so that a ratio built on it
# is exact: the limits are met or missed at their very value.
DRIFT = [1.0, 2.0, 0.5, 4.0, 0.25]
# The order in which the rounds' ratios are given: not sorted, so that a judge that
# took the second and fourth round rather than the quartiles would be wrong.
ORDER = [3, 0, 4, 1, 2]

# (name, the five ratios sorted, limit, the verdict): the bounds of each outcome, and
# the cases that a median alone would get wrong
TIME = [
    ("third quartile at the limit", [1.1, 1.2, 1.25, 1.3, 1.5], 1.3, "met"),
    ("third quartile just above", [1.1, 1.2, 1.25, 1.31, 1.5], 1.3, "inconclusive"),
    ("median at the limit, 1.3 [1.275, 1.37]", [1.2, 1.275, 1.3, 1.37, 1.4], 1.3, "inconclusive"),
    ("median below, third quartile above", [1.0, 1.1, 1.2, 1.35, 1.4], 1.3, "inconclusive"),
    ("median above, first quartile below", [1.2, 1.25, 1.32, 1.35, 1.4], 1.3, "inconclusive"),
    ("first quartile at the limit", [1.2, 1.3, 1.35, 1.4, 1.5], 1.3, "inconclusive"),
    ("first quartile just above", [1.2, 1.31, 1.35, 1.4, 1.5], 1.3, "missed"),
    ("every round above", [1.4, 1.45, 1.5, 1.55, 1.6], 1.3, "missed"),
    ("every round below, one far above", [0.9, 0.95, 1.0, 1.05, 9.0], 1.3, "met"),
]
# (name, bytes per edge above the floor in each round, sorted, limit, the verdict)
MEMORY = [
    ("the lists, 8.5 bytes an edge", [8, 8, 8.5, 9, 9], 12.0, "met"),
    ("third quartile at the limit", [11, 11.5, 12, 12, 13], 12.0, "met"),
    ("third quartile just above", [11, 11.5, 12, 12.25, 13], 12.0, "inconclusive"),
    ("first quartile at the limit", [11, 12, 13, 14, 15], 12.0, "inconclusive"),
    ("every edge kept once more", [16, 17, 17, 17, 18], 12.0, "missed"),
    ("a page below the floor", [-4, -4, 0, 0, 4], 0.25, "met"),
    ("a page above in half the rounds", [0, 0, 0, 4, 4], 0.25, "inconclusive"),
    ("loop edges kept, 4 bytes an edge", [4, 4, 4, 4, 4], 0.25, "missed"),
]
# The regression check: each shipped program and floor against its own reference
# build, counted: limit +1 % instructions, +2 % cache misses; every program of
# programs.txt and every floor they name
FIVE = methods.PROGRAMS + methods.FLOORS
# (name, the reference's count, the program's, the verdict on +1 %)
REGRESSION = [
    ("main against itself", 885_405_749, 885_405_739, "met"),
    ("at the limit", 1_000_000_000, 1_010_000_000, "met"),
    ("one instruction past it", 1_000_000_000, 1_010_000_001, "missed"),
    ("comp_relabel 2.4 % slower", 885_405_749, 906_655_487, "missed"),
    ("std::cin.tie deleted, +14.9 %", 923_904_404, 1_061_904_527, "missed"),
    ("3.1 % fewer", 1_000_000_000, 969_000_000, "met"),
]


def shuffled(values):
    return [values[i] for i in ORDER]


def times_for(program, floor, ratios):
    """Rounds in which program's time is each ratio times its floor's, and in which
    comp_baseline, when it is neither, is 128 times faster than either: a judge
    that took the ratio to another program than the floor would be far off."""
    times = {floor: DRIFT, program: [r * f for r, f in zip(shuffled(ratios), DRIFT)]}
    if "comp_baseline" not in (program, floor):
        times["comp_baseline"] = [f / 128 for f in DRIFT]
    return times


def peaks_for(program, above, m=1024):
    """Peaks in KiB whose difference to comp_baseline's is each figure in bytes per
    edge, at m edges."""
    base = [3200, 3300, 3100, 3200, 3250]
    own = [b + a * m / 1024 for b, a in zip(base, shuffled(above))]
    return {"comp_baseline": base, program: own, "comp_dfs_floor": [b + 9000 for b in base]}


def verdict(outcome, what="time", program="comp_forest", figure=1.3, spread=(1.2, 1.4)):
    return dict(
        what=what,
        program=program,
        input=RANDOM,
        m=10**6,
        floor="comp_baseline",
        figure=figure,
        spread=spread,
        limit=1.3,
        rounds=11,
        outcome=outcome,
        met=outcome == "met",
    )


class Verdicts(unittest.TestCase):
    def check(self, v, outcome, figure, q1, q3):
        self.assertEqual(v["outcome"], outcome)
        self.assertEqual(v["met"], outcome == "met")
        self.assertAlmostEqual(v["figure"], figure)
        self.assertAlmostEqual(v["spread"][0], q1)
        self.assertAlmostEqual(v["spread"][1], q3)
        self.assertEqual(v["rounds"], 5)

    def test_time(self):
        # comp_dfs against its own floor, comp_dfs_floor, not against reading alone
        for program in ["comp_forest", "comp_dfs"]:
            floor = run.FLOOR[program]
            for name, ratios, limit, outcome in TIME:
                with self.subTest(name, program=program):
                    times = times_for(program, floor, ratios)
                    limits = [("time", program, limit)]
                    (v,) = judge.judge(times, {}, RANDOM, 10**6, limits, run.FLOOR, run.READING)
                    self.check(v, outcome, ratios[2], ratios[1], ratios[3])
                    self.assertEqual((v["floor"], v["limit"]), (floor, limit))
                    self.assertEqual((v["input"], v["m"]), (RANDOM, 10**6))

    def test_memory(self):
        # always above reading alone's peak, comp_dfs's too; m = 1024 and 4096
        for program in ["comp_relabel", "comp_dfs"]:
            for m in [1024, 4096]:
                for name, above, limit, outcome in MEMORY:
                    with self.subTest(name, program=program, m=m):
                        peaks = peaks_for(program, above, m)
                        limits = [("memory", program, limit)]
                        (v,) = judge.judge({}, peaks, WORST, m, limits, run.FLOOR, run.READING)
                        self.check(v, outcome, above[2], above[1], above[3])
                        self.assertEqual(v["floor"], "comp_baseline")
                        self.assertEqual((v["input"], v["m"]), (WORST, m))

    def test_lines(self):
        v = verdict("inconclusive", figure=1.3, spread=(1.275, 1.37))
        self.assertEqual(
            judge.verdict_line(v),
            "comp_forest time at random m = 1000000: 1.300x comp_baseline [1.275, 1.370], "
            "limit 1.3x: UNSETTLED (11 rounds)",
        )
        v = verdict("inconclusive", what="memory", figure=1.3, spread=(1.275, 1.37))
        self.assertEqual(
            judge.verdict_line(v),
            "comp_forest memory at random m = 1000000: 1.30 [1.27, 1.37] bytes per edge "
            "above comp_baseline, limit 1.3: INCONCLUSIVE (11 rounds)",
        )
        v = verdict("missed", what="memory", program="comp_dfs", figure=17.04, spread=(17, 17.1))
        v.update(input=WORST, m=10**5, limit=12.0)
        self.assertEqual(
            judge.verdict_line(v),
            f"comp_dfs memory at {WORST} m = 100000: 17.04 [17.00, 17.10] bytes per edge "
            "above comp_baseline, limit 12.0: MISSED (11 rounds)",
        )


def counts_for(program, floor, have, want, what="instructions"):
    """Counts of program and floor on both families, and of comp_baseline far from
    either: a judge that read another program's count would be far off."""
    out = {}
    for family in list(inputs.FAMILIES):
        out[(program, family)] = {what: have}
        out[(floor, family)] = {what: want}
        out.setdefault(("comp_baseline", family), {what: 7})
    return out


class Counts(unittest.TestCase):
    def test_regression_limits(self):
        # every shipped program and floor against its own reference build, on both
        # families, and the misses of comp_dfs and its floor
        self.assertEqual(
            {(what, p, limit) for what, p, limit, _ in regression.LIMITS},
            {("instructions", p, 1.01) for p in FIVE}
            | {
                (w, x, 1.02)
                for p in methods.CACHED
                for x in (p, methods.FLOOR[p])
                for w in judge.COUNTED[1:]
            },
        )
        for _, _, _, families in regression.LIMITS:
            self.assertEqual(families, list(inputs.FAMILIES))
        for program in FIVE:
            self.assertEqual(regression.REFERENCE[program], "reference_" + program[len("comp_") :])

    def test_a_program_the_run_did_not_measure(self):
        # a program added since the committed run has no flags in its record: the check
        # judges the others and names it, and the rendered documents name it too
        rec = {"flags": {p: {} for p in FIVE}}
        self.assertEqual(regression.measured(rec), (FIVE, []))
        del rec["flags"][methods.PROGRAMS[-1]]
        judged, unmeasured = regression.measured(rec)
        self.assertEqual(unmeasured, [methods.PROGRAMS[-1]])
        self.assertEqual(judged, [p for p in FIVE if p != methods.PROGRAMS[-1]])
        self.assertEqual(record.unmeasured(rec), [methods.PROGRAMS[-1]])
        self.assertEqual(
            record.unmeasured_lines(rec),
            [
                f"- `{methods.PROGRAMS[-1]}`: no reference yet: commit a full run "
                "(python3 -m bench.run --out docs)"
            ],
        )

    def test_regression(self):
        for program in FIVE:
            reference = regression.REFERENCE[program]
            limits = [x for x in regression.LIMITS if x[1] == program and x[0] == "instructions"]
            for name, want, have, outcome in REGRESSION:
                with self.subTest(name, program=program):
                    counts = counts_for(program, reference, have, want)
                    verdicts = judge.judge_counts(
                        counts, limits, regression.REFERENCE, 10**6, change=True
                    )
                    self.assertEqual([v["input"] for v in verdicts], list(inputs.FAMILIES))
                    for v in verdicts:
                        self.assertEqual(v["outcome"], outcome)
                        self.assertEqual(v["met"], outcome == "met")
                        self.assertEqual((v["count"], v["floor_count"]), (have, want))
                        self.assertEqual(v["floor"], reference)
                        self.assertAlmostEqual(v["figure"], have / want)

    def test_misses(self):
        # +2 % of the simulated misses: 10,200 of 10,000 met, 10,201 missed
        for have, outcome in [(10_200, "met"), (10_201, "missed"), (9_000, "met")]:
            with self.subTest(have=have):
                counts = counts_for("comp_dfs", "reference_dfs", have, 10_000, "D1 misses")
                limits = [("D1 misses", "comp_dfs", 1.02, [RANDOM])]
                (v,) = judge.judge_counts(
                    counts, limits, regression.REFERENCE, 10**6, change=True
                )
                self.assertEqual(v["outcome"], outcome)

    def test_lines(self):
        counts = counts_for("comp_relabel", "reference_relabel", 906_655_487, 885_405_749)
        limits = [("instructions", "comp_relabel", 1.01, [RANDOM])]
        (v,) = judge.judge_counts(counts, limits, regression.REFERENCE, 10**6, change=True)
        self.assertEqual(
            judge.verdict_line(v),
            "comp_relabel instructions at random m = 1000000: 906,655,487 against "
            "reference_relabel's 885,405,749 (+2.40 %, limit +1.0 %): MISSED",
        )
        # the gate's, a ratio to the floor
        counts = counts_for("comp_forest", "comp_baseline", 22_140_678, 9_412_331)
        limits = [("instructions", "comp_forest", 2.6, [WORST])]
        (v,) = judge.judge_counts(counts, limits, run.FLOOR, 10**4)
        self.assertEqual(
            judge.verdict_line(v),
            f"comp_forest instructions at {WORST} m = 10000: 22,140,678 against "
            "comp_baseline's 9,412,331 (2.352x, limit 2.6x): met",
        )

    def test_faster(self):
        # 3.1 % fewer is reported, 0.5 % fewer is not: within the limit either way
        for have, lines in [
            (
                969_000_000,
                [
                    "comp_relabel: 3.1 % fewer instructions than reference_relabel at random "
                    "m = 1000000 (969,000,000 against 1,000,000,000)"
                ],
            ),
            (995_000_000, []),
        ]:
            with self.subTest(have=have):
                counts = counts_for("comp_relabel", "reference_relabel", have, 1_000_000_000)
                limits = [("instructions", "comp_relabel", 1.01, [RANDOM])]
                verdicts = judge.judge_counts(
                    counts, limits, regression.REFERENCE, 10**6, change=True
                )
                self.assertEqual(judge.faster(verdicts, regression.LIMIT), lines)
                self.assertEqual(judge.failed(verdicts), [])

    def test_status(self):
        # run.enforce: status 0 when every count is met, else the lines of those missed
        counts = counts_for("comp_dfs", "reference_dfs", 1_061_904_527, 923_904_404)
        counts.update(counts_for("comp_forest", "reference_forest", 100, 100))
        limits = [
            ("instructions", "comp_forest", 1.01, [RANDOM]),
            ("instructions", "comp_dfs", 1.01, list(inputs.FAMILIES)),
        ]
        verdicts = judge.judge_counts(counts, limits, regression.REFERENCE, 10**6, change=True)
        with self.assertRaises(SystemExit) as status:
            run.enforce(verdicts, "regression failed")
        missed = [
            f"comp_dfs instructions at {family} m = 1000000: 1,061,904,527 against "
            "reference_dfs's 923,904,404 (+14.94 %, limit +1.0 %): MISSED"
            for family in list(inputs.FAMILIES)
        ]
        self.assertEqual(status.exception.code, "run.py: regression failed: " + "; ".join(missed))
        run.enforce(verdicts[:1], "regression failed")  # met: returns


class Settle(unittest.TestCase):
    """judge.settle with rounds that are given, not measured: first five inconclusive
    ones, then more of a kind."""

    def settle(self, extra, more):
        """The verdict after settling, and how many times rounds were added."""
        ratios = shuffled([1.1, 1.2, 1.3, 1.4, 1.5])  # 1.3 [1.2, 1.4]: inconclusive
        times = {"comp_baseline": [1.0] * 5, "comp_forest": list(ratios)}
        added, lines = [], []

        def judged():
            limits = [("time", "comp_forest", 1.3)]
            return judge.judge(times, {}, RANDOM, 10**6, limits, run.FLOOR, run.READING)

        def extend(open_, k):
            self.assertEqual(open_, {"time"})
            added.append(k)
            times["comp_baseline"] += [1.0] * len(extra)
            times["comp_forest"] += extra

        (v,) = judge.settle(judged, extend, more, lines.append)
        self.assertEqual(len(lines), len(added))
        for line in lines:
            self.assertRegex(line, r"^comp_forest time .*: UNSETTLED \(\d+ rounds\): more rounds$")
        return v, added

    def test_settled_by_more_rounds(self):
        # ten rounds at 1.0 pooled with the five: 1.0 [1.0, 1.15], met
        v, added = self.settle([1.0] * 10, more=2)
        self.assertEqual((v["outcome"], v["rounds"], added), ("met", 15, [0]))

    def test_missed_after_more_rounds(self):
        # ten at 1.5: 1.5 [1.45, 1.5]
        v, added = self.settle([1.5] * 10, more=2)
        self.assertEqual((v["outcome"], v["rounds"], added), ("missed", 15, [0]))

    def test_inconclusive_after_the_last(self):
        # rounds like the first: still inconclusive after two more sets; a time that
        # stays so is unsettled and fails nothing, a memory that stays so fails
        v, added = self.settle([1.1, 1.2, 1.3, 1.4, 1.5], more=2)
        self.assertEqual((v["outcome"], v["rounds"], added), ("inconclusive", 15, [0, 1]))
        self.assertTrue(judge.unsettled(v))
        self.assertEqual(judge.failed([v]), [])
        memory = dict(v, what="memory")
        self.assertFalse(judge.unsettled(memory))
        self.assertEqual(judge.failed([memory]), [judge.verdict_line(memory)])

    def test_no_more_rounds_in_a_mode_without(self):
        v, added = self.settle([1.0] * 10, more=0)
        self.assertEqual((v["outcome"], v["rounds"], added), ("inconclusive", 5, []))

    def test_settled_verdicts_take_no_more(self):
        times = {"comp_baseline": [1.0] * 5, "comp_relabel": [1.0] * 5}

        def judged():
            limits = [("time", "comp_relabel", 1.2)]
            return judge.judge(times, {}, RANDOM, 10**6, limits, run.FLOOR, run.READING)

        (v,) = judge.settle(judged, lambda open_, k: self.fail("more rounds"), 2, print)
        self.assertEqual(v["outcome"], "met")


class Agree(unittest.TestCase):
    """The Targets table, the verdict lines and the exit status, for every mix of
    outcomes; the inconclusive verdict's median lies below its limit, and the met
    one's at it."""

    # outcome: (figure, quartiles, the table's figure cell, its verdict cell, the line's)
    SHOWN = {
        "met": (1.3, (1.2, 1.3), "1.300x [1.200, 1.300]", "met", "met"),
        "missed": (1.35, (1.31, 1.4), "1.350x [1.310, 1.400]", "**MISSED**", "MISSED"),
        "inconclusive": (1.25, (1.2, 1.35), "1.250x [1.200, 1.350]", "unsettled", "UNSETTLED"),
    }
    CASES = [
        ("all met", ["met", "met"]),
        ("one missed", ["met", "missed"]),
        ("one inconclusive", ["inconclusive", "met"]),
        ("none met", ["missed", "inconclusive"]),
        ("memory inconclusive", ["met", "met", "inconclusive"]),
    ]

    def test_table_lines_status(self):
        for name, outcomes in self.CASES:
            with self.subTest(name):
                verdicts = []
                for program, outcome in zip(["comp_relabel", "comp_forest"], outcomes):
                    figure, spread = self.SHOWN[outcome][:2]
                    verdicts.append(verdict(outcome, program=program, figure=figure, spread=spread))
                memory_outcome = outcomes[2] if len(outcomes) > 2 else "met"
                memory = verdict(
                    memory_outcome, "memory", "comp_dfs", figure=8.5, spread=(8.25, 8.75)
                )
                memory.update(input=WORST, m=10**5, limit=12.0)
                verdicts.append(memory)
                memory_cell = {"met": "met", "inconclusive": "**INCONCLUSIVE**"}[memory_outcome]
                written = report.targets_markdown(verdicts)
                rows = [line for line in written if line.startswith("| `")]
                # the table's words say why an unsettled target fails nothing
                said = any(line.startswith("A target unsettled is one") for line in written)
                self.assertEqual(said, "inconclusive" in outcomes[:2])
                cells = [[c.strip() for c in row.strip("|").split("|")] for row in rows]
                want = []
                for program, outcome in zip(["comp_relabel", "comp_forest"], outcomes):
                    _, _, figure, cell, _ = self.SHOWN[outcome]
                    target = f"`{program}` time at random m = 1000000"
                    want.append([target, "`comp_baseline`", figure, "1.3x", cell])
                want.append(
                    [
                        f"`comp_dfs` memory at {WORST} m = 100000",
                        "peak above `comp_baseline`'s",
                        "8.50 [8.25, 8.75] bytes per edge",
                        "12.0",
                        memory_cell,
                    ]
                )
                self.assertEqual(cells, want)
                lines = [judge.verdict_line(v) for v in verdicts]
                for outcome, line in zip(outcomes[:2], lines):
                    self.assertTrue(line.endswith(f": {self.SHOWN[outcome][4]} (11 rounds)"), line)
                memory_line = {"met": "met", "inconclusive": "INCONCLUSIVE"}[memory_outcome]
                self.assertTrue(lines[2].endswith(f": {memory_line} (11 rounds)"), lines[2])
                # an unsettled time fails nothing; a memory inconclusive does
                failing = outcomes[:2] + [memory_outcome]
                time_open = [o == "inconclusive" for o in outcomes[:2]] + [False]
                failed = [
                    line for line, o, t in zip(lines, failing, time_open) if o != "met" and not t
                ]
                if failed:
                    with self.assertRaises(SystemExit) as status:
                        run.enforce(verdicts, "gate failed")
                    self.assertEqual(
                        status.exception.code, "run.py: gate failed: " + "; ".join(failed)
                    )
                else:
                    run.enforce(verdicts, "gate failed")  # returns: the run's status is 0


if __name__ == "__main__":
    runner.main(sys.argv[1:])
