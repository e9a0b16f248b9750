"""The benchmark's figures: rows from the measured times, and the tables and plots
written from them."""

import csv
import os
import subprocess
import tempfile

from bench import calls, inputs, judge, plotted
from bench.plotted import phrase
from bench.tables import quartiles, table
from tools import methods


HERE = os.path.dirname(os.path.abspath(__file__))

PER_EDGE_FROM = 10**5  # below, a page of 4 KiB would be tens of bytes an edge
# How far the peaks of programs that hold nothing per edge lie from the floor's, either
# way, at every m: their code, their libraries' pages, the allocator's first chunk.
FIXED_KIB = 256


def row(family, m, program, times, peaks, floor, reading):
    """The figures of one program on one input. A ratio is taken within each round,
    the program's time over its floor's in the same round, then summarised."""
    own = times[program]
    ratios = [t / f for t, f in zip(own, times[floor])]
    reads = [t / f for t, f in zip(own, times[reading])]
    med, q1, q3 = judge.spread(own)
    ratio, ratio_q1, ratio_q3 = judge.spread(ratios)
    read, read_q1, read_q3 = judge.spread(reads)
    return dict(
        input=family,
        m=m,
        program=program,
        floor=floor,
        rounds=len(own),
        median_s=med,
        q1_s=q1,
        q3_s=q3,
        ratio=ratio,
        ratio_q1=ratio_q1,
        ratio_q3=ratio_q3,
        read_ratio=read,
        read_q1=read_q1,
        read_q3=read_q3,
        peak_kib=peaks[program],
        bytes_per_edge=(peaks[program] - peaks[reading]) * 1024 / m,
        edges_per_s=m / med,
        round_s=list(own),  # every round's time, for rounds.csv; not a column of its own
    )


def summary(r):
    return (
        f"{r['median_s']:.4f} s, {r['ratio']:.3f}x {r['floor']} "
        f"[{r['ratio_q1']:.3f}, {r['ratio_q3']:.3f}], peak {r['peak_kib'] / 1024:.1f} MiB"
    )


def write_csv(path, rows):
    """One line a row; a row's every-round list goes to rounds.csv instead."""
    fields = [k for k, v in rows[0].items() if not isinstance(v, list)]
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields, extrasaction="ignore")
        w.writeheader()
        for r in rows:
            w.writerow({k: f"{v:.6g}" if isinstance(v, float) else v for k, v in r.items()})


def write_rounds(path, rows, call_rows):
    """Every round's time, one line each: the raw figures the summaries come from."""
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["workload", "input", "m", "program", "round", "seconds"])
        for r in rows:
            for i, t in enumerate(r["round_s"], 1):
                w.writerow(["input", r["input"], r["m"], r["program"], i, f"{t:.6g}"])
        for r in call_rows:
            for i, t in enumerate(r["round_s"], 1):
                w.writerow(["calls", "small graphs", r["calls"], r["program"], i, f"{t:.6g}"])


def write_all(out, rows, call_rows, info, peers, notes, verdicts, mode, counts=None):
    write_csv(os.path.join(out, "benchmark.csv"), rows)
    write_csv(os.path.join(out, "calls.csv"), call_rows)
    write_rounds(os.path.join(out, "rounds.csv"), rows, call_rows)
    with open(os.path.join(out, "benchmark.md"), "w") as f:
        f.write(markdown(rows, call_rows, info, peers, notes, verdicts, mode, counts))
    plot(out, rows, peers)


def grid(by, keys, columns, cell):
    """A table with a line per input and a column per (heading, program); a program of
    programs.txt that no row measured (one added since the run) has none."""
    seen = {p for _, _, p in by}
    columns = [(h, p) for h, p in columns if p in seen or p not in methods.PROGRAMS]
    body = []
    for name, m in keys:
        cells = []
        for _, p in columns:
            r = by.get((name, m, p))
            cells.append("-" if r is None else cell(r))
        body.append([name, f"10^{len(str(m)) - 1}"] + cells)
    head = ["input", "m"] + [h for h, _ in columns]
    return table(head, body, ["---", "---:"] + ["---:"] * len(columns))


