#!/usr/bin/env python3
"""Each method's work, counted, beside its time.

The counting copies of the programs (counted_relabel, counted_forest, counted_dfs,
kind "counted" in the build's manifest) run the method as the program does and,
at exit, print its unit steps on standard error, one line:

    counted_relabel  @count edges E joins J slots S reads R
    counted_forest   @count edges E joins J links L looks K
    counted_dfs      @count edges E appends A looks K searches S

A method's steps are what its cost formula counts: comp_relabel's slots looked at
by its scans and its two table reads an edge; comp_forest's tests of p[w], one for
each link its walks follow and one at each root; comp_dfs's appends and the list
entries its searches look at. They are exact, on any machine: this module runs
the copies on the benchmark's inputs as m doubles (127 vertices) and as n doubles
at a fixed m, checks each count against its method's rule, and says in words,
from the counts, which formula they follow and where they depart from its growth.
Beside them it times the real programs and their floors on the same inputs in
interleaved rounds, for the doubling ratios of their times: where a program's time
grows as its floor's, it is reading; where it grows as its steps, its method.

    python3 bench/cost.py [--build build/release] [--out build/cost] [--quick]
    python3 bench/cost.py --cells docs/cost.csv     # the README's cost cells

bench/run.py runs it in a full run and in --quick, and writes its section into
benchmark.md; alone, it writes cost.md, cost.csv, cost-rounds.csv and cost.svg.
"""

import argparse
import csv
import os
import subprocess
import sys
import tempfile

import inputs
import measure
from judge import spread

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tools"))
import manifest  # noqa: E402
import methods  # noqa: E402
import reader  # noqa: E402

PROGRAMS = methods.PROGRAMS
COUNT_FIELDS = list(dict.fromkeys(f for p in PROGRAMS for f in methods.rules(p).COUNTED))
FLOOR = dict(methods.FLOOR, comp_dfs_floor="comp_baseline")
FLOORS = ["comp_baseline", "comp_dfs_floor"]
FAMILIES = ["random", "forest-worst"]
NS = [2, 4, 8, 16, 32, 64, 127]
# m doubles from 10**3: a counting copy runs at nearly the program's speed, and the
# largest, 8192000 edges, costs comp_forest's about 5 s on forest-worst. n doubles at
# m = 10**6, where the program's time is far above a process's start.
MODES = {
    "full": dict(ms=[1000 * 2**k for k in range(14)], fixed_m=10**6, rounds=7),
    "quick": dict(ms=[1000, 2000, 4000], fixed_m=1000, rounds=2),
}
NEAR = 0.01  # a doubling ratio within 1 % of 2 is taken as linear growth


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


def rules(program, family, n, m, answer, c):
    """The rules that the counts of one run must follow exactly, [(text, holds)]: its
    method's cost rule (<method>/rules.py), whatever the input, and on forest-worst
    the links that the chain's shape gives."""
    joins = n - 1 - answer if n else 0  # components less one per edge that joined two
    links = None
    if program == "comp_forest" and family == "forest-worst" and m >= n - 1:
        # the chain's edges each join two roots; every loop walks n - 1 links twice
        links = ("links = 2(n - 1)(m - n + 1)", 2 * (n - 1) * (m - n + 1))
    cost = methods.rules(program).cost(n, m, joins, c, links)
    return [(text, c[word] == want) for text, word, want in cost]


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
    """One run of the counting copy: its counts, checked against its answer."""
    with open(path, "rb") as stdin:
        try:
            p = subprocess.run(command, stdin=stdin, capture_output=True, timeout=limit)
        except subprocess.TimeoutExpired:
            raise Refused(f"{program}'s counting copy did not end within {limit:.0f} s") from None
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
        limit = measure.bound(m) * 5  # counting copies run near the programs' speed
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
        got = measure.limits(timed, FLOOR, files[(n, m)][0], m)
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


def doubling(rows):
    """Adds to each row the ratios to the next row of its series, program and input:
    steps_x2 (exact), and time_x2 and floor_x2, the ratio of times taken within each
    round, as (median, q1, q3). The last row of a series has None."""
    groups = {}
    for r in rows:
        groups.setdefault((r["series"], r["input"], r["program"]), []).append(r)
    for group in groups.values():
        group.sort(key=lambda r: (r["n"], r["m"]))
        for r, after in zip(group, group[1:] + [None]):
            if after is None:
                r["steps_x2"] = r["time_x2"] = r["floor_x2"] = None
                continue
            r["steps_x2"] = after["steps"] / r["steps"] if r["steps"] else None
            for name, k in [("time_x2", "round_s"), ("floor_x2", "floor_round_s")]:
                if r.get(k) and after.get(k):
                    r[name] = spread([b / a for a, b in zip(r[k], after[k])])
                else:
                    r[name] = None
    return rows


