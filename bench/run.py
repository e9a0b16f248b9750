#!/usr/bin/env python3
"""Benchmarks the three counters against their floors, and against peers written
with the graph libraries a user would otherwise reach for.

    python3 bench/run.py [--build build/release] [--out build/bench] [--quick | --gate]

It needs a Release build with the benchmark's programs:
cmake --preset release && cmake --build --preset release --target bench.

Each input is timed in interleaved rounds: every round runs every program, floor
and peer once, in a new order, and each program's time is divided by its floor's
in the same round. comp_relabel and comp_forest are held to comp_baseline, which
only reads; comp_dfs to comp_dfs_floor, which reads and stores the lists as it
does. A figure is the median over the rounds, with the quartiles as its spread.
A second workload runs a script's loop, one call per small graph, for each
package's programs as shipped (the .deb's, linked with shared libraries, and the
tarball's, fully static) and for empty programs, each read against an empty static
process in the same rounds. Every run's answer is checked; a wrong one stops the
run before anything is written.

A full run writes benchmark.md, benchmark.csv, calls.csv, rounds.csv (every
round's time) and three plots into --out, and exits non-zero if a target is
missed. --quick runs tiny inputs so that CI can check that the script works; its
figures mean nothing, and it refuses to write into the repository's docs/.
--gate times a few large inputs against wide limits, writes nothing, and exits
non-zero if a program is grossly slower than its floor. docs/benchmarking.md says
how it measures.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import inputs
import measure
import report

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
DOCS = os.path.join(REPO, "docs")  # the committed results: a full run only
COUNTERS = ["comp_relabel", "comp_forest", "comp_dfs"]
FLOORS = ["comp_baseline", "comp_dfs_floor"]
FLOOR = {"comp_relabel": "comp_baseline", "comp_forest": "comp_baseline"}
FLOOR.update(comp_dfs="comp_dfs_floor", comp_dfs_floor="comp_baseline")
READING = "comp_baseline"
# The peers: (name, library, how to get it on Debian).
PEERS = [
    ("comp_bgl", "Boost Graph Library", "apt install libboost-graph-dev, configure again"),
    ("networkx", "networkx", "apt install python3-networkx"),
    ("igraph", "igraph", "apt install python3-igraph"),
]
PEER_SECONDS = 60  # a peer stops before a size whose run would take longer
PEER_BYTES = 4 << 30  # or use more memory
# What one call costs: the .deb's programs (the release build's), the tarball's
# (fully static) and the empty programs, each against the empty static process.
LINKED = list(report.LINKED)
CALL_FLOOR = {p: report.CALL_REFERENCE for p in LINKED + ["comp_bgl", "networkx", "igraph"]}

# Each mode: the inputs (family, m), rounds per input (fewer for the largest), and
# the call workload (graphs, rounds; graphs and rounds for the peers, whose calls
# take a tenth of a second and more).
MODES = {
    "full": dict(
        inputs=[(f, 10**k) for f in ["random", "forest-worst"] for k in range(3, 8)],
        rounds=lambda m: 9 if m >= 10**7 else 11,
        calls=(1000, 7, 20, 3),
        peers=True,
    ),
    "quick": dict(
        inputs=[("random", 100), ("random", 1000), ("forest-worst", 1000)],
        rounds=lambda m: 2,
        calls=(20, 2, 2, 1),
        peers=True,
    ),
    "gate": dict(inputs=[("random", 3 * 10**6)], rounds=lambda m: 11, calls=None, peers=False),
}

# The targets of a full run, and the gate's wider limits: (what, program, limit).
# "time" is the median ratio to the program's floor on the largest random input;
# "memory" the peak above comp_baseline's, in bytes per edge, there.
TARGETS = [
    ("time", "comp_relabel", 1.2),
    ("time", "comp_forest", 3.0),
    ("time", "comp_dfs", 1.15),
    ("memory", "comp_relabel", 0.1),
    ("memory", "comp_forest", 0.1),
    ("memory", "comp_dfs", 12.0),
]
GATE = [("time", "comp_relabel", 1.2), ("time", "comp_forest", 3.5), ("time", "comp_dfs", 1.3)]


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
    mode.add_argument("--gate", action="store_true", help="large inputs against wide limits")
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


def check_build(build):
    """Refuses a build whose times would measure something else than the methods."""
    cache = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if "=" in line and not line.startswith(("#", "//")):
                    key, value = line.rstrip("\n").split("=", 1)
                    cache[key.split(":")[0]] = value
    except OSError:
        fail(f"{build} is not a CMake build folder; build first (cmake --preset release)")
    kind = cache.get("CMAKE_BUILD_TYPE", "")
    sanitized = cache.get("COMP_SANITIZE", "OFF").upper() in ("ON", "1", "TRUE", "YES")
    sanitized |= "-fsanitize" in cache.get("CMAKE_CXX_FLAGS", "")
    if sanitized or kind not in ("Release", "RelWithDebInfo", "MinSizeRel"):
        what = "a sanitizer build" if sanitized else f"a {kind or 'plain'} build"
        fail(
            f"{build} is {what}: its times would measure the checks and the lack of "
            "optimisation, not the methods; use a Release build (cmake --preset release)"
        )
    return cache.get("CMAKE_CXX_COMPILER", "")


def find_programs(build, names):
    """{name: [path]} for the programs of the build; stops if one is missing."""
    out = {}
    for name in names:
        path = os.path.abspath(os.path.join(build, name))
        if not os.access(path, os.X_OK):
            path = os.path.abspath(os.path.join(build, "bench", name))
        if not os.access(path, os.X_OK):
            fail(f"{name} not found in {build}; build it (cmake --build {build} --target bench)")
        out[name] = [path]
    return out


def interpreter(module):
    """The first Python here that imports module: (path, "module X under PATH (Python Y)")."""
    seen = set()
    # Debian's own interpreter first: that is where apt puts python3-networkx and -igraph.
    for python in ["/usr/bin/python3", shutil.which("python3"), sys.executable]:
        if not python or os.path.realpath(python) in seen:
            continue
        seen.add(os.path.realpath(python))
        code = f"import sys, {module}; print({module}.__version__, sys.version.split()[0])"
        p = subprocess.run([python, "-c", code], capture_output=True, text=True)
        if p.returncode == 0:
            version, py = p.stdout.split()
            return python, f"{module} {version} under {python} (Python {py})"
    return None, None


def find_peers(build):
    """The peers that can run here: {name: command}, {name: version}, and a line for
    each one that cannot."""
    commands, versions, missing = {}, {}, []
    for name, library, install in PEERS:
        if name == "comp_bgl":
            path = os.path.abspath(os.path.join(build, "bench", name))
            if os.access(path, os.X_OK):
                commands[name] = [path]
                version = report.output([path, "--version"])
                versions[name] = f"{version}, built by the compiler above"
        else:
            python, version = interpreter(name)
            if python:
                commands[name] = [python, os.path.join(HERE, f"comp_{name}.py")]
                versions[name] = version
        if name not in commands:
            missing.append(f"{name} not run: {library} not found ({install})")
    return commands, versions, missing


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


def measure_inputs(mode, programs, peers, tmp, notes, progress):
    """Times every program, floor and peer on every input of the mode: a row each."""
    rows, last = [], {}  # last: peer -> its row at the largest m so far
    for family, m in mode["inputs"]:
        path = os.path.join(tmp, f"{family}-{m}.txt")
        answer = inputs.write_graph(path, inputs.N, m, inputs.FAMILIES[family](m))
        commands = dict(programs)
        for peer, command in list(peers.items()) if family == "random" else []:
            if peer in last and peer_too_big(peer, last[peer], m, notes, progress):
                del peers[peer]
            else:
                commands[peer] = command
        try:
            peaks = {
                p: measure.peak_kib(p, c, path, None if p in FLOORS else answer)
                for p, c in commands.items()
            }
            times = measure.time_input(commands, path, answer, FLOORS, mode["rounds"](m), seed=m)
        except measure.WrongAnswer as error:
            wrong_answer(error, family, m, path)
        os.remove(path)
        for p in commands:
            row = report.row(family, m, p, times, peaks, FLOOR.get(p, READING), READING)
            rows.append(row)
            if p in peers:
                last[p] = row
            progress(f"{family} m={m} {p}: {report.summary(row)}")
    return rows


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
    static process timed in the same rounds."""
    count, runs, peer_count, peer_runs = mode["calls"]
    graphs = inputs.small_graphs(tmp, count)
    reference = report.CALL_REFERENCE
    rows = []
    # the peers' rounds time the reference again, against them; only its first is reported
    for commands, chosen, rounds, shown in [
        ({p: programs[p] for p in LINKED}, graphs, runs, LINKED),
        ({**peers, reference: programs[reference]}, graphs[:peer_count], peer_runs, peers),
    ]:
        try:
            times = measure.time_calls(commands, chosen, report.EMPTY, rounds, seed=len(chosen))
        except measure.WrongAnswer as error:
            fail(
                f"wrong answer from {error.name} on a small graph: expected {error.want!r}, "
                f"got {error.got!r}; no results written"
            )
        for p in commands:
            if p in shown:
                row = report.call_row(p, times, CALL_FLOOR[p], len(chosen))
                rows.append(row)
                progress(f"calls {p}: {report.call_summary(row)}")
    return rows