def markdown(rows, call_rows, info, peers, notes, verdicts, mode, counts=None):
    by = {(r["input"], r["m"], r["program"]): r for r in rows}
    keys = sorted({(r["input"], r["m"]) for r in rows}, key=lambda k: (k[0] != inputs.RANDOM, k))
    answer = answer_sentences(by, peers)
    families = [f for f in inputs.FAMILIES if any(r["input"] == f for r in rows)]
    lines = intro_markdown(info, sorted({r["rounds"] for r in rows}), mode, answer, families)
    lines += targets_markdown(verdicts)
    lines += times_markdown(by, keys, peers)
    lines += counted_markdown(counts)
    lines += peers_markdown(by, keys)
    lines += memory_markdown(by, keys, peers)
    lines += calls.markdown(call_rows)
    lines += ["", "## Peers", ""]
    lines += [f"- {line}" for line in notes] or [
        "- Every peer found here ran on every random input."
    ]
    return "\n".join(lines) + "\n"


def counted_markdown(counts):
    """The section of the counted work beside the times: each program's and floor's
    instructions (and simulated cache misses) on the record's inputs, and the ratio of
    its instructions to its floor's; nothing for a record without counts."""
    if not counts:
        return []
    by = {(r["input"], r["program"]): r for r in counts["rows"]}
    figures = list(dict.fromkeys(f for r in counts["rows"] for f in r["counts"]))
    body = []
    for r in counts["rows"]:
        got, floor = r["counts"], by.get((r["input"], r["floor"]))
        ratio = got["instructions"] / floor["counts"]["instructions"] if floor else None
        cells = [f"{got[f]:,}" if f in got else "-" for f in figures]
        floor_cell = f"{ratio:.3f}x `{r['floor']}`" if ratio else "-"
        body.append([f"`{r['program']}`", r["input"], *cells, floor_cell])
    m = counts["m"]
    return [
        "",
        "## Counted work",
        "",
        f"What each program and floor executes on {m:,} edges of each family, counted with "
        "valgrind's cachegrind as the regression check counts (bench/instructions.py): "
        "exact, the same on a quiet and on a busy machine, where the times above move "
        "with the load; the cache misses are of a simulated cache, for the programs whose "
        "cost is their lists' traffic.",
        "",
        *table(
            ["program", "input", *figures, "instructions over its floor's"],
            body,
            ["---", "---", *["---:"] * len(figures), "---:"],
        ),
    ]


COUNT = ["No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"]


def families_sentence(families):
    """The sentence that names the inputs: each family of bench/inputs.py measured."""
    said = [f"`{f}`, {inputs.FAMILIES[f].words}" for f in families]
    listed = said[0] if len(said) < 2 else ", ".join(said[:-1]) + ", and " + said[-1]
    s = "" if len(said) == 1 else "s"
    return f"{COUNT[len(said)]} input{s}, each over {inputs.N} vertices: {listed}."


def intro_markdown(info, rounds, mode, answer, families):
    lines = ["# Benchmark results", ""]
    if mode == "quick":
        lines += [
            "**A --quick run: tiny inputs, to check the script; its figures mean nothing.**",
            "",
        ]
    if answer:
        lines += [" ".join(answer), ""]
    lines += [
        "Measured by `bench/run.py`, which wrote the run's record, `record.json` beside this "
        "file (every round's time and peak, every count, the machine, the verdicts), and "
        "rendered from it by `bench/render.py`, which renders it again byte for byte; "
        "[benchmarking.md](benchmarking.md) says how it measures. Every round's time is also "
        "in `rounds.csv`, the summaries in `benchmark.csv` and `calls.csv`. Measured on:",
        "",
    ]
    lines += [f"- {k}: {v}" for k, v in info.items()]
    return lines + [
        "",
        families_sentence(families) + " Each input was timed in interleaved rounds "
        f"({' or '.join(map(str, rounds))} per input): every round ran every program, floor "
        "and peer once, in a new order. A ratio is a program's wall time over its floor's in "
        "the same round; a figure is the median of those ratios over the rounds, and the "
        "brackets hold their first and third quartiles. Every run's answer was checked "
        "against the known one.",
    ]


