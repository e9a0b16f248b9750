"""The benchmark's figures: rows from the measured times, and the tables and plots
written from them."""

import csv
import datetime
import os
import platform
import shutil
import statistics
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PER_EDGE_FROM = 10**5  # below, a page of 4 KiB would be tens of bytes an edge
LINKED = {
    "comp_empty": "shared libraries",
    "comp_empty_static_runtime": "static libstdc++, libgcc",
    "comp_empty_static": "fully static",
}


def spread(values):
    """(median, first quartile, third quartile)."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    q1, med, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return med, q1, q3


def row(family, m, program, times, peaks, floor, reading):
    """The figures of one program on one input. A ratio is taken within each round,
    the program's time over its floor's in the same round, then summarised."""
    own = times[program]
    ratios = [t / f for t, f in zip(own, times[floor])]
    reads = [t / f for t, f in zip(own, times[reading])]
    med, q1, q3 = spread(own)
    ratio, ratio_q1, ratio_q3 = spread(ratios)
    read, read_q1, read_q3 = spread(reads)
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
    )


def summary(r):
    return (
        f"{r['median_s']:.4f} s, {r['ratio']:.3f}x {r['floor']} "
        f"[{r['ratio_q1']:.3f}, {r['ratio_q3']:.3f}], peak {r['peak_kib'] / 1024:.1f} MiB"
    )


def call_row(program, times, floor, calls):
    """The cost of one call of a program, and what it adds to its floor's, per round."""
    own = times[program]
    above = [(t - f) * 1e3 for t, f in zip(own, times[floor])]
    med, q1, q3 = spread([t * 1e3 for t in own])
    extra, extra_q1, extra_q3 = spread(above)
    return dict(
        program=program,
        floor=floor,
        calls=calls,
        rounds=len(own),
        ms=med,
        ms_q1=q1,
        ms_q3=q3,
        above_ms=extra,
        above_q1=extra_q1,
        above_q3=extra_q3,
    )


def call_summary(r):
    return (
        f"{r['ms']:.3f} ms a call, {r['above_ms']:+.3f} ms [{r['above_q1']:+.3f}, "
        f"{r['above_q3']:+.3f}] on {r['floor']}"
    )


def verdict_line(v):
    q1, q3 = v["spread"]
    if v["what"] == "time":
        figure = f"{v['figure']:.3f}x {v['floor']} [{q1:.3f}, {q3:.3f}], limit {v['limit']}x"
    else:
        figure = (
            f"{v['figure']:.2f} [{q1:.2f}, {q3:.2f}] bytes per edge above {v['floor']}, "
            f"limit {v['limit']}"
        )
    outcome = {"met": "met", "missed": "MISSED"}.get(v["outcome"], "INCONCLUSIVE")
    return (
        f"{v['program']} {v['what']} at random m = {v['m']}: {figure}: {outcome} "
        f"({v['rounds']} rounds)"
    )


def output(command):
    """The first line a command prints, or "?"."""
    try:
        p = subprocess.run(command, capture_output=True, text=True)
        return (p.stdout.splitlines() or ["?"])[0].strip()
    except OSError:
        return "?"


def machine(compiler, peer_versions):
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    info = {
        "cpu": cpu,
        "cores": os.cpu_count(),
        "memory": f"{mem:.0f} GiB",
        "system": f"{platform.system()} {platform.release()}",
        "compiler": output([compiler, "--version"]) if compiler else "?",
    }
    info.update((f"peer {name}", v) for name, v in peer_versions.items())
    info["date"] = datetime.date.today().isoformat()
    return info


def write_csv(path, rows):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0]))
        w.writeheader()
        for r in rows:
            w.writerow({k: f"{v:.6g}" if isinstance(v, float) else v for k, v in r.items()})


def write_all(out, rows, call_rows, info, peers, notes, verdicts, mode):
    write_csv(os.path.join(out, "benchmark.csv"), rows)
    write_csv(os.path.join(out, "calls.csv"), call_rows)
    with open(os.path.join(out, "benchmark.md"), "w") as f:
        f.write(markdown(rows, call_rows, info, peers, notes, verdicts, mode))
    plot(out, rows, peers)


