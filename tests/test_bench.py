#!/usr/bin/env python3
"""Runs bench/run.py with a counter replaced by a faulty one, in a build folder whose
manifest is the real build's with that program's path changed:

- WrongAnswer: a comp_forest that prints a wrong answer, the right one and fails, or
  never ends (it spins, and is stopped by its processor-time guard); the --quick run
  must stop, naming it and the input, and write no results; so must a peer wrong
  where the others are right (comp_bgl on the inputs or on a small graph alone,
  comp_bgl_sets on forest-worst alone). And one that leaves a child holding its output open: the child must go
  with the run, and the run must not wait for it.
- Gate: the faults the build plants from the real sources (bench/planted_relabel_rescan,
  planted_dfs_copy, planted_dfs_twice, planted_forest_loops, whose memory grows on
  forest-worst alone) and a comp_forest that never ends, counted or in the memory
  runs; --gate must fail, naming the planted program and no other, by its counts or
  its memory, a plant missing each verdict its method's rules.py names for it
  (BENCH_PLANTED) on those very inputs, or for the one that never ends by its processor-time guard, never by a
  time on the clock. And builds the gate must refuse before it
  counts anything: unoptimised, sanitized, not the build its limits hold for, without
  a manifest, or with a program older than its sources or its flags.
- Regression: main against its reference builds passes, its counts the same run
  after run; comp_dfs with std::cin tied to std::cout again (bench/planted_dfs_tied,
  +14.9 % instructions) fails, naming it alone; refused before anything is counted:
  a build without reference builds, with references of another commit than
  docs/record.json names or whose source is not that commit's blob (one made from a
  HEAD with a committed slowdown), references built otherwise than their programs,
  programs built with other flags than the record's, a record of a tree with
  uncommitted changes, and a machine without valgrind.
- Counted: the counts read from cachegrind against answers known from outside the
  reader: a hand-written output file (tests/cachegrind.out) through its parser, and a
  program of x86-64 assembly (tests/known_counts.s) whose instructions and simulated
  data misses its comment counts by hand, counted as the gate counts.

Whatever needs valgrind is left out, with the reason, where the build found none
(tests/CMakeLists.txt), but in CI.

    test_bench.py --build build/release [WrongAnswer | Gate | Regression | Counted]
"""

import argparse
import contextlib
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# Run as python3 tests/test_bench.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import inputs, instructions, measure, record, regression, run
from tests import emulator, runner
from tools import manifest, methods

# Any of the families, as a verdict line names one: a pattern of their declared names.
FAMILY = "(" + "|".join(map(re.escape, inputs.FAMILIES)) + ")"


HERE = os.path.dirname(os.path.abspath(__file__))
RUN = [sys.executable, "-m", "bench.run"]
# The benchmark's guards shortened to a fifth for the runs that must end on one (a
# program that spins) or must outlast one asleep: which clock ends a run shows as
# well in seconds as in a minute, and the real guards are kept for every other run.
SCALE = 0.2
SCALED = {**os.environ, "COMP_GUARD_SCALE": str(SCALE)}


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the Release build folder")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
BUILD = os.path.abspath(ARGS.build)


REAL = manifest.load(BUILD)


def bench_plants(check):
    """The benchmark's plants that check ("gate" or "regression") must fail, as each
    method's rules.py declares them: [(the planted program, the program it stands in
    for, [(figure, family) of each verdict it must miss])]."""
    return [
        (f"planted_{methods.method(program)}_{name}", program, misses)
        for program in methods.PROGRAMS
        for name, (by, misses) in methods.rules(program).BENCH_PLANTED.items()
        if by == check
    ]


def missed(program, out):
    """{(figure, family)} of each verdict on program that out gives as MISSED."""
    verdict = rf"(?:^|: |; ){program} ([\w ]+?) at ([\w-]+) m = \d+: [^;\n]*: MISSED"
    return set(re.findall(verdict, out, re.M))


# what the tests run: the gate's programs, the call workload's and the faults planted
USED = run.COUNTERS + run.FLOORS + [p for p in run.LINKED if p not in run.COUNTERS]
USED += [plant for plant, _, _ in bench_plants("gate") + bench_plants("regression")]
# the references of the programs the committed run measured: one added since has none
MEASURED, _ = regression.measured(record.load(record.PATH))
USED += [run.REFERENCE[p] for p in MEASURED]


def planted(tmp, name=None, target=None, script=None, programs=None, **facts):
    """A build folder in tmp whose manifest is the real build's, but for name, which
    is the program at target or the shell script; programs ({name: {key: value}})
    and facts change other entries of the manifest as manifest.Build.save does."""
    if script is not None:
        target = os.path.join(tmp, f"{name}.sh")
        with open(target, "w") as f:
            f.write(f"#!/bin/sh\n{script}\n")
        os.chmod(target, 0o755)
    build = os.path.join(tmp, "build")
    REAL.save(build, paths={name: target} if name else None, programs=programs, **facts)
    return build


