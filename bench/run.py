#!/usr/bin/env python3
"""Benchmarks the three counters against their floors, and against peers written
with the graph libraries a user would otherwise reach for.

    python3 -m bench.run [--build build/release] [--out build/bench]
                         [--quick | --gate | --regression]

It needs a Release build with the benchmark's programs:
cmake --preset release && cmake --build --preset release-bench.

Each input is timed in interleaved rounds: every round runs every program, floor
and peer once, in a new order, and each program's time is divided by its floor's
in the same round. comp_relabel and comp_forest are held to comp_baseline, which
only reads; comp_dfs to comp_dfs_floor, which reads and stores the lists as it
does. A figure is the median over the rounds, with the quartiles as its spread.
A second workload runs a script's loop, one call per small graph, for each
package's programs as shipped (the .deb's, linked with shared libraries, and the
tarball's, fully static) and for empty programs, each read against an empty static
process in the same rounds. Every run's answer is checked, and every run is guarded
against a hang (bench/measure.py): its processor time capped by the input's size,
its wall time at half an hour; a wrong answer or a run past a guard stops the run
before anything is written. The script refuses, before
it times anything, a build that its manifest (manifest.json) shows unoptimised or
sanitized, or with a program older than its sources or its flags.

The targets are judged on the largest random input, time and peak memory, and on
the largest forest-worst input, peak memory, each by the quartiles of its rounds:
met when both lie at or below the limit, missed when both lie above, and otherwise
inconclusive, which takes more rounds, pooled with the first. A memory target still
inconclusive after the last fails; a time target is then unsettled: the machine's
load spread its rounds across the limit. The record keeps it with its spread, the
documents say so, and the run still succeeds.

A full run writes record.json into --out, every round's time and peak and every
count, each program's and floor's counted instructions on the regression check's
inputs (bench/instructions.py, where valgrind is found), the machine, the commit and
the verdicts, and renders from it (bench/render.py,
which renders it again byte for byte) benchmark.md, benchmark.csv, calls.csv,
rounds.csv (every round's time) and three plots, and then exits non-zero if a target
is missed. It also counts each method's unit steps with the build's counting copies
(bench/cost.py), as m and n double: cost.csv, cost-rounds.csv, cost.svg, and the
last section of benchmark.md. --quick runs tiny inputs so that CI can check that
the script works; its figures mean nothing, and it refuses to write into the repository's docs/.
--gate judges each method against its floor on counted work, which no load on the
machine moves: its instructions (and comp_dfs's simulated cache misses) counted with
valgrind's cachegrind on 10**4 edges of both families (bench/instructions.py), and
its peak memory natively on 10**6 edges of both; it writes nothing, and exits
non-zero naming each program not within its limits.

--regression (bench/regression.py) counts each shipped program and floor against its
reference build, the same source at the commit that docs/record.json's full run
measured (built by the target bench), on 10**6 edges of both families: one that
counts more than 1 % more instructions than its reference fails, one that counts
1 % fewer is reported. It refuses references that are not that commit's sources and
programs built with other flags than that run's. A deliberate change of speed moves
the reference by committing a new full run. docs/benchmarking.md says how it counts.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

# Run as python3 bench/run.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import (
    builds,
    calls,
    cost,
    inputs,
    instructions,
    judge,
    machine,
    measure,
    record,
    regression,
    render,
    report,
)
from tools import manifest, methods


HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

DOCS = os.path.join(REPO, "docs")  # the committed results: a full run only
COUNTERS = methods.PROGRAMS  # programs.txt
# TWIN is a second build of comp_baseline: its ratio to it, taken in the same rounds,
# is the noise of every ratio on that input. The gate, which judges, leaves it out.
TWIN = "comp_baseline_twin"
READING = "comp_baseline"
# The floors of programs.txt, each held to reading alone but reading itself.
FLOORS = methods.FLOORS + [TWIN]
FLOOR = dict(methods.FLOOR, **{f: READING for f in FLOORS if f != READING})
# comp_forest's peer, timed as the programs are, on both inputs: Boost's
# disjoint_sets, a forest that links by rank and compresses its paths, where
# comp_forest does neither; built where Boost's headers are.
SETS = "comp_bgl_sets"
FLOOR[SETS] = READING
PEER_SECONDS = 60  # a peer stops before a size whose run would take longer
PEER_BYTES = 4 << 30  # or use more memory
# What one call costs: the .deb's programs (the release build's), the tarball's
# (fully static) and the empty programs, each against the empty static process.
LINKED = list(calls.LINKED)
CALL_FLOOR = {p: calls.CALL_REFERENCE for p in LINKED + ["comp_bgl", "networkx", "igraph"]}

# Each mode: the inputs (family, m), rounds per input (fewer for the largest), runs
# per program in a round (the fastest counts: see measure.rounds), peak memory runs
# per input, and the call workload (graphs, rounds; graphs and rounds
# for the peers, whose calls take a tenth of a second and more). A verdict that the
# spread leaves open takes more rounds (and peak runs) of the judged input, pooled
# with the earlier ones, up to "more" times.
MODES = {
    "full": dict(
        inputs=[(f, 10**k) for f in inputs.FAMILIES for k in range(3, 8)],
        rounds=lambda family, m: 9 if m >= 10**7 else 11,
        repeats=1,
        peaks=3,
        more=2,
        calls=(1000, 7, 20, 3),
        peers=True,
        counts_m=regression.M,  # the counted work, on the regression check's inputs
    ),
    "quick": dict(
        inputs=[(inputs.RANDOM, 100), (inputs.RANDOM, 1000), (inputs.FOREST_WORST, 1000)],
        rounds=lambda family, m: 2,
        repeats=1,
        peaks=1,
        more=0,
        calls=(20, 2, 2, 1),
        peers=True,
        counts_m=1000,
    ),
    # the gate's memory runs; its counts are taken on GATE_COUNT_M edges
    "gate": dict(
        inputs=[(f, 10**6) for f in inputs.FAMILIES],
        rounds=None,
        repeats=1,
        peaks=3,
        more=2,
        calls=None,
        peers=False,
    ),
}
# A peer is stopped before a size whose run would take PEER_SECONDS; its runs are
# guarded by a processor time of their own, not by the input's size: a Python peer
# takes a hundred times comp_baseline's time and more.
PEER_LIMIT = 3 * PEER_SECONDS

# The targets of a full run, and the gate's limits: (what, program, limit[, inputs]),
# each judged on the largest input of each family it names: "time" on random by
# default, "memory", which can grow with m whatever the order of the edges, on every
# family. "time" is the ratio to the program's floor, taken in each round; "memory"
# the peak above comp_baseline's, in bytes per edge, in each peak run. A limit is met
# when the whole interquartile range of the rounds lies at or below it, and missed
# when all of it lies above (bench/judge.py). The limits are in each method's folder
# (method.json); the figures they were set from, here.
# comp_dfs keeps two ints an edge and the lists' spare capacity, 8 to 11 bytes an
# edge here on random edges; keeping every edge once more passes 17. On forest-worst
# all 2 m entries go to one list, which doubles as it grows and holds both copies
# while it moves: 13.4 bytes an edge at m = 10**7, 8.3 at 10**6; 16 is what doubling
# can cost. The others keep no edge: a page more or less is 0.004 bytes an edge at
# m = 10**6.
# Each <method>/method.json's, the time limits first.
TARGETS = sorted(methods.limits("targets", lambda what: None), key=lambda x: x[0] != "time")
# The gate's, in each method's folder. Its time limits are counts (bench/instructions.py): each method's
# instructions over its floor's, counted on GATE_COUNT_M edges of both families, and
# for comp_dfs, whose cost is its lists' traffic, the simulated cache misses too.
# Counts are exact, so the limits are set from the methods' own counts with room for
# a change that stays within the method; at 10**4 edges: comp_relabel 1.023x
# comp_baseline (random) and 1.025x (forest-worst), comp_forest 1.187x and 2.352x (its
# worst case, 2(n - 1) links an edge), comp_dfs 1.023x and 1.028x comp_dfs_floor,
# its D1 misses 1.074x and 1.071x, its LL misses 1.004x. comp_relabel rescanning
# every edge counts 1.38x and 1.42x; comp_dfs copying its lists 2.0x and 120x. Counted
# on 10**4 edges, where a program that is quadratic in m still ends under valgrind
# in seconds (the list-copying comp_dfs: 1.18 * 10**9 instructions on forest-worst);
# the start-up is a sixth of a run there (1,847,769 instructions), which pulls every
# ratio towards 1, the limits with it. A ratio is over the floor's count, which the build's
# linking moves: the fully static build reads for 7,554,360 instructions on
# forest-worst where the release build takes 9,412,341, so comp_forest's same
# 12.7 million instructions of walks count 2.684x there; 3.0x holds both, and a forest
# that walked twice as far counts 3.7x and 4.4x.
# Memory is judged as before, in native runs on 10**6 edges of both families, for the
# programs whose counts are met (a program that fails them may not end natively):
# wider than a full run's for the flat memory, where the allocator's arenas count more
# against fewer edges (peaks of comp_relabel and comp_forest lay up to 0.13 bytes an
# edge above comp_baseline's here); on forest-worst a comp_forest that kept its loop
# edges would hold 4 bytes an edge. comp_dfs held 8.4 to 9.0 bytes an edge on both,
# the lists' spare capacity being fixed at a fixed m: 10 leaves a byte, where 12 let
# a tenth more per edge pass.
GATE_COUNT_M = 10**4
BOTH = list(inputs.FAMILIES)  # every family
# Each <method>/method.json's "gate": its counts on both families unless it names them,
# its memory on every family.
_GATE = methods.limits("gate", lambda what: None if what == "memory" else BOTH)
GATE_COUNTS = [x for x in _GATE if x[0] != "memory"]
GATE = [x for x in _GATE if x[0] == "memory"]


# The regression check (bench/regression.py): each shipped program and each floor
# against its own reference build, counted.
REFERENCE = regression.REFERENCE
REGRESSED = regression.REGRESSED


# --help: the whole text above but the usage line, which argparse writes itself.
DESCRIPTION = "\n\n".join(p for p in __doc__.strip().split("\n\n") if not p.startswith("    "))


class Formatter(argparse.RawDescriptionHelpFormatter, argparse.ArgumentDefaultsHelpFormatter):
    """The description as written, and each option's default but a flag's."""

    def _get_help_string(self, action):
        if isinstance(action, argparse._StoreTrueAction):
            return action.help
        return super()._get_help_string(action)


def parse_args():
    parser = argparse.ArgumentParser(
        prog="run.py", description=DESCRIPTION, formatter_class=Formatter
    )
    parser.add_argument(
        "--build",
        default=os.path.join(REPO, "build", "release"),
        help="the Release build folder, with the target bench built",
    )
    parser.add_argument(
        "--out",
        default=os.path.join(REPO, "build", "bench"),
        help="folder for the results and plots; the committed ones are in docs",
    )
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--quick", action="store_true", help="tiny inputs, to check the script")
    mode.add_argument(
        "--gate",
        action="store_true",
        help="each method against its floor, counted, and its memory, against the gate's limits",
    )
    mode.add_argument(
        "--regression",
        action="store_true",
        help="each program and floor against its reference build, counted, within 1 %%",
    )
    args = parser.parse_args()
    out = os.path.realpath(args.out)
    if args.quick and (out + os.sep).startswith(os.path.realpath(DOCS) + os.sep):
        parser.error(
            f"--quick does not write into {DOCS}: its figures mean nothing, and they would "
            "replace the committed results; give another --out"
        )
    return args


def fail(message):
    sys.exit(f"run.py: {message}")


def check(build, names, judged):
    """Stops the run, before anything is timed, on a build that builds.check refuses."""
    try:
        builds.check(build, names, judged)
    except manifest.Refused as error:
        fail(error)


def wrong_answer(error, name, m, path):
    """Stops the run before anything is written, and keeps the input that showed it."""
    fd, kept = tempfile.mkstemp(prefix=f"comp-bench-{name}-{m}-", suffix=".txt")
    os.close(fd)
    shutil.copy(path, kept)
    with open(kept) as f:
        text = f.read(201)
    shown = f"input {text!r}" if len(text) <= 200 else "input too long to show"
    fail(
        f"wrong answer from {error.name} on {name} m={m}: expected {error.want!r}, got "
        f"{error.got!r} (status {error.status}); {shown}, kept in {kept}; no results written"
    )


def timed_out(error, where):
    """Stops the run before anything is written: a program ran past a guard."""
    fail(f"{error.name} on {where} did not end: {error.why}; killed it; no results written")


def measure_inputs(mode, programs, peers, tmp, notes, progress, limits):
    """Times every program, floor and peer on every input of the mode: a row each,
    the verdicts on limits, judged on the largest input of each family (time on
    random only), and each input's rounds and peak runs as the record keeps them."""
    rows, verdicts, last = [], [], {}  # last: peer -> its row at the largest m so far
    measured = []
    # time on the largest random input; memory, which can grow with m, on the largest
    # of each family
    largest = {}
    for family, m in mode["inputs"]:
        largest[family] = max(m, largest.get(family, 0))
    for family, m in mode["inputs"]:
        path = os.path.join(tmp, f"{family}-{m}.txt")
        answer = inputs.write_graph(path, inputs.N, m, inputs.FAMILIES[family](m))
        commands = dict(programs)
        for peer, command in list(peers.items()) if family == inputs.RANDOM else []:
            if peer in last and peer_too_big(peer, last[peer], m, notes, progress):
                del peers[peer]
            else:
                commands[peer] = command
        own = {p: c for p, c in commands.items() if p not in peers}
        measure.pin()
        try:
            peer_limits = {p: PEER_LIMIT for p in peers}
            limit = measure.limits(commands, m, peer_limits)
            run = (path, answer, FLOORS)
            peaks = measure.peak_input(own, *run, mode["peaks"], m, limit)
            peer_commands = {p: c for p, c in commands.items() if p in peers}
            peaks.update(measure.peak_input(peer_commands, *run, 1, m, limit))
            count, repeats = mode["rounds"](family, m), mode["repeats"]
            times = measure.time_input(commands, *run, count, m, limit, repeats)
            chosen = [x[:3] for x in limits if family in judged_on(x)]
            if chosen and m == largest[family]:
                where = (family, m)
                verdicts += settle(mode, chosen, own, run, where, limit, times, peaks, progress)
        except measure.WrongAnswer as error:
            wrong_answer(error, family, m, path)
        except measure.Timeout as error:
            timed_out(error, f"{family} m={m}")
        os.remove(path)
        medians = {p: statistics.median(k) for p, k in peaks.items()}
        floors = [[p, FLOOR.get(p, READING)] for p in commands]
        measured.append(dict(input=family, m=m, programs=floors, times=times, peaks=peaks))
        for p in commands:
            row = report.row(family, m, p, times, medians, FLOOR.get(p, READING), READING)
            rows.append(row)
            if p in peers:
                last[p] = row
            progress(f"{family} m={m} {p}: {report.summary(row)}")
    return rows, verdicts, measured