def per_edge(r):
    return r["steps"] / r["m"] if r["m"] else 0.0


def fmt(x, digits=3):
    return f"{x:.{digits}f}"


def ratios_text(values):
    """ "1.112 to 2.000", or "2.000" where every value rounds the same."""
    low, high = fmt(min(values)), fmt(max(values))
    return low if low == high else f"{low} to {high}"


def linear_from(group):
    """The first m from which every doubling ratio of steps is 2 within NEAR, or None."""
    found = None
    for r in reversed([r for r in group if r["steps_x2"] is not None]):
        if abs(r["steps_x2"] - 2) > 2 * NEAR:
            break
        found = r["m"]
    return found


def words(program, family, series, group):
    """What the counts of one program on one input's series say, in sentences written
    from them: the rules they follow or break, the formula they follow, and where
    their growth departs from it. group: the series' rows, smallest first."""
    if not group:
        return []
    name = f"`{program}`"
    first, last = group[0], group[-1]
    broken = [r for r in group if r["broken"]]
    checked = sorted({t for r in group for t, _ in rules(program, family, r["n"], r["m"], 0, r)})
    out = []
    if broken:
        out.append(
            f"{name} departs from its rules on {len(broken)} of {len(group)} inputs: "
            + "; ".join(f"n = {r['n']}, m = {r['m']}: not {r['broken']}" for r in broken)
            + "."
        )
    else:
        kept = [t for t in checked if t != "edges = m"]
        out.append(f"{name} follows {', '.join(kept)} exactly on all {len(group)} inputs counted.")
    x2 = [r["steps_x2"] for r in group if r["steps_x2"] is not None]
    size = "m" if series == "m" else "n"
    span = (
        f"steps per edge go from {fmt(per_edge(first))} at {size} = {first[size]} to "
        f"{fmt(per_edge(last))} at {size} = {last[size]}"
    )
    if program == "comp_relabel":
        joins = sorted({r["joins"] for r in group})
        scans = f"{joins[0]}" if len(joins) == 1 else f"{joins[0]} to {joins[-1]}"
        out.append(
            f"Steps = n x joins + 2m: {scans} joins, at most n - 1, each a scan of n slots, "
            "and every edge 2 reads."
        )
        if series == "m":
            lasts = sorted({r["last_join"] for r in group})
            by = f"edge {lasts[-1]}" if len(lasts) == 1 else f"edges {lasts[0]} to {lasts[-1]}"
            linear = linear_from(group)
            out.append(
                f"Each input's last join is at {by} (by the input's own union-find), "
                f"so the n x joins = {first['slots']} slots are paid once and the rest is reads: "
                f"{span}, toward 2, and steps(2m)/steps(m) goes {ratios_text(x2)}"
                + (
                    f", 2 within {NEAR:.0%} only from m = {linear} on: the O(n^2 + m) bound's n^2 "
                    "is paid at the start, not spread over the edges."
                    if linear
                    else ", never within 1 % of 2 here: the scans outweigh the reads."
                )
            )
        else:
            slots = [b["slots"] / a["slots"] for a, b in zip(group, group[1:]) if a["slots"]]
            share = 100 * last["slots"] / last["steps"]
            out.append(
                f"As n doubles at m = {first['m']}, the slots grow {ratios_text(slots)} times "
                f"a doubling, as n(n - 1), and the steps {ratios_text(x2)} times: at n = {last['n']} the "
                f"scans are {share:.2f} % of the steps, the rest reads."
            )
    elif program == "comp_forest":
        if family == "forest-worst":
            out.append(
                "Steps = links + 2m, and links = 2(n - 1)(m - n + 1): the chain's n - 1 edges "
                "walk no link, and every loop after them walks the whole chain twice."
            )
        else:
            lk = [r["links"] / r["m"] for r in group]
            worst = max(r["links"] / (2 * (r["n"] - 1) * r["m"]) for r in group)
            out.append(
                "Steps = links + 2m; on random edges no formula gives the links, the trees' "
                f"depths do: {ratios_text(lk)} links an edge, at most {worst:.0%} of the "
                "worst case's 2(n - 1)."
            )
        spread_ = [per_edge(r) for r in group]
        if series == "m" and (family == "forest-worst" or max(spread_) > 1.5 * min(spread_)):
            linear = linear_from(group)
            out.append(
                f"As m doubles, {span}, and steps(2m)/steps(m) goes {ratios_text(x2)}"
                + (f": linear in m from m = {linear} on." if linear else ".")
            )
        elif series == "m":
            # each m is a draw of its own: the ratios scatter with the trees each draws,
            # and steps per edge that stay within a band are steps that grow as m
            mean = (last["steps"] / first["steps"]) ** (1 / (len(group) - 1))
            out.append(
                f"As m doubles, steps per edge stay within {ratios_text(spread_)}"
                f" (each m is a draw of its own, its trees set by its first edges), and "
                f"steps(2m)/steps(m) goes {ratios_text(x2)}, {fmt(mean)} a doubling from "
                f"m = {first['m']} to {last['m']}"
                + (
                    ": linear in m, at a rate set by the trees."
                    if abs(mean - 2) <= 2 * NEAR
                    else "."
                )
            )
        else:
            out.append(
                f"As n doubles at m = {first['m']}, {span}: steps(2n)/steps(n) "
                f"{ratios_text(x2)}"
                + (
                    ", the n of O(n m)."
                    if family == "forest-worst"
                    else ", as the trees deepen with n."
                )
            )
    else:
        out.append(
            "Steps = appends + looks = 4m: one append per endpoint, and every list entry "
            "looked at once; the searches, one per component, add none."
        )
        growth = "steps(2m)/steps(m)" if series == "m" else "steps(2n)/steps(n)"
        out.append(f"As {size} doubles, {span}; {growth} is {ratios_text(x2)}.")
    return out