# A run's child in the planted scripts below is `sleep 600` started with MARK set to
# the test's own folder in its environment. A pid alone does not name it: pid_max
# is 32768 here, and CI starts many thousands of processes a minute, so a killed
# child's pid is soon another process's, which must be neither reported nor killed.
MARK = "COMP_TEST_CHILD_OF"


def child(tmp):
    """The shell words that start a run's child, marked with tmp, in the background."""
    return f"{MARK}={shlex.quote(tmp)} sleep 600 &"


def running(pid, tmp):
    """Is process pid running, and the child marked with tmp? A killed orphan stays a
    zombie where the process that adopts it does not reap it: that is not running."""
    fields = emulator.stat(pid)
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            marked = f"{MARK}={tmp}".encode() in f.read().split(b"\0")
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return False
    return fields is not None and fields[0] != "Z" and marked


def living(pids, tmp):
    """Those of pids, children marked with tmp, still running a minute from now, all
    watched at once. Polled: a dead process answers at once; the minute is for one
    killed on a busy machine, which may wait that long for a processor to end on."""
    pids = list(pids)
    for _ in range(600):
        pids = [pid for pid in pids if running(pid, tmp)]
        if not pids:
            break
        time.sleep(0.1)
    return pids


def only_git(tmp):
    """A PATH in tmp that finds git and nothing else: no valgrind."""
    folder = os.path.join(tmp, "only-git")
    os.makedirs(folder, exist_ok=True)
    if not os.path.exists(os.path.join(folder, "git")):
        os.symlink(shutil.which("git"), os.path.join(folder, "git"))
    return folder


def bench(*args, env=None):
    """run.py with args, under manifest.run's guards against a hang: no run here comes
    near them, busy machine or not (a --quick run took 258 s at five times this
    machine's cores in load), and the runs' own guards end a program that spins."""
    return manifest.run(
        [*RUN, *args], cpu_s=manifest.WALL_S, capture_output=True, text=True, env=env
    )


# What run.py names to rebuild: the tests' copies too, in a build with them.
TARGETS = "all bench trace" if REAL.of_kind("traced") else "all bench"


class Bench(unittest.TestCase):
    def setUp(self):
        if REAL.stale(["comp_baseline"]):
            self.skipTest(
                f"the benchmark's programs are not built: cmake --build {ARGS.build} --target bench"
            )
        # a stand-in older than its source would test another version of the program
        try:
            REAL.require_current(USED, rebuild=f"cmake --build {ARGS.build} --target all bench")
        except manifest.Refused as error:
            self.fail(error)