def judged_on(limit):
    """The families whose largest input a limit is judged on."""
    if len(limit) > 3:
        return limit[3]
    return [inputs.RANDOM] if limit[0] == "time" else list(inputs.FAMILIES)


def settle(mode, limits, commands, run, where, limit, times, peaks, progress):
    """The verdicts on the input run = (path, answer, floors), where = (family, m),
    taking more rounds of every program and floor while the spread leaves one open, up
    to the mode's "more" times: each time as many rounds as the first, pooled with
    them."""
    family, m = where

    def judged():
        return judge.judge(times, peaks, family, m, limits, FLOOR, READING)

    def extend(open_, more):
        seed = m + more + 1  # other orders than the first rounds'
        if "time" in open_:
            extra = measure.time_input(
                commands, *run, mode["rounds"](family, m), seed, limit, mode["repeats"]
            )
            for p in extra:
                times[p] += extra[p]
        if "memory" in open_:
            extra = measure.peak_input(commands, *run, mode["peaks"], seed, limit)
            for p in extra:
                peaks[p] += extra[p]

    return judge.settle(judged, extend, mode["more"], progress)


def peer_too_big(peer, row, m, notes, progress):
    """Would a run of the peer at m pass a bound? Judged from its row at a smaller m."""
    scale = m / row["m"]
    guess_s, guess_bytes = row["median_s"] * scale, row["peak_kib"] * 1024 * scale
    if guess_s <= PEER_SECONDS and guess_bytes <= PEER_BYTES:
        return False
    line = (
        f"{peer} stopped after m = {row['m']}: at m = {m} a run would take about "
        f"{guess_s:.0f} s and {guess_bytes / 2**30:.1f} GiB, past the bound of "
        f"{PEER_SECONDS} s or {PEER_BYTES >> 30} GiB"
    )
    notes.append(line)
    progress(line)
    return True