APART = 0.2  # doubling ratios of the steps and of the floor this far apart tell apart


def time_words(group, size):
    """Where a program's steps and its floor grow apart, does its time grow as the one
    or the other? Each doubling whose ratios of steps and of the floor's time differ by
    APART or more goes to the one its time's median ratio lies nearer. A sentence, or
    None where the series was not timed."""
    timed = [r for r in group if r.get("time_x2") and r.get("floor_x2") and r["steps_x2"]]
    if not timed:
        return None
    floor_like, steps_like = [], []
    for r in timed:
        time, floor, steps = r["time_x2"][0], r["floor_x2"][0], r["steps_x2"]
        if abs(steps - floor) >= APART:
            near = floor_like if abs(time - floor) < abs(time - steps) else steps_like
            near.append(str(r[size]))
    if not floor_like and not steps_like:
        return (
            f"Time: at every {size} the steps and the floor's time grow alike, within "
            f"{APART} a doubling, so time cannot tell the method from reading."
        )
    said = (
        [f"as its floor's (not the method) at {size} = {', '.join(floor_like)}"]
        if floor_like
        else []
    )
    said += [f"as its steps (the method) at {size} = {', '.join(steps_like)}"] if steps_like else []
    return (
        "Time: where the steps and the floor's time grow apart, the time grows "
        + " and ".join(said)
        + "."
    )


def cell(triple, digits=2):
    if triple is None:
        return "-"
    med, q1, q3 = triple
    return f"{med:.{digits}f} [{q1:.{digits}f}, {q3:.{digits}f}]"