def judge(rows, limits):
    """(what, program, figure, spread, limit, met) for each limit, read off the
    largest random input."""
    top = max(r["m"] for r in rows if r["input"] == "random")
    at = {r["program"]: r for r in rows if r["input"] == "random" and r["m"] == top}
    out = []
    for what, program, limit in limits:
        r = at[program]
        if what == "time":
            figure, spread = r["ratio"], (r["ratio_q1"], r["ratio_q3"])
        else:
            figure, spread = r["bytes_per_edge"], None
        out.append(
            dict(
                what=what,
                program=program,
                m=top,
                floor=r["floor"],
                figure=figure,
                spread=spread,
                limit=limit,
                met=figure <= limit,
            )
        )
    return out


def enforce(verdicts, failure):
    """Prints each verdict; stops with failure and the missed ones, if any."""
    for v in verdicts:
        print(report.verdict_line(v))
    missed = [report.verdict_line(v) for v in verdicts if not v["met"]]
    if missed:
        fail(f"{failure}: " + "; ".join(missed))


def main():
    args = parse_args()
    mode_name = "quick" if args.quick else "gate" if args.gate else "full"
    mode = MODES[mode_name]
    compiler = check_build(args.build)
    if not shutil.which("/usr/bin/time"):
        fail("/usr/bin/time not found: it reports peak memory (Debian: apt install time)")
    if mode_name != "gate" and not shutil.which("gnuplot"):
        fail("gnuplot not found: it draws the plots (Debian: apt install gnuplot-nox)")
    names = COUNTERS + FLOORS
    if mode["calls"]:
        names += [p for p in LINKED if p not in names]
    programs = find_programs(args.build, names)
    peers, peer_versions, notes = find_peers(args.build) if mode["peers"] else ({}, {}, [])
    for line in notes:
        print(f"run.py: {line}", flush=True)
    start, load_start = time.monotonic(), report.load()

    def progress(line):
        print(f"[{time.monotonic() - start:5.0f} s] {line}", flush=True)

    timed = {p: programs[p] for p in COUNTERS + FLOORS}
    calls = {p: c for p, c in programs.items() if p not in FLOORS}
    with tempfile.TemporaryDirectory(prefix="comp-bench-") as tmp:
        try:
            rows = measure_inputs(mode, timed, dict(peers), tmp, notes, progress)
            if mode["calls"]:
                call_rows = measure_calls(mode, calls, peers, tmp, progress)
        except measure.BadTime as error:
            fail(f"{error}; no results written")

    if mode_name == "gate":
        enforce(judge(rows, GATE), "gate failed")
        print("gate: every program within its limit")
        return

    verdicts = judge(rows, TARGETS) if mode_name == "full" else []
    info = report.machine(compiler, peer_versions, args.build, load_start)
    peer_names = [name for name, _, _ in PEERS if name in peer_versions]
    os.makedirs(args.out, exist_ok=True)  # only now: a wrong answer leaves nothing behind
    report.write_all(args.out, rows, call_rows, info, peer_names, notes, verdicts, mode_name)
    print(
        "wrote benchmark.md, benchmark.csv, calls.csv, rounds.csv, time.svg, ratio.svg, "
        f"memory.svg in {args.out}"
    )
    enforce(verdicts, "target missed")


if __name__ == "__main__":
    main()