def measure_calls(mode, programs, peers, tmp, progress):
    """The script's loop over many small graphs, for each package's programs and the
    empty ones and, on fewer graphs, for the peers: a row each, against the empty
    static process timed in the same rounds, and each group's rounds as the record
    keeps them."""
    count, runs, peer_count, peer_runs = mode["calls"]
    graphs = inputs.small_graphs(tmp, count)
    reference = calls.CALL_REFERENCE
    rows, peer_limits, groups = [], {p: PEER_LIMIT for p in peers}, []
    # the peers' rounds time the reference again, against them; only its first is reported
    for commands, chosen, rounds, shown in [
        ({p: programs[p] for p in LINKED}, graphs, runs, LINKED),
        ({**peers, reference: programs[reference]}, graphs[:peer_count], peer_runs, peers),
    ]:
        try:
            limit = measure.limits(commands, 400, peer_limits)
            times = measure.time_calls(commands, chosen, calls.EMPTY, rounds, len(chosen), limit)
        except measure.WrongAnswer as error:
            fail(
                f"wrong answer from {error.name} on a small graph: expected {error.want!r}, "
                f"got {error.got!r}; no results written"
            )
        except measure.Timeout as error:
            timed_out(error, "a small graph")
        shown_here = [p for p in commands if p in shown]
        floor = CALL_FLOOR[shown_here[0]] if shown_here else reference
        groups.append(dict(graphs=len(chosen), floor=floor, shown=shown_here, times=times))
        for p in commands:
            if p in shown:
                row = calls.row(p, times, CALL_FLOOR[p], len(chosen))
                rows.append(row)
                progress(f"calls {p}: {calls.summary(row)}")
    return rows, groups