def markdown(rows, level="##"):
    """The section: for each method a table per series, both inputs side by side, and
    the words its counts give."""
    lines = [
        f"{level} How does each method's counted work grow?",
        "",
        "Each program's counting copy, made from its own source, runs the method as the "
        "program does and counts its unit steps: `comp_relabel`'s slots looked at by its "
        "scans and its table reads, 2 an edge; `comp_forest`'s tests of a parent link, one "
        "per link its walks follow and one at each root; `comp_dfs`'s list appends and the "
        "list entries its searches look at. The counts are exact, the same on any machine; "
        "`cost.csv` beside this file holds each one. `steps x2` is steps(2m)/steps(m) (or, "
        "as n doubles, steps at the next n over steps at this n; the last step is "
        "127/64). `time x2` is the same ratio of the program's wall time, and `floor x2` "
        "of its floor's (`comp_baseline`, reading alone; `comp_dfs_floor`, reading and "
        "storing the lists), each taken within a round of interleaved runs of every "
        "program on every input of the table: median [first, third quartile]. Where a "
        "program's time grows as its floor's, it is reading; where it grows as its steps, "
        "it is its method.",
    ]
    for program in PROGRAMS:
        lines += (
            [f"{level}# `{program}`", ""] if lines[-1] == "" else ["", f"{level}# `{program}`", ""]
        )
        for series in ["m", "n"]:
            mine = [r for r in rows if r["program"] == program and r["series"] == series]
            if not mine:
                continue
            size = "m" if series == "m" else "n"
            keys = sorted({(r["n"], r["m"]) for r in mine})
            by = {(r["input"], r["n"], r["m"]): r for r in mine}
            head = [size]
            for family in FAMILIES:
                head += [f"{family}: steps per edge", "steps x2", "time x2", "floor x2"]
            body = []
            for n, m in keys:
                line = [m if series == "m" else n]
                for family in FAMILIES:
                    r = by.get((family, n, m))
                    if r is None:
                        line += ["-"] * 4
                        continue
                    x2 = "-" if r["steps_x2"] is None else fmt(r["steps_x2"])
                    line += [fmt(per_edge(r)), x2, cell(r["time_x2"]), cell(r["floor_x2"])]
                body.append(line)
            fixed = f"{inputs.N} vertices" if series == "m" else f"m = {mine[0]['m']}"
            lines += [f"As {size} doubles ({fixed}):", ""]
            lines += ["| " + " | ".join(map(str, head)) + " |"]
            lines += ["| " + " | ".join(["---:"] * len(head)) + " |"]
            lines += ["| " + " | ".join(map(str, b)) + " |" for b in body]
            lines.append("")
            for family in FAMILIES:
                group = sorted(
                    [r for r in mine if r["input"] == family], key=lambda r: (r["n"], r["m"])
                )
                if group:
                    said = words(program, family, series, group) + [time_words(group, size)]
                    lines.append(f"- {family}: " + " ".join(t for t in said if t))
            lines.append("")
    lines += ["![Counted steps per edge against m](cost.svg)"]
    return lines


def readme_cells(rows):
    """The README's cost figures, from the counts of the m-doubling series at 127
    vertices: {program: text}. The README quotes them as they are."""
    m_rows = [r for r in rows if r["series"] == "m"]

    def at(program, family):
        return sorted(
            [r for r in m_rows if r["program"] == program and r["input"] == family],
            key=lambda r: r["m"],
        )

    def each(rows, ratio, digits=0):
        """The figure over every row: one value, or its range."""
        values = sorted({f"{ratio(r):.{digits}f}" for r in rows}, key=float)
        return values[0] if len(values) == 1 else f"{values[0]} to {values[-1]}"

    out = {}
    rel = at("comp_relabel", "random")
    joined = [r for r in rel if r["joins"]]
    if joined:
        big = rel[-1]
        out["comp_relabel"] = (
            f"counted: {each(joined, lambda r: r['slots'] / r['joins'])} slots per joining edge, "
            f"{each(rel, lambda r: r['reads'] / r['m'])} reads per edge; on random edges "
            f"{each(rel, lambda r: r['joins'])} joins, all by edge "
            f"{max(r['last_join'] for r in rel)}, and {fmt(per_edge(big))} steps per edge at "
            f"m = {big['m']}"
        )
    worst, rand = at("comp_forest", "forest-worst"), at("comp_forest", "random")
    if worst and rand:
        big = worst[-1]
        out["comp_forest"] = (
            f"counted: {fmt(per_edge(big), 1)} parent tests per edge on forest-worst at "
            f"m = {big['m']} ({fmt(big['links'] / big['m'], 1)} links, "
            f"{fmt((big['looks'] - big['links']) / big['m'], 0)} roots), "
            f"{fmt(per_edge(rand[-1]), 1)} on random edges"
        )
    dfs = at("comp_dfs", "random") + at("comp_dfs", "forest-worst")
    if dfs:
        out["comp_dfs"] = (
            f"counted: {each(dfs, lambda r: r['appends'] / r['m'])} appends and "
            f"{each(dfs, lambda r: r['looks'] / r['m'])} looks per edge, at every m from "
            f"{dfs[0]['m']} to {dfs[-1]['m']} on both inputs"
        )
    return out


CSV_FIELDS = ["series", "input", "n", "m", "program", "answer", "last_join", *COUNT_FIELDS]
CSV_FIELDS += ["steps", "steps_per_edge", "steps_x2", "broken"]
CSV_FIELDS += [f"{k}_{q}" for k in ["time_x2", "floor_x2"] for q in ["median", "q1", "q3"]]