def targets_markdown(verdicts):
    lines = ["", "## Targets", ""]
    if not verdicts:
        return lines + ["Not judged in this mode."]
    lines += [
        "The limits are not advice on which program to use: they are how much time and "
        "memory above its floor each method may cost before the run fails, so that a change "
        "that slows a method, or makes it hold memory per edge that it should not, is "
        "caught. A target met says that the method costs what it should.",
        "",
    ]
    body = []
    for v in verdicts:
        if v["what"] == "time":
            figure = f"{v['figure']:.3f}x [{v['spread'][0]:.3f}, {v['spread'][1]:.3f}]"
            floor, limit = f"`{v['floor']}`", f"{v['limit']}x"
        else:
            figure = (
                f"{v['figure']:.2f} [{v['spread'][0]:.2f}, {v['spread'][1]:.2f}] bytes per edge"
            )
            limit = v["limit"]
            floor = "peak above `comp_baseline`'s"
        if judge.unsettled(v):
            verdict = "unsettled"
        else:
            verdict = "met" if v["met"] else f"**{v['outcome'].upper()}**"
        body.append(
            [
                f"`{v['program']}` {v['what']} at {v['input']} m = {v['m']}",
                floor,
                figure,
                limit,
                verdict,
            ]
        )
    head = ["target", "against", "figure [quartiles]", "limit", "verdict"]
    lines += table(head, body, ["---", "---", "---:", "---:", "---"])
    if any(judge.unsettled(v) for v in verdicts):
        lines += [
            "",
            "A target unsettled is one whose rounds' quartiles still straddle its limit after "
            "the last rounds the run takes: the machine's load spread the wall times that "
            "widely, and more rounds on a machine that busy need not settle it. It fails "
            "nothing. What a method costs against its floor is what its counted "
            "instructions and steps say (the counted work below, and `bench/run.py "
            "--gate`), which no load moves.",
        ]
    return lines


SHIPPED = methods.PROGRAMS  # programs.txt


def holds_per_edge(r, floor):
    """Bytes per edge above reading alone, or None where the peak is within what the
    process's own size varies by (or the input is too small to tell): as above_floor."""
    kib = r["peak_kib"] - floor["peak_kib"]
    if r["m"] < PER_EDGE_FROM or kib <= FIXED_KIB:
        return None
    return kib * 1024 / r["m"]