def enforce(verdicts, failure, hint=""):
    """Prints each verdict; stops with failure and the ones not met, if any: missed,
    or still inconclusive after the last rounds, and the hint."""
    for v in verdicts:
        print(judge.verdict_line(v))
    failed = judge.failed(verdicts)
    if failed:
        fail(f"{failure}: " + "; ".join(failed) + hint)


def gate(mode, build):
    """Each method against its floor: counted, then peak memory natively for the
    programs whose counts are met; stops naming each verdict not met."""
    names = COUNTERS + methods.FLOORS
    check(build, names, judged=True)
    if not shutil.which("/usr/bin/time"):
        fail("/usr/bin/time not found: it reports peak memory (Debian: apt install time)")
    programs = {name: [build.path(name)] for name in names}
    start = time.monotonic()

    def progress(line):
        print(f"[{time.monotonic() - start:5.0f} s] {line}", flush=True)

    m, verdicts = GATE_COUNT_M, []
    with tempfile.TemporaryDirectory(prefix="comp-bench-") as tmp:
        chosen = inputs.write_families(tmp, BOTH, m)
        progress(f"counting {len(names)} programs on {', '.join(BOTH)} m = {m}")
        try:
            counts = instructions.count(programs, chosen, regression.CACHED, FLOORS)
        except instructions.Missing as error:
            fail(error)
        except measure.WrongAnswer as error:
            fail(
                f"wrong answer from {error.name} on a counted run of m = {m}: expected "
                f"{error.want!r}, got {error.got!r} (status {error.status}); nothing judged"
            )
        except measure.Timeout as error:
            timed_out(error, f"a counted run of m = {m}")
        verdicts += judge.judge_counts(counts, GATE_COUNTS, FLOOR, m)
        missed = {v["program"] for v in verdicts if not v["met"]}
        for family, m in mode["inputs"]:
            path = os.path.join(tmp, f"{family}-{m}.txt")
            answer = inputs.write_graph(path, inputs.N, m, inputs.FAMILIES[family](m))
            measure.pin()
            own = {p: c for p, c in programs.items() if p not in missed}
            limits = [x for x in GATE if x[1] in own]
            run = (path, answer, FLOORS)
            try:
                limit = measure.limits(own, m)
                peaks = measure.peak_input(own, *run, mode["peaks"], m, limit)
                verdicts += settle(mode, limits, own, run, (family, m), limit, {}, peaks, progress)
            except measure.WrongAnswer as error:
                wrong_answer(error, family, m, path)
            except measure.Timeout as error:
                timed_out(error, f"{family} m={m}")
            os.remove(path)
    for p in sorted(missed):
        progress(f"{p}: its peak memory not taken, its counts failed")
    enforce(verdicts, "gate failed")
    print(f"gate: every program within its limits ({time.monotonic() - start:.0f} s)")