class WrongAnswer(Bench):
    # (name, the program replaced, the script that stands in for it, how the run
    # stopped, the first lines of the input it kept); {real} in a script is the real
    # program's path
    PLANTED = [
        (
            "prints-a-wrong-answer",
            "comp_forest",
            "echo 7",
            r"wrong answer from comp_forest on random m=100: expected '\d+\\n', got '7\\n' "
            r"\(status 0\); input too long to show, kept in (\S+); no results written",
            "127 100\n",
        ),
        (
            "right-answer-but-fails",
            "comp_forest",
            'read n m; echo "$((n - 1))"; exit 1',
            r"wrong answer from comp_forest on random m=100: expected '\d+\\n', got '\d+\\n' "
            r"\(status 1\); input too long to show, kept in (\S+); no results written",
            "127 100\n",
        ),
        # it spins until its processor-time guard stops it; sleep is its child: the
        # whole process group must go, or its end of the pipe stays open
        (
            "never-ends",
            "comp_forest",
            "sleep 600 & while :; do :; done",
            r"comp_forest on random m=100 did not end: past its guard of 10 s of processor "
            r"time \(10 s plus 10 us an edge\); killed it; no results written",
            None,
        ),
    ]
    # The peers answer as the programs must: Boost's connected_components (comp_bgl),
    # run on the random inputs and on small graphs, and its disjoint_sets
    # (comp_bgl_sets), timed beside comp_forest on both families. Each wrong where the
    # others are right: the answers are checked wherever a peer runs.
    PEERS = [
        (
            "peer-prints-a-wrong-answer",
            "comp_bgl",
            "echo 7",
            r"wrong answer from comp_bgl on random m=100: expected '\d+\\n', got '7\\n' "
            r"\(status 0\); input too long to show, kept in (\S+); no results written",
            "127 100\n",
        ),
        # right on the benchmark's inputs, all of 127 vertices, wrong on a small graph
        (
            "peer-wrong-on-a-small-graph",
            "comp_bgl",
            'read n m; [ "$n" = 127 ] || { echo 7; exit 0; }; { echo "$n $m"; cat; } | {real}',
            r"wrong answer from comp_bgl on a small graph: expected '\d+\\n', got '7\\n'; no "
            r"results written",
            None,
        ),
        # right on random edges, wrong on forest-worst, whose first edge is (2, 1) and
        # whose answer is 0: the chain joins every vertex
        (
            "sets-wrong-on-forest-worst",
            "comp_bgl_sets",
            'read n m; read u v; [ "$u $v" != "2 1" ] || { echo 7; exit 0; }\n'
            '{ echo "$n $m"; echo "$u $v"; cat; } | {real}',
            rf"wrong answer from comp_bgl_sets on {inputs.FOREST_WORST} m=1000: expected '0\\n', got "
            r"'7\\n' \(status 0\); input too long to show, kept in (\S+); no results written",
            "127 1000\n2 1\n",
        ),
    ]

    def test_planted(self):
        self.stopped(self.PLANTED)

    def test_peers(self):
        self.stopped(self.PEERS)

    def stopped(self, cases):
        """Runs --quick with each case's stand-in, all at once, each in a folder of its
        own; then judges each: the run stopped with its line alone, and wrote nothing."""
        with contextlib.ExitStack() as stack:
            tmps = [stack.enter_context(tempfile.TemporaryDirectory()) for _ in cases]

            def quick(case):
                (_, program, script, _, _), tmp = case
                script = script.replace("{real}", shlex.quote(REAL.path(program)))
                build = planted(tmp, program, script=script)
                return bench("--quick", "--build", build, "--out", os.path.join(tmp, "out"))

            done = runner.at_once(quick, zip(cases, tmps))
            for (name, _, _, stopped, kept), tmp, p in zip(cases, tmps, done):
                with self.subTest(name):
                    self.assertNotEqual(p.returncode, 0)
                    # an input of the benchmark's is too long to show in full
                    match = re.fullmatch(rf"run.py: {stopped}\n", p.stderr)
                    self.assertTrue(match, p.stderr)
                    self.assertFalse(os.path.exists(os.path.join(tmp, "out")))
                    self.assertEqual(bool(match.groups()), kept is not None)
                    if match.groups():
                        with open(match[1]) as f:
                            self.assertTrue(f.read().startswith(kept))
                        os.remove(match[1])

    def test_slow_is_not_hung(self):
        # a comp_forest that waits longer than its processor-time guard before its
        # first run of each kind (timed, under GNU time, counted under valgrind) and
        # then runs as the real one: a machine too busy to give a run the processor
        # for that long is no hang, and the run must succeed. A guard on the clock,
        # or on another program's run, would stop it. Its first runs are on m = 100,
        # its first counted run on m = 1000 (the --quick run's).
        # The guards are shortened (SCALE), the sleeps with them.
        native, counted = measure.guard(100, SCALE)[0] + 2, instructions.guard(1000, SCALE)[0] + 2
        with tempfile.TemporaryDirectory() as tmp:
            script = (
                'kind="$(cat /proc/$PPID/comm)${LD_PRELOAD:+-valgrind}"\n'
                f'wait={native:.0f}; [ "$kind" = "${{kind%-valgrind}}" ] || wait={counted:.0f}\n'
                f'[ -e {shlex.quote(tmp)}/"slept-$kind" ] || '
                f'{{ touch {shlex.quote(tmp)}/"slept-$kind"; sleep $wait; }}\n'
                f"exec {shlex.quote(REAL.path('comp_forest'))}"
            )
            build = planted(tmp, "comp_forest", script=script)
            out = os.path.join(tmp, "out")
            p = bench("--quick", "--build", build, "--out", out, env=SCALED)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            slept = sorted(f for f in os.listdir(tmp) if f.startswith("slept-"))
        self.assertEqual(len(slept), 3, slept)

    def test_child_left_behind(self):
        # a comp_forest that, but under GNU time, leaves a child holding its output
        # open: the child goes with the run, and the benchmark does not wait for it
        with tempfile.TemporaryDirectory() as tmp:
            script = (
                f'[ "$(cat /proc/$PPID/comm)" = time ] || {{ {child(tmp)} echo $! >>{shlex.quote(tmp)}/sleeping; }}\n'
                f"exec {shlex.quote(REAL.path('comp_forest'))}"
            )
            build = planted(tmp, "comp_forest", script=script)
            try:
                p = bench("--quick", "--build", build, "--out", os.path.join(tmp, "out"))
            finally:
                with open(os.path.join(tmp, "sleeping")) as f:
                    children = [int(pid) for pid in f.read().split()]
                left = living(children, tmp)
                for pid in left:
                    os.kill(pid, signal.SIGKILL)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            self.assertGreater(len(children), 0)
            self.assertEqual(left, [], "a run's child lives on")