def answer_sentences(by, peers):
    """Which program to use, in two or three sentences, from the figures on the largest
    random input: the one that takes least time over reading alone, where two are alike
    within their quartiles the one whose memory does not grow with m; what the others
    cost, and on forest-worst where that is beyond the spread of their random figure;
    and what the peers cost. A run whose figures change the answer changes the words."""
    ms = [m for name, m, p in by if name == inputs.RANDOM and p in SHIPPED]
    if not ms:
        return []
    m = max(ms)
    floor = by.get((inputs.RANDOM, m, "comp_baseline"))
    if floor is None:
        return []
    found = [by[(inputs.RANDOM, m, p)] for p in SHIPPED if (inputs.RANDOM, m, p) in by]

    def read(r):
        return f"{r['read_ratio']:.3f}x [{r['read_q1']:.3f}, {r['read_q3']:.3f}]"

    def alike(a, b):
        return a["read_q1"] <= b["read_q3"] and b["read_q1"] <= a["read_q3"]

    def memory(r):
        b = holds_per_edge(r, floor)
        return "no memory that grows with m" if b is None else f"{b:.2f} bytes per edge"

    fastest = min(found, key=lambda r: r["read_ratio"])
    near = [r for r in found if alike(r, fastest)]
    best = min(near, key=lambda r: (holds_per_edge(r, floor) or 0, r["read_ratio"]))
    within = ", within the spread," if best["read_q1"] <= 1 <= best["read_q3"] else ""
    size = f"10^{len(str(m)) - 1}"
    text = [
        f"**Which one to use:** `{best['program']}`. On {size} random edges over 127 vertices "
        f"it takes{within} {read(best)} the time of reading alone and holds {memory(best)}."
    ]
    others = []
    for r in sorted((r for r in found if r is not best), key=lambda r: r["read_ratio"]):
        worst = by.get((inputs.FOREST_WORST, m, r["program"]))
        same = alike(r, best)
        part = f"`{r['program']}` " + (
            f"is as fast within the spread, {read(r)}" if same else f"takes {read(r)}"
        )
        joint = " and"
        if worst and worst["read_q1"] > r["read_q3"]:
            part += (
                f", and {read(worst)} on `{inputs.FOREST_WORST}` (its time depends on which edges it "
                "reads, not only on how many)"
            )
            joint = ", and"
        more = (holds_per_edge(r, floor) or 0) > (holds_per_edge(best, floor) or 0)
        part += f"{', but' if same and more else ', and' if same else joint} holds {memory(r)}"
        others.append(part)
    if others:
        text.append("; ".join(others) + ".")
    libraries = [by[(inputs.RANDOM, m, p)] for p in peers if (inputs.RANDOM, m, p) in by]
    if libraries:
        low = min(libraries, key=lambda r: r["read_ratio"])
        high = max(libraries, key=lambda r: r["read_ratio"])
        span = f"{read(low)} (`{low['program']}`)"
        if high is not low:
            span += f" to {read(high)} (`{high['program']}`)"
        held = sorted(holds_per_edge(r, floor) or 0 for r in libraries)
        per_edge = f"{held[0]:.0f} to {held[-1]:.0f}" if held[0] != held[-1] else f"{held[0]:.0f}"
        per_edge = f"{per_edge} bytes per edge" if held[-1] else "no memory that grows with m"
        faster = [r["program"] for r in libraries if r["read_q3"] < best["read_q1"]]
        verdict = (
            " and ".join(f"`{p}`" for p in faster)
            + f" {'is' if len(faster) == 1 else 'are'} faster than `{best['program']}` here"
            if faster
            else "a graph library is for graphs larger than these, or a question other than a count"
        )
        text.append(
            f"The peers, written with graph libraries, take {span} the time of reading alone "
            f"and hold {per_edge}: {verdict}."
        )
    return text


READ = ("read_ratio", "read_q1", "read_q3")
SECONDS = ("median_s", "q1_s", "q3_s")
TWIN = "comp_baseline_twin"  # a second build of comp_baseline: the noise of a ratio
# Each method's peer, as its method.json names it: {program: its "peer"}.
PEERS = {p: facts["peer"] for p, facts in methods.DECLARED.items() if facts["peer"]}
# Each ratio's row: each program of programs.txt over its floor, each floor but
# reading alone over reading, and the A/A pair.
METHODS = [(f"`{p}` / `{methods.FLOOR[p]}`", p) for p in methods.PROGRAMS]
METHODS += [(f"`{f}` / `comp_baseline`", f) for f in methods.FLOORS if f != "comp_baseline"]
METHODS += [(f"A/A: `{TWIN}` / `comp_baseline`", TWIN)]


def faster(by):
    """The programs faster than their floor: the whole middle half of their paired
    ratios below 1. The floor's own spread between rounds does not enter: a machine
    that drifts moves both times of a round alike, and the ratio takes it out."""
    out = []
    for (name, m, p), r in by.items():
        if p != r["floor"] and r["ratio_q3"] < 1:
            out.append((name, m, p, r))
    return out