def main():
    args = parse_args()
    try:
        build = manifest.load(args.build)
    except manifest.Refused as error:
        fail(error)
    if args.regression:
        return regression.main(build)
    if args.gate:
        return gate(MODES["gate"], build)
    mode_name = "quick" if args.quick else "full"
    mode = MODES[mode_name]
    names = COUNTERS + FLOORS
    if mode["calls"]:
        names += [p for p in LINKED if p not in names]
    if mode["peers"] and "comp_bgl" in build.programs:
        names.append("comp_bgl")  # every program the run starts is checked, the peer too
    if mode["peers"] and SETS in build.programs:
        names.append(SETS)
    check(build, names, judged=mode_name != "quick")
    if not shutil.which("/usr/bin/time"):
        fail("/usr/bin/time not found: it reports peak memory (Debian: apt install time)")
    if not shutil.which("gnuplot"):
        fail("gnuplot not found: it draws the plots (Debian: apt install gnuplot-nox)")
    programs = {name: [build.path(name)] for name in names if name != "comp_bgl"}
    try:
        counted = cost.programs(args.build)
    except cost.Refused as error:
        fail(str(error))
    peers, peer_versions, notes = builds.find_peers(build) if mode["peers"] else ({}, {}, [])
    for line in notes:
        print(f"run.py: {line}", flush=True)
    start, load_start = time.monotonic(), machine.load()
    # the tree measured is the tree at the start: a commit or an edit made while the
    # run goes on marks it unclean, for its sources are then not what was timed
    tree_start = machine.tree(build.source_dir)

    def progress(line):
        print(f"[{time.monotonic() - start:5.0f} s] {line}", flush=True)

    timed = {p: programs[p] for p in COUNTERS + FLOORS}
    if SETS in programs:
        timed[SETS] = programs[SETS]
    called = {p: c for p, c in programs.items() if p not in FLOORS}
    with tempfile.TemporaryDirectory(prefix="comp-bench-") as tmp:
        try:
            limits = TARGETS if mode_name == "full" else []
            got = measure_inputs(mode, timed, dict(peers), tmp, notes, progress, limits)
            rows, verdicts, measured = got
            if mode["calls"]:
                call_rows, call_groups = measure_calls(mode, called, peers, tmp, progress)
            counts = count_work(mode, programs, tmp, progress)
            if counted:
                cost_start = time.monotonic()
                cost_rows = cost.measure_all(mode_name, counted, tmp, progress)
                cost_s = time.monotonic() - cost_start
        except measure.BadTime as error:
            fail(f"{error}; no results written")
        except cost.Refused as error:
            fail(f"{error}; no results written")
        except measure.WrongAnswer as error:
            fail(f"wrong answer from {error.name} counting the cost; no results written")
        except measure.Timeout as error:
            timed_out(error, "an input of the cost's")

    info = machine.machine(names, peer_versions, args.build, load_start)
    peer_names = [name for name, _, _ in builds.PEERS if name in peer_versions]
    head, changed = tree_start
    end_head, end_changed = machine.tree(build.source_dir)
    if end_head != head:
        changed = changed + [f"HEAD, {end_head} at the end"]
    changed = changed + [f for f in end_changed if f not in changed]
    info["commit"] = machine.commit_text(head, changed)
    rec = dict(
        format=record.FORMAT,
        commit=head,
        clean=head != "?" and not changed,
        changed=changed,
        flags={
            n: dict(compile=build.program(n).compile, link=build.program(n).link) for n in names
        },
        machine=[[k, str(v)] for k, v in info.items()],
        peer_versions=[[k, v] for k, v in peer_versions.items()],
        peers=peer_names,
        mode=mode_name,
        notes=notes,
        inputs=measured,
        calls=call_groups,
        verdicts=verdicts,
        cost=dict(rows=[stored(r) for r in cost_rows[0]], floors=cost_rows[1]),
        # how long the run took, from its first timed run on, and its counted work
        seconds=dict(total=time.monotonic() - start, cost=cost_s),
    )
    if counts:
        rec["counts"] = counts
    os.makedirs(args.out, exist_ok=True)  # only now: a wrong answer leaves nothing behind
    path = os.path.join(args.out, "record.json")
    record.write(path, rec)
    # rendered from the record as read back: what the run writes is what render.py
    # makes of the committed record, to the last byte
    render.render(record.load(path), args.out)
    print(f"wrote record.json and, rendered from it, {', '.join(render.DOCUMENTS)} in {args.out}")
    enforce(verdicts, "target not met")