def cell(r, floor_row):
    """A table cell: the median ratio to the floor with its quartiles, and the time."""
    if r is None:
        return "-"
    if r is floor_row:  # the floor itself: its time and its own spread
        return (
            f"{r['median_s']:.4f} s [{100 * (r['q1_s'] / r['median_s'] - 1):+.1f}%, "
            f"{100 * (r['q3_s'] / r['median_s'] - 1):+.1f}%]"
        )
    return f"{r['ratio']:.3f}x [{r['ratio_q1']:.3f}, {r['ratio_q3']:.3f}], {r['median_s']:.4f} s"


def table(head, body, align):
    """A Markdown table: the head's cells, rows of cells, and each column's alignment."""
    lines = ["| " + " | ".join(head) + " |", "| " + " | ".join(align) + " |"]
    return lines + ["| " + " | ".join(map(str, r)) + " |" for r in body]


def markdown(rows, call_rows, info, peers, notes, verdicts, mode):
    by = {(r["input"], r["m"], r["program"]): r for r in rows}
    keys = sorted({(r["input"], r["m"]) for r in rows}, key=lambda k: (k[0] != "random", k))
    columns = ["comp_baseline", "comp_dfs_floor", "comp_relabel", "comp_forest", "comp_dfs"]
    columns += peers
    lines = intro_markdown(info, sorted({r["rounds"] for r in rows}), mode)
    lines += targets_markdown(verdicts)
    lines += times_markdown(by, keys, columns)
    lines += memory_markdown(by, keys, columns)
    lines += calls_markdown(call_rows)
    lines += ["", "## Peers", ""]
    lines += [f"- {line}" for line in notes] or [
        "- Every peer found here ran on every random input."
    ]
    return "\n".join(lines) + "\n"


def intro_markdown(info, rounds, mode):
    lines = ["# Benchmark results", ""]
    if mode == "quick":
        lines += [
            "**A --quick run: tiny inputs, to check the script; its figures mean nothing.**",
            "",
        ]
    lines += ["Written by `bench/run.py`. Measured on:", ""]
    lines += [f"- {k}: {v}" for k, v in info.items()]
    return lines + [
        "",
        "Each input was timed in interleaved rounds "
        f"({' or '.join(map(str, rounds))} per input): every round ran every program, floor "
        "and peer once, in a new order. A ratio is a program's wall time over its floor's in "
        "the same round; the figure is the median over the rounds, and the brackets hold "
        "the first and third quartiles. `comp_relabel`, `comp_forest` and `comp_dfs_floor` "
        "are divided by `comp_baseline`, which only reads; `comp_dfs` by `comp_dfs_floor`, "
        "which reads and stores the lists as `comp_dfs` does; a peer by `comp_baseline`. "
        "A floor's own cell gives its median time and how far its quartiles lie from it. "
        "Every run's answer was checked against the known one.",
    ]


def targets_markdown(verdicts):
    lines = ["", "## Targets", ""]
    if not verdicts:
        return lines + ["Not judged in this mode."]
    body = []
    for v in verdicts:
        if v["what"] == "time":
            figure = f"{v['figure']:.3f}x [{v['spread'][0]:.3f}, {v['spread'][1]:.3f}]"
            floor, limit = v["floor"], f"{v['limit']}x"
        else:
            figure, limit = f"{v['figure']:.2f} bytes per edge", v["limit"]
            floor = "peak above comp_baseline"
        verdict = "met" if v["met"] else f"**{v['outcome'].upper()}**"
        body.append(
            [f"`{v['program']}` {v['what']} at random m = {v['m']}", floor, figure, limit, verdict]
        )
    head = ["target", "floor", "figure [quartiles]", "limit", "verdict"]
    return lines + table(head, body, ["---", "---", "---:", "---:", "---"])