def faster_in_words(found, by=None):
    """The programs faster than their floor, each with the A/A pair's ratio on the same
    input where the run has one, and why that is the machine's doing: each program runs
    all that its floor runs and more, so no method can take less time."""
    by = by or {}
    # the twin is the noise itself; a method's peer reads with its own code, not its floor's
    peers = {peer["program"] for peer in PEERS.values()}
    found = [f for f in found if f[2] != TWIN and f[2] not in peers]
    if not found:
        return [
            "No: for every program and input, the third quartile of its ratio to its floor, "
            "taken within each round, is 1 or more."
        ]
    lines = []
    for name, m, p, r in found:
        line = (
            f"- `{p}` on {name} m = {m}: {quartiles(r, 'ratio')} `{r['floor']}`: the middle "
            "half of its ratios lies below 1"
        )
        twin = by.get((name, m, TWIN))
        if twin:
            line += (
                f"; a second build of `comp_baseline` took {quartiles(twin, 'ratio')} of it "
                "in the same rounds"
            )
        lines.append(line + ".")
    return lines + [
        "",
        "That is the machine's doing, not the method's. A program runs every instruction its "
        "floor runs, the same reading in the same library, and its method besides (valgrind's "
        "callgrind counts it: [benchmarking.md](benchmarking.md) gives `comp_relabel`'s "
        "counts), so it "
        "cannot take less time than its floor. What moves a ratio below 1 is how the two "
        "programs' code lies in memory and in the caches, the processor's clock, and the "
        "other processes on the machine; read it as the size of the noise at that input, "
        "not as a cost below reading.",
    ]


def times_markdown(by, keys, peers):
    lines = [
        "",
        "## How much slower than its floor is each method?",
        "",
        "Each program's time over its floor's in the same round: "
        + "; ".join(
            f"{phrase([f'`{p}`' for p in methods.PROGRAMS if methods.FLOOR[p] == f])} over "
            f"`{f}`, which " + methods.FLOOR_WORDS.get(f, {"does": "only reads"})["does"]
            for f in methods.FLOORS
        )
        + "; for what storing costs, "
        + ", ".join(f"`{f}` over `comp_baseline`" for f in methods.FLOORS if f != "comp_baseline")
        + "; and, for the noise that every ratio carries, `comp_baseline_twin`, a second "
        "build of `comp_baseline`, over `comp_baseline`.",
        "",
    ]
    lines += grid(by, keys, METHODS, lambda r: quartiles(r, "ratio"))
    lines += ["", "## Is any program faster than its floor?", ""]
    lines += faster_in_words(faster(by), by)
    random_keys = [k for k in keys if k[0] == inputs.RANDOM]
    programs = [(f"`{p}`", p) for p in methods.PROGRAMS + list(peers)]
    lines += [
        "",
        "## How do the programs and the peers compare with reading alone?",
        "",
        "On the random inputs, each program's and each peer's time over `comp_baseline`'s "
        "in the same round.",
        "",
    ]
    lines += grid(by, random_keys, programs, lambda r: quartiles(r, "", keys=READ))
    everyone = [(f"`{p}`", p) for p in methods.FLOORS] + programs
    lines += [
        "",
        "## How long does a run take?",
        "",
        "Median wall time in seconds over the rounds, with the quartiles.",
        "",
    ]
    return lines + grid(by, keys, everyone, lambda r: quartiles(r, "", 4, SECONDS))