def count_work(mode, programs, tmp, progress):
    """The instructions of each program and floor, and the simulated cache misses of
    those whose cost is their traffic, counted as the regression check counts them,
    on counts_m edges of its families: {m, rows: [{program, floor, input, counts}]},
    or None where valgrind is not found (said so)."""
    m = mode["counts_m"]
    chosen = inputs.write_families(tmp, regression.FAMILIES, m, prefix="counted-")
    names = regression.REGRESSED
    progress(f"counting {len(names)} programs on {', '.join(regression.FAMILIES)} m = {m}")
    try:
        got = instructions.count(
            {p: programs[p] for p in names}, chosen, regression.CACHED, methods.FLOORS
        )
    except instructions.Missing as error:
        progress(f"counted work not recorded: {error}")
        return None
    for _, path, _ in chosen:
        os.remove(path)
    rows = [
        dict(program=p, floor=FLOOR.get(p), input=family, counts=got[(p, family)])
        for family in regression.FAMILIES
        for p in names
    ]
    return dict(m=m, rows=rows)


def stored(row):
    """A cost row as the record keeps it: its counts and rounds, not the doubling
    ratios, which render.py works out from them again."""
    return {k: v for k, v in row.items() if k not in ("steps_x2", "time_x2", "floor_x2")}


if __name__ == "__main__":
    main()