class Gate(Bench):
    # A comp_forest that never ends once it has run {runs} times, the first ones as
    # the real one: it spins until its processor-time guard stops it. The sleep it
    # starts is its child, which must go too, or it would keep the pipe open. It is
    # counted first, under valgrind, once on each family: then its peak memory is
    # taken under GNU time.
    HANGS = (
        "n=$(cat {tmp}/runs 2>/dev/null || echo 0); echo $((n + 1)) >{tmp}/runs\n"
        'if [ "$n" -lt {runs} ]; then exec {real}; fi\n'
        "{child} echo $! >{tmp}/sleeping; while :; do :; done"
    )
    # (name, the program replaced, its stand-in in the build's bench folder or a
    # script, the verdicts it must miss: (figure, family) each): the build's plants,
    # each on the inputs its method's rules.py names, and two that never end
    PLANTED = [(plant, program, plant, misses) for plant, program, misses in bench_plants("gate")]
    PLANTED += [
        ("forest-never-ends-counted", "comp_forest", HANGS.replace("{runs}", "0"), None),
        ("forest-never-ends-under-gnu-time", "comp_forest", HANGS.replace("{runs}", "2"), None),
    ]

    def test_plants_declared(self):
        # every plant of a variants.cmake is declared in its rules.py, and only those,
        # each to miss verdicts the gate or the regression check gives
        for program in methods.PROGRAMS:
            method = methods.method(program)
            with self.subTest(program):
                with open(os.path.join(methods.folder(program), "variants.cmake")) as f:
                    made = re.findall(rf"^macro\(plant_bench_{method}_([a-z_]+)\)", f.read(), re.M)
                declared = methods.rules(program).BENCH_PLANTED
                self.assertEqual(sorted(made), sorted(declared))
                figures = {"gate": [x[0] for x in run.GATE_COUNTS + run.GATE if x[1] == program]}
                figures["regression"] = [w for w, p, _, _ in regression.LIMITS if p == program]
                for name, (by, misses) in declared.items():
                    self.assertIn(by, figures, name)
                    self.assertTrue(misses, name)
                    for figure, family in misses:
                        self.assertIn(figure, figures[by], name)
                        self.assertIn(family, inputs.FAMILIES, name)

    def test_planted(self):
        # the gates at once, each in a folder of its own; then each judged
        with contextlib.ExitStack() as stack:
            tmps = [stack.enter_context(tempfile.TemporaryDirectory()) for _ in self.PLANTED]

            def gate(case):
                (name, program, stand_in, _), tmp = case
                if stand_in in REAL.programs:
                    build = planted(tmp, program, REAL.path(stand_in))
                else:
                    script = stand_in.format(
                        tmp=shlex.quote(tmp), real=shlex.quote(REAL.path(program)), child=child(tmp)
                    )
                    build = planted(tmp, program, script=script)
                hangs = name.startswith("forest-never-ends")
                return bench("--gate", "--build", build, env=SCALED if hangs else None)

            done = runner.at_once(gate, zip(self.PLANTED, tmps))
            for (name, program, _, misses), tmp, p in zip(self.PLANTED, tmps, done):
                with self.subTest(name):
                    self.judge_planted(name, program, tmp, p, misses)

    def judge_planted(self, name, program, tmp, p, misses):
        # verdicts that failed, counted or of memory, or for the programs that never
        # end a run past its processor-time guard, set by the input's size alone
        # (shortened here, SCALE); either way the planted program's alone: another
        # program's fault would be reported as that program's
        hangs = name.startswith("forest-never-ends")
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        guards = "|".join(
            re.escape(measure.past_cpu(g))
            for g in (measure.guard(10**6, SCALE), instructions.guard(10**4, SCALE))
        )
        timeout = (
            rf"{program} on (random m=1000000|a counted run of m = 10000) did not end: "
            rf"({guards}); killed it; no results written"
        )
        counted = (
            rf"{program} (instructions|D1 misses|LL misses) at {FAMILY} "
            r"m = 10000: [\d,]+ against comp_\w+'s [\d,]+ \(\d+\.\d+x, limit [\d.]+x\): "
            r"MISSED"
        )
        memory = (
            rf"{program} memory at {FAMILY} m = \d+: [^;]*: "
            r"(MISSED|INCONCLUSIVE) \(\d+ rounds\)"
        )
        verdict = f"({counted}|{memory})"
        if hangs:
            self.assertRegex(p.stderr, rf"^run.py: {timeout}\n$")
        else:
            self.assertRegex(p.stderr, rf"^run.py: gate failed: {verdict}(; {verdict})*\n$")
            # on the very inputs it is made for: a plant that fails elsewhere alone no
            # longer holds the gate to them
            self.assertLessEqual(set(misses), missed(program, p.stderr), p.stderr)
        if os.path.exists(os.path.join(tmp, "sleeping")):
            with open(os.path.join(tmp, "sleeping")) as f:
                self.assertEqual(living([int(f.read())], tmp), [], "the hung run's child lives on")

    # (name, what to change in the manifest, what the refusal names)
    REFUSED = [
        ("O0-last", dict(compile="-O3 -DNDEBUG -O0"), "comp_relabel compiled with -O0"),
        ("no-O", dict(compile="-DNDEBUG"), "comp_relabel compiled with no -O flag"),
        ("asan-compile", dict(compile="-O3 -fsanitize=address"), "built with -fsanitize=address"),
        ("asan-link", dict(link="-O3 -fsanitize=address"), "built with -fsanitize=address"),
        ("MinSizeRel", dict(config="MinSizeRel"), "GNU 12.2.0 MinSizeRel build"),
        ("clang", dict(compiler_id="Clang", compiler_version="14.0.6"), "Clang 14.0.6 Release"),
    ]

    def refused(self, build, mode="--gate"):
        """The run's output when it refuses build: status 1, and one line on stderr,
        returned, with nothing timed, not even a progress line, and nothing written."""
        out = os.path.join(os.path.dirname(build), "out")
        p = bench(mode, "--build", build, "--out", out)
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertEqual(p.stdout, "")
        self.assertFalse(os.path.exists(out))
        return p.stderr

    def test_refused_stale(self):
        # Programs that are not what their sources and flags make now: the report
        # would name a commit that they do not hold, or flags they were not built
        # with. (name, the run, {program: the change}, why each is refused)
        flags, source = "{tmp}/comp_forest.flags", "{tmp}/source/dfs/comp_dfs.cpp"
        relabel = "{tmp}/source/relabel/comp_relabel.cpp"
        cases = [
            # configured again with other flags, not built since
            (
                "built-before-the-configure",
                "--gate",
                {"comp_forest": dict(stamp=flags)},
                ["comp_forest built before the last configure, with other flags"],
            ),
            # its source edited, or another commit checked out
            (
                "older-than-its-source",
                "--gate",
                {"comp_dfs": dict(sources=[source])},
                [f"comp_dfs older than {source}"],
            ),
            # a hooks header edited, the program's own source not: every source counts
            (
                "older-than-its-last-source",
                "--gate",
                {"comp_dfs": dict(sources=[REAL.program("comp_dfs").sources[0], source])},
                [f"comp_dfs older than {source}"],
            ),
            (
                "not-built",
                "--gate",
                {"comp_baseline": dict(path="{tmp}/none")},
                ["comp_baseline not built"],
            ),
            # comp_relabel.cpp edited and only the target all built again: the
            # tarball's program, which the call workload runs, is the old one
            (
                "static-older-than-its-source",
                "--quick",
                {"comp_relabel_static": dict(sources=[relabel])},
                [f"comp_relabel_static older than {relabel}"],
            ),
            (
                "a-stale-stand-in",
                "--gate",
                {"comp_relabel": dict(sources=[relabel], path=REAL.path("planted_relabel_rescan"))},
                [f"comp_relabel older than {relabel}"],
            ),
            (
                "several",
                "--quick",
                {
                    "comp_dfs": dict(sources=[source]),
                    "comp_relabel_static": dict(sources=[relabel]),
                },
                [f"comp_dfs older than {source}", f"comp_relabel_static older than {relabel}"],
            ),
        ]
        for name, mode, changes, why in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                for method in ["dfs", "relabel"]:
                    os.makedirs(os.path.join(tmp, "source", method))
                    real = os.path.join(HERE, "..", method, f"comp_{method}.cpp")
                    shutil.copy(real, os.path.join(tmp, "source", method))
                with open(flags.format(tmp=tmp), "w") as f:
                    f.write("-O0\n\n")
                programs = {
                    program: {
                        key: [v.format(tmp=tmp) for v in value]
                        if isinstance(value, list)
                        else value.format(tmp=tmp)
                        for key, value in change.items()
                    }
                    for program, change in changes.items()
                }
                build = planted(tmp, programs=programs)
                listed = "; ".join(w.format(tmp=tmp) for w in why)
                self.assertEqual(
                    self.refused(build, mode),
                    f"run.py: not up to date in {build}: {listed}; build again "
                    f"(cmake --build {REAL.binary_dir} --target {TARGETS})\n",
                )

    def test_refused_without_valgrind(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = bench("--gate", "--build", BUILD, env=dict(os.environ, PATH=only_git(tmp)))
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertEqual(
            p.stderr,
            "run.py: valgrind not found: the check counts instructions with its cachegrind "
            "(Debian: apt install valgrind)\n",
        )

    def test_refused_without_manifest(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.assertRegex(
                self.refused(tmp),
                rf"^run.py: {re.escape(tmp)}/manifest.json not found: .*configure and build it again "
                r"\(cmake --preset release && cmake --build --preset release\)\n$",
            )

    def test_refused_configures(self):
        # flags from the environment, as CMake takes them at the first configure: the
        # words after the compiler's name in CXX come first on every command line
        compiler = REAL.compiler
        for name, env, named in [
            ("CXX", dict(CXX=f"{compiler} -fsanitize=address"), "built with -fsanitize=address"),
            (
                "CXXFLAGS",
                dict(CXX=compiler, CXXFLAGS="-fsanitize=undefined"),
                "built with -fsanitize=undefined",
            ),
        ]:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                build = os.path.join(tmp, "build")
                configure = ["cmake", "-S", REAL.source_dir, "-B", build, "-G", REAL.generator]
                configure += ["-DCMAKE_BUILD_TYPE=Release"]
                c = subprocess.run(
                    configure, capture_output=True, text=True, env={**os.environ, **env}
                )
                self.assertEqual(c.returncode, 0, c.stdout + c.stderr)
                self.assertRegex(
                    self.refused(build), rf"^run.py: {build} is .*every program {named}.*\n$"
                )

    def test_refused_builds(self):
        for name, change, named in self.REFUSED:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                facts = dict(compiler_id="GNU", compiler_version="12.2.0", config="Release")
                flags = {k: v for k, v in change.items() if k in ("compile", "link")}
                facts.update((k, v) for k, v in change.items() if k not in flags)
                build = planted(tmp, programs={"comp_relabel": flags}, **facts)
                self.assertRegex(
                    self.refused(build), rf"^run.py: {build} is .*{re.escape(named)}.*\n$"
                )


class Regression(Bench):
    """run.py --regression: each shipped program and floor against its reference
    build, the same source at the commit of the committed full run."""

    def manifest(self, tmp, change):
        """A build folder in tmp whose manifest is the real one's after change(data):
        one that manifest.Build.save cannot make, without some programs."""
        with open(os.path.join(BUILD, "manifest.json")) as f:
            data = json.load(f)
        change(data)
        folder = os.path.join(tmp, "build")
        os.makedirs(folder)
        with open(os.path.join(folder, "manifest.json"), "w") as f:
            json.dump(data, f)
        return folder

    # A verdict line of the check, and no other line: progress lines name the inputs too.
    VERDICT = (
        rf"(comp_\w+) (instructions|D1 misses|LL misses) at {FAMILY} m = 1000000: "
        r"([\d,]+) against (reference_\w+)'s ([\d,]+) \([-+]\d+\.\d\d %, limit \+[12]\.0 %\): "
        r"(met|MISSED)"
    )

    def verdicts(self, out):
        return [m.groups() for m in map(re.compile(self.VERDICT).fullmatch, out.splitlines()) if m]

    def test_main_against_itself(self):
        p = bench("--regression", "--build", BUILD)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertRegex(
            p.stdout.splitlines()[-1],
            r"^regression: every program and floor within 1 % of the instructions \(2 % of the "
            r"cache misses\) of its build at commit [0-9a-f]{40} \(\d+ s\)$",
        )
        verdicts = self.verdicts(p.stdout)
        # every program and floor the committed run measured on every family, and the
        # misses of those whose misses are counted (five and two of them: 18 verdicts)
        want = sum(len(f) for _, q, _, f in regression.LIMITS if q in MEASURED)
        self.assertEqual(len(verdicts), want, p.stdout)
        self.assertGreaterEqual(len(verdicts), 18, p.stdout)
        self.assertEqual({v[-1] for v in verdicts}, {"met"}, p.stdout)
        for program, what, family, have, reference, want, _ in verdicts:
            self.assertEqual(reference, run.REFERENCE[program])
            if what == "instructions":
                # the same source and flags: the same count, but for the program's path
                have, want = int(have.replace(",", "")), int(want.replace(",", ""))
                self.assertLess(abs(have - want), 100, (program, family))

    def test_counts_repeat(self):
        # counted on a busy machine or a quiet one, a run counts the same, every time
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "random.txt")
            answer = inputs.write_graph(
                path, inputs.N, 10**4, inputs.FAMILIES[inputs.RANDOM](10**4)
            )
            programs = {p: [REAL.path(p)] for p in ["comp_baseline", "comp_dfs"]}
            chosen = [(inputs.RANDOM, path, answer)]
            runs = [
                instructions.count(programs, chosen, ["comp_dfs"], ["comp_baseline"])
                for _ in range(3)
            ]
        self.assertEqual(runs[0], runs[1])
        self.assertEqual(runs[0], runs[2])
        self.assertEqual(
            set(runs[0][("comp_dfs", inputs.RANDOM)]), {"instructions", "D1 misses", "LL misses"}
        )

    def test_planted(self):
        # each plant the regression check must fail, in the place of its program (comp_dfs
        # with std::cin tied to std::cout again), at once; then each judged
        plants = bench_plants("regression")
        self.assertTrue(plants)
        with contextlib.ExitStack() as stack:
            tmps = [stack.enter_context(tempfile.TemporaryDirectory()) for _ in plants]

            def regress(case):
                (plant, program, _), tmp = case
                return bench("--regression", "--build", planted(tmp, program, REAL.path(plant)))

            done = runner.at_once(regress, zip(plants, tmps))
        for (plant, program, misses), p in zip(plants, done):
            with self.subTest(plant):
                self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
                verdicts = [v for v in self.verdicts(p.stdout) if v[-1] == "MISSED"]
                self.assertEqual({v[0] for v in verdicts}, {program}, p.stdout)
                # on the very inputs it is made for, said in the failure too
                self.assertLessEqual(set(misses), {v[1:3] for v in verdicts}, p.stdout)
                self.assertLessEqual(set(misses), missed(program, p.stderr), p.stderr)
                verdict = self.VERDICT.replace("(comp_\\w+)", program)
                verdict = verdict.replace("(met|MISSED)", "MISSED")
                self.assertRegex(
                    p.stderr,
                    rf"^run.py: regression failed: {verdict}(; {verdict})*; each is counted "
                    r"against its own source at commit [0-9a-f]{40}, which docs/record.json's "
                    r"full run measured: a change of speed that is meant moves the reference: "
                    r"commit a new full run \(python3 -m bench.run --out docs\)\n$",
                )

    def test_refused(self):
        def without(data):
            for name in list(data["programs"]):
                if name.startswith("reference_"):
                    del data["programs"][name]

        def another_commit(data):
            data["programs"]["reference_forest"]["sources"] = [other]

        def slowed_at_head(data):
            # built from a HEAD whose comp_relabel has a committed slowdown: its first
            # line names the record's commit, its text is another blob
            data["programs"]["reference_relabel"]["sources"] = [slowed]

        def changed_tree(data):
            # the record of a full run of a tree with uncommitted changes
            docs = os.path.join(tmp, "source", "docs")
            os.makedirs(docs, exist_ok=True)
            with open(os.path.join(data["source_dir"], "docs", "record.json")) as f:
                rec = json.load(f)
            with open(os.path.join(docs, "record.json"), "w") as f:
                json.dump(dict(rec, clean=False), f)
            data["source_dir"] = os.path.join(tmp, "source")

        def other_flags(data):
            data["programs"]["reference_dfs"]["compile"] += " -fno-inline"

        def O1_everywhere(data):
            # -O1 added to every program's flags: references too, as the build makes them
            for entry in data["programs"].values():
                entry["compile"] += " -O1"

        def other_link(data):
            data["programs"]["reference_forest"]["link"] += " LINKER:-z,lazy"

        def now_dropped(data):
            # the link's flags count as the compiler's do: BIND_NOW dropped everywhere
            for entry in data["programs"].values():
                entry["link"] = entry["link"].replace(" LINKER:-z,now", "")

        def no_valgrind(data):
            pass

        with tempfile.TemporaryDirectory() as tmp:
            other = os.path.join(tmp, "reference_forest.cpp")
            with open(other, "w") as f:
                f.write("// forest/comp_forest.cpp at commit 0123abc\n")
            slowed = os.path.join(tmp, "reference_relabel.cpp")
            with open(REAL.program("reference_relabel").sources[0]) as f:
                text = f.read()
            with open(slowed, "w") as f:
                f.write(
                    text.replace("        e++;\n", "        e++;\n        spin = spin + 1;\n", 1)
                )
            with open(slowed) as f:
                self.assertNotEqual(f.read(), text, "the slowdown no longer applies")
            commit = r"[0-9a-f]{40}"
            for name, change, refusal, env in [
                (
                    "no reference",
                    without,
                    rf"\S+ has no reference builds: configure it from a git checkout that holds "
                    rf"commit {commit}, the one docs/record.json's full run measured",
                    None,
                ),
                (
                    "another commit",
                    another_commit,
                    r"reference_forest in \S+ is built from commit 0123abc, and docs/record.json "
                    rf"names {commit}: build again, which configures again \(cmake --build ",
                    None,
                ),
                (
                    "a HEAD with a committed slowdown",
                    slowed_at_head,
                    rf"reference_relabel in \S+ is not built from relabel/comp_relabel.cpp at commit "
                    rf"{commit}: its source is blob [0-9a-f]{{40}}, and git rev-parse "
                    rf"{commit}:relabel/comp_relabel.cpp is [0-9a-f]{{40}} \(a reference made from "
                    r"HEAD or from the working tree hides what the change costs\)",
                    None,
                ),
                (
                    "changed tree",
                    changed_tree,
                    rf"docs/record.json's full run measured {commit} with uncommitted changes, not "
                    r"a clean tree: its commit's sources are not what it measured",
                    None,
                ),
                (
                    "other flags",
                    other_flags,
                    r"reference_dfs in \S+ is built with other flags than comp_dfs \(compile "
                    r"'[^']* -fno-inline', link '[^']*'; comp_dfs: compile '[^']*', link",
                    None,
                ),
                (
                    "-O1 everywhere",
                    O1_everywhere,
                    r"\S+ is built with other flags than the committed full run \(docs/record.json\): "
                    r"every program and floor: compile adds -O1; its references are built with them "
                    r"too, so their counts cannot show what the flags cost",
                    None,
                ),
                (
                    "other link flags",
                    other_link,
                    r"reference_forest in \S+ is built with other flags than comp_forest \(compile "
                    r"'[^']*', link '[^']* LINKER:-z,lazy'; comp_forest: compile '[^']*', link",
                    None,
                ),
                (
                    "BIND_NOW dropped everywhere",
                    now_dropped,
                    r"\S+ is built with other flags than the committed full run \(docs/record.json\): "
                    r"every program and floor: link drops LINKER:-z,now; its references are built "
                    r"with them too",
                    None,
                ),
                (
                    "no valgrind",
                    no_valgrind,
                    r"valgrind not found: the check counts instructions with its cachegrind "
                    r"\(Debian: apt install valgrind\)",
                    dict(os.environ, PATH=only_git(tmp)),
                ),
            ]:
                with self.subTest(name), tempfile.TemporaryDirectory() as build_tmp:
                    folder = self.manifest(build_tmp, change)
                    p = bench("--regression", "--build", folder, env=env)
                    self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
                    self.assertEqual(p.stdout, "")
                    self.assertRegex(p.stderr, rf"^run.py: {refusal}")


class Counted(unittest.TestCase):
    """The counts the gate and the regression check read from cachegrind, against
    answers known from outside bench/instructions.py: an output file written by hand,
    read by its parser, and a program whose every instruction and data miss is
    counted by hand in its source, counted as the gate counts."""

    # An output file as valgrind 3.19's cachegrind writes one, every count in it
    # different: three functions in two files, and their summary.
    FIXTURE = os.path.join(HERE, "cachegrind.out")
    # The summary's counts, each the sum of its column's four lines, worked out by
    # hand: Ir 1000 + 200 + 17 + 30 = 1247; D1mr 20 + 4 + 1 + 5 = 30, D1mw 11 + 3 + 2
    # + 6 = 22; DLmr 7 + 2 + 1 + 3 = 13, DLmw 5 + 1 + 2 + 4 = 12. Any other column
    # read, or any other pair added, makes another figure (ILmr + DLmw 20, D1mr + DLmr
    # 43, I1mr + D1mw 32).
    READ = {"instructions": 1247, "D1 misses": 30 + 22, "LL misses": 13 + 12}
    # The program, x86-64 assembly, whose counts its comment works out, on its
    # "known:" line.
    KNOWN = os.path.join(HERE, "known_counts.s")

    def test_fixture(self):
        with open(self.FIXTURE) as f:
            text = f.read()
        cut = text[: text.index("summary:")]
        short = text.replace(" 22 12\n", " 22\n")
        # (name, the file, its cache simulated, the figures read or the error raised)
        for name, given, cached, want in [
            ("cache simulated", text, True, self.READ),
            ("instructions alone", text, False, {"instructions": self.READ["instructions"]}),
            # a run killed while its file was written: nothing to read, not a zero
            ("no summary", cut, True, ValueError),
            ("a count short", short, True, ValueError),
        ]:
            with self.subTest(name):
                if want is ValueError:
                    with self.assertRaises(ValueError):
                        instructions.parse(given)
                else:
                    self.assertEqual(instructions.figures(instructions.parse(given), cached), want)

    def test_known_program(self):
        with open(self.KNOWN) as f:
            known = re.search(r"^# known: (.*)$", f.read(), re.M)[1]
        want = {what: int(n) for what, n in (x.rsplit(" ", 1) for x in known.split(", "))}
        with tempfile.TemporaryDirectory() as tmp:
            program = os.path.join(tmp, "known_counts")
            build = [REAL.compiler, "-nostdlib", "-static", "-no-pie", "-o", program, self.KNOWN]
            c = subprocess.run(build, capture_output=True, text=True)
            self.assertEqual(c.returncode, 0, c.stdout + c.stderr)
            # it reads nothing; the guard of its run is set from the m its input names
            graph = os.path.join(tmp, "graph.txt")
            with open(graph, "w") as f:
                f.write("1 0\n")
            # counted twice, with and without the cache simulated; its answer is not
            # checked, as a floor's is not: it prints none, and only has to succeed
            programs = {"cached": [program], "uncached": [program]}
            got = instructions.count(programs, [("none", graph, None)], ["cached"], programs)
        self.assertEqual(got[("cached", "none")], want)
        self.assertEqual(got[("uncached", "none")], {"instructions": want["instructions"]})


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