def peers_markdown(by, keys):
    """Each method beside the peer its method.json names (its "peer": the question its
    section answers and what it says of the two), on every input, each over reading
    alone in the same rounds, where the run timed the peer."""
    lines = []
    for program, peer in PEERS.items():
        if not any(p == peer["program"] for _, _, p in by):
            continue
        lines += ["", f"## {peer['question']}", "", peer["said"], ""]
        columns = [(f"`{program}`", program), (f"`{peer['program']}`", peer["program"])]
        body = []
        for name, m in keys:
            found = [by.get((name, m, p)) for _, p in columns]
            cells = ["-" if r is None else quartiles(r, "", keys=READ) for r in found]
            cells += ["-" if r is None else f"{r['peak_kib'] / 1024:.1f} MiB" for r in found]
            body.append([name, f"10^{len(str(m)) - 1}"] + cells)
        head = ["input", "m"] + [f"{h} / `comp_baseline`" for h, _ in columns]
        head += [f"{h} peak" for h, _ in columns]
        lines += table(head, body, ["---", "---:"] + ["---:"] * (2 * len(columns)))
    return lines


def above_floor(r, floor):
    """What a program's peak adds to reading alone's: bytes per edge where it holds
    more than the process's own size can vary by, and otherwise what it is, a fixed
    difference in KiB, never a negative cost per edge."""
    kib = r["peak_kib"] - floor["peak_kib"]
    if r is floor:
        return "(the floor)"
    if abs(kib) <= 4:
        return "within a page"
    if kib < 0:
        return f"{-kib} KiB below"
    if r["m"] < PER_EDGE_FROM or kib <= FIXED_KIB:
        return f"+{kib} KiB"
    return f"+{kib} KiB, {kib * 1024 / r['m']:.2f} B/edge"


def memory_markdown(by, keys, peers):
    columns = [(f"`{p}`", p) for p in methods.FLOORS]
    columns += [(f"`{p}`", p) for p in SHIPPED + peers]
    lines = ["", "## How much memory does each program hold at its peak?", ""]
    lines += grid(by, keys, columns, lambda r: f"{r['peak_kib'] / 1024:.1f} MiB")
    lines += [
        "",
        "## What does each program hold above reading alone?",
        "",
        "Its peak resident set less `comp_baseline`'s on the same input. A difference of "
        f"up to {FIXED_KIB} KiB either way, at any m, is the process's own size (its code, "
        "its libraries' pages, the allocator's first chunk), not data it holds per edge: it "
        "is given in KiB, and a program below the floor holds nothing per edge. Beyond that, "
        f"and from m = 10^{len(str(PER_EDGE_FROM)) - 1} on, where a page more or less no "
        "longer counts, it is also given in bytes per edge.",
        "",
    ]
    return lines + grid(
        by, keys, columns, lambda r: above_floor(r, by[(r["input"], r["m"], "comp_baseline")])
    )


def series(rows):
    """The plot's data files, {name: text}: for each input and program, INPUT-PROGRAM.dat,
    a line per m, in order of m: m, median seconds and its quartiles, peak MiB, the
    median time over comp_baseline's in the same round and its quartiles."""
    out = {}
    for r in sorted(rows, key=lambda r: r["m"]):
        name = f"{r['input']}-{r['program']}.dat"
        out[name] = out.get(name, "") + (
            f"{r['m']} {r['median_s']} {r['q1_s']} {r['q3_s']} {r['peak_kib'] / 1024} "
            f"{r['read_ratio']} {r['read_q1']} {r['read_q3']}\n"
        )
    return out


def plot(out, rows, peers):
    """time.svg, ratio.svg and memory.svg, drawn by gnuplot from bench/plot.gp, from
    series written into a folder of their own that no other run has touched."""
    with tempfile.TemporaryDirectory(prefix="comp-plot-") as data:
        for name, text in series(rows).items():
            with open(os.path.join(data, name), "w") as f:
                f.write(text)
        subprocess.run(
            [
                "gnuplot",
                "-e",
                plotted.assignments(data=data, out=out, peers=" ".join(peers)),
                os.path.join(HERE, "plot.gp"),
            ],
            check=True,
        )
