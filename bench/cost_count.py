"""The counted work's counting: each counting copy run on the benchmark's inputs as
m doubles and as n doubles, its @count line read (base/reader.py), the programs and
their floors timed beside it in interleaved rounds. bench/cost.py runs it."""

import os
import subprocess

from base import reader
from bench import inputs, measure
from bench.cost_judge import doubling, rules
from tools import manifest, methods


HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

PROGRAMS = methods.PROGRAMS
COUNT_FIELDS = list(dict.fromkeys(f for p in PROGRAMS for f in methods.rules(p).COUNTED))
READING = "comp_baseline"
FLOORS = methods.FLOORS  # programs.txt's, each held to reading alone but reading itself
FLOOR = dict(methods.FLOOR, **{f: READING for f in FLOORS if f != READING})
FAMILIES = list(inputs.FAMILIES)
NS = [2, 4, 8, 16, 32, 64, 127]
# m doubles from 10**3: a counting copy runs at nearly the program's speed, and the
# largest, 8192000 edges, costs comp_forest's about 5 s on forest-worst. n doubles at
# m = 10**6, where the program's time is far above a process's start.
MODES = {
    "full": dict(ms=[1000 * 2**k for k in range(14)], fixed_m=10**6, rounds=7),
    "quick": dict(ms=[1000, 2000, 4000], fixed_m=1000, rounds=2),
}


class Refused(Exception):
    """A counting copy that is missing, stale or miscounts: one line."""


def parse(program, text):
    """The counts that the counting copy of program printed on standard error:
    {field: int} with every one of COUNT_FIELDS, 0 where the method has none."""
    trace, _ = reader.parse(text)
    try:
        got = reader.counted(methods.rules(program).COUNTED, trace)
    except reader.Miscounted as e:
        raise Refused(f"{program}'s counting copy {e}")
    return {k: got.get(k, 0) for k in COUNT_FIELDS}


def steps(program, c):
    """A method's unit steps from its counts (<method>/rules.py)."""
    return methods.rules(program).steps(c)


def write_input(path, family, n, m):
    """Writes the family's input of m edges over n vertices: (answer line, the edge
    that made the last join of two components, 0 if none did)."""
    seen, last = inputs.Answer(n), [0]

    def edges():
        for e, (u, v) in enumerate(inputs.FAMILIES[family](m, n), 1):
            before = seen.count
            seen.add(u, v)
            if seen.count < before:
                last[0] = e
            yield u, v

    answer = inputs.write_graph(path, n, m, edges())
    return answer, last[0]


def count(command, program, path, answer, limit):
    """One run of the counting copy: its counts, checked against its answer. limit:
    its processor-time guard, (seconds, how set)."""
    with open(path, "rb") as stdin:
        try:
            p = manifest.run(command, limit[0], stdin=stdin, capture_output=True)
        except subprocess.TimeoutExpired:
            raise Refused(f"{program}'s counting copy did not end: {measure.WALL}") from None
    if manifest.tripped(p.returncode):
        raise Refused(f"{program}'s counting copy did not end: {measure.past_cpu(limit)}")
    if p.returncode != 0 or p.stdout.decode(errors="replace") != answer:
        raise Refused(
            f"{program}'s counting copy on {path}: status {p.returncode}, printed "
            f"{p.stdout[:80]!r}, expected {answer!r}"
        )
    return parse(program, p.stderr.decode(errors="replace"))


def series_sizes(mode, series):
    """The (n, m) of a series: m doubling at 127 vertices, or n doubling at a fixed m."""
    if series == "m":
        return [(inputs.N, m) for m in mode["ms"]]
    return [(n, mode["fixed_m"]) for n in NS]


def run_series(mode, series, family, counted, timed, tmp, progress):
    """Counts every method on each input of the series, and times the programs and
    their floors in interleaved rounds: a row per (program, input), each with its
    rounds and its floor's, and the floors' own rounds, [(floor, family, series, n, m,
    [seconds, one per round])]."""
    sizes = series_sizes(mode, series)
    files, rows = {}, []
    for n, m in sizes:
        path = os.path.join(tmp, f"cost-{family}-{n}-{m}.txt")
        answer, last = write_input(path, family, n, m)
        files[(n, m)] = (path, answer)
        limit = measure.guard(m)  # counting copies run near the programs' speed
        for program in PROGRAMS:
            c = count(counted[program], program, path, answer, limit)
            broken = [t for t, ok in rules(program, family, n, m, int(answer), c) if not ok]
            rows.append(
                dict(
                    series=series,
                    input=family,
                    n=n,
                    m=m,
                    program=program,
                    answer=int(answer),
                    last_join=last,
                    **c,
                    steps=steps(program, c),
                    broken="; ".join(broken),
                )
            )
        progress(f"counted {family} n={n} m={m}")
    # the rounds: every program and floor on every input of the series, in one order
    # shuffled anew each round, so that a slower spell of the machine falls on all
    commands = {(p, n, m): timed[p] for p in PROGRAMS + FLOORS for n, m in sizes}
    limits = {}
    measure.pin()
    for n, m in sizes:
        got = measure.limits(timed, m)
        limits.update({(p, n, m): got[p] for p in got})

    def work(key, command):
        path, answer = files[key[1:]]
        checked = None if key[0] in FLOORS else answer
        return measure.timed(key[0], command, path, checked, limits[key])

    try:
        times = measure.rounds(commands, work, mode["rounds"], seed=len(sizes))
    finally:
        for path, _ in files.values():
            os.remove(path)
    progress(f"timed {family}, {series} doubling, {mode['rounds']} rounds")
    for r in rows:
        r["round_s"] = times[(r["program"], r["n"], r["m"])]
        r["floor_round_s"] = times[(FLOOR[r["program"]], r["n"], r["m"])]
    floors = []
    for p in FLOORS:
        for n, m in sizes:
            floors.append((p, family, series, n, m, times[(p, n, m)]))
    return rows, floors


def programs(build):
    """The counting copies, {program: command}, and the real programs and floors to
    time, {name: command}, from the build's manifest; refuses them if stale."""
    try:
        found = manifest.load(build)
        counted = {p.variant_of: p for p in found.of_kind("counted")}
        missing = [p for p in PROGRAMS if p not in counted]
        if missing:
            raise Refused(
                f"the build in {build} has no counting copy of {', '.join(missing)}: "
                f"configure it again and build them (cmake -S {REPO} -B {build} && "
                f"cmake --build {build} --target bench)"
            )
        names = [counted[p].name for p in PROGRAMS] + PROGRAMS + FLOORS
        found.require_current(names, rebuild=f"cmake --build {build} --target all bench")
    except manifest.Refused as error:
        raise Refused(str(error)) from None
    timed = {p: [found.path(p)] for p in PROGRAMS + FLOORS}
    return {p: [counted[p].path] for p in PROGRAMS}, timed


def measure_all(mode_name, found, tmp, progress):
    """Every series of the mode, counted and timed: (rows, floor rounds). found: the
    programs, as programs() gives them."""
    mode = MODES[mode_name]
    counted, timed = found
    rows, floors = [], []
    for series in ["m", "n"]:
        for family in FAMILIES:
            got, f = run_series(mode, series, family, counted, timed, tmp, progress)
            rows += got
            floors += f
    return doubling(rows), floors