def write_csv(path, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(CSV_FIELDS)
        for r in rows:
            line = [r[k] for k in CSV_FIELDS[:16]]
            line += [f"{per_edge(r):.6g}", "" if r["steps_x2"] is None else f"{r['steps_x2']:.6g}"]
            line.append(r["broken"])
            for k in ["time_x2", "floor_x2"]:
                line += [""] * 3 if r[k] is None else [f"{v:.6g}" for v in r[k]]
            w.writerow(line)


def read_csv(path):
    """The rows of a cost.csv, as markdown and readme_cells take them."""
    with open(path, newline="") as f:
        out = []
        for line in csv.DictReader(f):
            r = {k: line[k] for k in ["series", "input", "program", "broken"]}
            for k in ["n", "m", "answer", "last_join", *COUNT_FIELDS, "steps"]:
                r[k] = int(line[k])
            r["steps_x2"] = float(line["steps_x2"]) if line["steps_x2"] else None
            for k in ["time_x2", "floor_x2"]:
                q = [line[f"{k}_{x}"] for x in ["median", "q1", "q3"]]
                r[k] = tuple(map(float, q)) if all(q) else None
            out.append(r)
    return out


def write_rounds(path, rows, floors):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["series", "input", "n", "m", "program", "round", "seconds"])
        for r in rows:
            for i, t in enumerate(r.get("round_s") or [], 1):
                w.writerow([r["series"], r["input"], r["n"], r["m"], r["program"], i, f"{t:.6g}"])
        for p, family, series, n, m, times in floors:
            for i, t in enumerate(times, 1):
                w.writerow([series, family, n, m, p, i, f"{t:.6g}"])


def plot(out, rows):
    """cost.svg: steps per edge against m, each method on both inputs, by cost.gp."""
    with tempfile.TemporaryDirectory(prefix="comp-cost-") as data:
        for family in FAMILIES:
            for program in PROGRAMS:
                mine = [
                    r
                    for r in rows
                    if r["series"] == "m" and r["input"] == family and r["program"] == program
                ]
                with open(os.path.join(data, f"{family}-{program}.dat"), "w") as f:
                    for r in sorted(mine, key=lambda r: r["m"]):
                        f.write(f"{r['m']} {per_edge(r)}\n")
        subprocess.run(
            ["gnuplot", "-e", f"data='{data}'; out='{out}'", os.path.join(HERE, "cost.gp")],
            check=True,
        )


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
                "configure it again with the tests (-DBUILD_TESTING=ON) and build them "
                f"(cmake --build {build} --target trace)"
            )
        names = [counted[p].name for p in PROGRAMS] + PROGRAMS + FLOORS
        found.require_current(names, rebuild=f"cmake --build {build} --target all bench trace")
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


def write_all(out, rows, floors):
    """cost.csv, cost-rounds.csv and cost.svg into out; returns the section's lines,
    written from cost.csv as read back, so that its figures and words are the file's
    to the last digit (a ratio that the file rounds can print otherwise)."""
    path = os.path.join(out, "cost.csv")
    write_csv(path, rows)
    write_rounds(os.path.join(out, "cost-rounds.csv"), rows, floors)
    plot(out, rows)
    return markdown(read_csv(path))


def main():
    parser = argparse.ArgumentParser(prog="cost.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build", "release"))
    parser.add_argument("--out", default=os.path.join(REPO, "build", "cost"))
    parser.add_argument("--quick", action="store_true", help="tiny inputs: checks the script")
    parser.add_argument("--cells", metavar="CSV", help="print the README's cells from CSV")
    args = parser.parse_args()
    docs = os.path.realpath(os.path.join(REPO, "docs"))
    if args.quick and (os.path.realpath(args.out) + os.sep).startswith(docs + os.sep):
        parser.error(f"--quick does not write into {docs}: the README quotes its cost.csv")
    if args.cells:
        for program, text in readme_cells(read_csv(args.cells)).items():
            print(f"{program}: {text}")
        return
    mode = "quick" if args.quick else "full"
    try:
        found = programs(args.build)
        with tempfile.TemporaryDirectory(prefix="comp-cost-") as tmp:
            rows, floors = measure_all(mode, found, tmp, print)
    except Refused as error:
        sys.exit(f"cost.py: {error}")
    except measure.WrongAnswer as error:
        sys.exit(f"cost.py: wrong answer from {error.name}: {error.got!r}, not {error.want!r}")
    except measure.Timeout as error:
        sys.exit(f"cost.py: {error.name} did not end within {error.limit:.1f} s ({error.why})")
    os.makedirs(args.out, exist_ok=True)
    lines = write_all(args.out, rows, floors)
    with open(os.path.join(args.out, "cost.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote cost.md, cost.csv, cost-rounds.csv, cost.svg in {args.out}")


if __name__ == "__main__":
    main()