def times_markdown(by, keys, columns):
    lines = ["", "## Time against the floors", ""]
    body = []
    for name, m in keys:
        base = by[(name, m, "comp_baseline")]
        body.append([name, m] + [cell(by.get((name, m, p)), base) for p in columns])
    lines += table(
        ["input", "m"] + [f"`{p}`" for p in columns], body, ["---"] + ["---:"] * (len(columns) + 1)
    )
    lines += ["", "## Faster than the floor", ""]
    faster = []
    for (name, m, p), r in by.items():
        f = by[(name, m, r["floor"])]
        # a difference inside the spread is no difference: all of the middle half of
        # the program's ratios must lie below the floor's own first quartile
        if p != r["floor"] and r["ratio_q3"] < f["q1_s"] / f["median_s"]:
            faster.append(
                f"- {p} on {name} m = {m}: {r['ratio']:.3f}x [{r['ratio_q1']:.3f}, "
                f"{r['ratio_q3']:.3f}], below its floor's first quartile, "
                f"{f['q1_s'] / f['median_s']:.3f}x its median"
            )
    none = (
        "No program ran faster than its floor beyond the spread: for each, the third quartile "
        "of its ratio lies above its floor's own first quartile."
    )
    return lines + (faster or [none])


def memory_markdown(by, keys, columns):
    lines = [
        "",
        "## Memory",
        "",
        "Peak resident set, and from m = 10^5 on, where a page more or less no longer "
        "counts, what it adds to `comp_baseline`'s on the same input, in bytes per edge.",
        "",
    ]
    body = []
    for name, m in keys:
        cells = []
        for p in columns:
            r = by.get((name, m, p))
            per_edge = f", {r['bytes_per_edge']:.2f} B/edge" if r and m >= PER_EDGE_FROM else ""
            cells.append("-" if r is None else f"{r['peak_kib'] / 1024:.1f} MiB{per_edge}")
        body.append([name, m] + cells)
    return lines + table(
        ["input", "m"] + [f"`{p}`" for p in columns], body, ["---"] + ["---:"] * (len(columns) + 1)
    )


def calls_markdown(call_rows):
    lines = [
        "",
        "## Cost per call",
        "",
        "A script's loop: one call per small graph (the shipped examples and random graphs of "
        "up to 127 vertices and 400 edges), each started with its input file as standard "
        "input and its answer read and checked. The floor is `comp_empty`, a program that "
        "does nothing, linked the same way; the last column is what a call costs above it, "
        "taken within each round.",
        "",
    ]
    body = []
    for r in call_rows:
        linked = "Python" if r["program"] in ("networkx", "igraph") else LINKED[r["floor"]]
        above = f"{r['above_ms']:+.3f} [{r['above_q1']:+.3f}, {r['above_q3']:+.3f}]"
        if r["floor"] == r["program"]:
            above = "(the floor)"
        ms = f"{r['ms']:.3f} [{r['ms_q1']:.3f}, {r['ms_q3']:.3f}]"
        body.append([f"`{r['program']}`", linked, r["calls"], r["rounds"], ms, above])
    head = ["program", "linked", "calls a round", "rounds", "ms a call [quartiles]"]
    head.append("above its floor, ms [quartiles]")
    return lines + table(head, body, ["---", "---", "---:", "---:", "---:", "---:"])


def plot(out, rows, peers):
    """time.svg, ratio.svg and memory.svg, drawn by gnuplot from bench/plot.gp."""
    data = os.path.join(out, "plot-data")
    os.makedirs(data, exist_ok=True)
    for r in rows:
        with open(os.path.join(data, f"{r['input']}-{r['program']}.dat"), "a") as f:
            f.write(
                f"{r['m']} {r['median_s']} {r['q1_s']} {r['q3_s']} {r['peak_kib'] / 1024} "
                f"{r['read_ratio']} {r['read_q1']} {r['read_q3']}\n"
            )
    subprocess.run(
        [
            "gnuplot",
            "-e",
            f"data='{data}'; out='{out}'; peers='{' '.join(peers)}'",
            os.path.join(HERE, "plot.gp"),
        ],
        check=True,
    )
    shutil.rmtree(data)
