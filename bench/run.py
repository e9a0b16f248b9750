#!/usr/bin/env python3
"""Benchmarks the three counters against comp_baseline, which only reads.

    python3 bench/run.py [--build build/release] [--out docs] [--quick]

Inputs are generated with fixed seeds into a temporary folder. Each program and
the baseline run on each input: hyperfine times them (median of at least 5 runs
after a warm-up), GNU time reports peak resident memory from the kernel's
accounting of the child. Writes benchmark.csv, benchmark.md, time.svg and
memory.svg into --out; the plots are drawn by gnuplot from bench/plot.gp.
--quick uses tiny inputs and few runs, so that CI can check the script works;
its figures mean nothing.
"""

import argparse
import csv
import datetime
import json
import os
import platform
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ["comp_baseline", "comp_relabel", "comp_forest", "comp_dfs"]
N = 127
FIELDS = ["input", "m", "program", "median_s", "edges_per_s", "ratio", "peak_kib", "runs"]


def random_edges(m, seed):
    """m edges with endpoints drawn uniformly from 1..N."""
    rng = random.Random(seed)
    ends = rng.choices(range(1, N + 1), k=2 * m)
    return zip(ends[0::2], ends[1::2])


def forest_worst(m):
    """The chain (2, 1), (3, 2), ..., (N, N-1), whose root is N and whose vertex 1 is
    N - 1 links deep, then loops (1, 1): every further edge walks the chain twice."""
    chain = [(i + 1, i) for i in range(1, N)]
    return chain + [(1, 1)] * (m - len(chain))


def dense():
    """Every pair of distinct vertices once."""
    return [(u, v) for u in range(1, N + 1) for v in range(u + 1, N + 1)]


def write_graph(path, m, edges):
    """Writes the m edges as they are generated, so that 10^7 of them are never held at once."""
    with open(path, "w") as f:
        f.write(f"{N} {m}\n")
        f.writelines(f"{u} {v}\n" for u, v in edges)


def inputs(quick):
    """(name, m, generator) for every input, smallest first within each series."""
    sizes = [10, 100, 1000] if quick else [10**3, 10**4, 10**5, 10**6, 10**7]
    out = [("random", m, lambda m=m: random_edges(m, seed=m)) for m in sizes]
    out += [("forest-worst", m, lambda m=m: forest_worst(m)) for m in sizes if m >= N]
    pairs = dense()
    out.append(("dense", len(pairs), lambda: pairs))
    return out


def peak_kib(program, path):
    """Peak resident set of one run, in KiB, as the kernel accounts it to the child."""
    with tempfile.NamedTemporaryFile("r") as report, open(path, "rb") as stdin:
        subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", report.name, program],
            stdin=stdin,
            stdout=subprocess.DEVNULL,
            check=True,
        )
        return int(report.read().split()[-1])


def timing(program, path, quick, export):
    """Median wall time in seconds, and the number of runs it was taken over."""
    runs = ["--runs", "2"] if quick else ["--warmup", "1", "--min-runs", "5", "--max-runs", "20"]
    # The shell redirects stdin; hyperfine measures the shell's own start-up and
    # subtracts it. Its warning that a run is too short to calibrate that (the
    # smallest inputs) is dropped; any real failure is shown.
    p = subprocess.run(
        [
            "hyperfine",
            "--style",
            "none",
            "--export-json",
            export,
            *runs,
            f"{program} < {path} > /dev/null",
        ],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
    )
    if p.returncode != 0:
        sys.exit(f"run.py: hyperfine failed on {program}:\n{p.stderr}")
    with open(export) as f:
        result = json.load(f)["results"][0]
    return result["median"], len(result["times"])


def machine(build):
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    compiler = "?"
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    path = line.split("=", 1)[1].strip()
                    compiler = subprocess.run(
                        [path, "--version"], capture_output=True, text=True
                    ).stdout.splitlines()[0]
    except OSError:
        pass
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return {
        "cpu": cpu,
        "cores": os.cpu_count(),
        "memory": f"{mem:.0f} GiB",
        "system": f"{platform.system()} {platform.release()}",
        "compiler": compiler,
        "date": datetime.date.today().isoformat(),
    }


def write_markdown(path, rows, info, targets):
    by = {(r["input"], r["m"], r["program"]): r for r in rows}
    keys = sorted({(r["input"], r["m"]) for r in rows}, key=lambda k: (k[0] != "random", k))
    with open(path, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write("Written by `bench/run.py`. Measured on:\n\n")
        for k, v in info.items():
            f.write(f"- {k}: {v}\n")
        f.write(
            "\nEach cell: median wall time over the runs, its ratio to `comp_baseline` "
            "(which only reads the input) on the same input in the same run, millions of "
            "edges per second, and peak resident memory.\n\n"
        )
        f.write("| input | m | " + " | ".join(PROGRAMS) + " |\n")
        f.write("| --- | ---: |" + " ---: |" * len(PROGRAMS) + "\n")
        for name, m in keys:
            cells = []
            for p in PROGRAMS:
                r = by[(name, m, p)]
                cells.append(
                    f"{r['median_s']:.4f} s, {r['ratio']:.2f}x, "
                    f"{r['edges_per_s'] / 1e6:.1f} M/s, {r['peak_kib'] / 1024:.1f} MiB"
                )
            f.write(f"| {name} | {m} | " + " | ".join(cells) + " |\n")
        f.write("\n## Targets\n\n")
        for line in targets:
            f.write(f"- {line}\n")


def check_targets(rows):
    """The figures the programs are held to, read off the largest random input."""
    random_rows = [r for r in rows if r["input"] == "random"]
    top = max(r["m"] for r in random_rows)
    low = min(r["m"] for r in random_rows)
    at = {(r["m"], r["program"]): r for r in random_rows}
    out = []

    def verdict(ok):
        return "met" if ok else "MISSED"

    for p, limit in [("comp_relabel", 1.15), ("comp_dfs", 1.25)]:
        ratio = at[(top, p)]["ratio"]
        out.append(
            f"{p} time at m = {top}: {ratio:.3f}x baseline, limit {limit}x: {verdict(ratio <= limit)}"
        )
    for p in ["comp_relabel", "comp_forest"]:
        grow = (at[(top, p)]["peak_kib"] - at[(low, p)]["peak_kib"]) / 1024
        out.append(
            f"{p} peak memory from m = {low} to {top}: {grow:+.2f} MiB, limit 1 MiB: {verdict(grow <= 1)}"
        )
    dfs, base = at[(top, "comp_dfs")], at[(top, "comp_baseline")]
    per_edge = dfs["peak_kib"] * 1024 / top
    above = (dfs["peak_kib"] - base["peak_kib"]) * 1024 / top
    out.append(
        f"comp_dfs peak memory at m = {top}: {per_edge:.1f} bytes per edge in all, {above:.1f} above "
        f"the baseline's, limit 20: {verdict(per_edge <= 20)}"
    )
    return out


def plot(out, rows):
    data = os.path.join(out, "plot-data")
    os.makedirs(data, exist_ok=True)
    for name in ["random", "forest-worst"]:
        for p in PROGRAMS:
            series = sorted(
                (r for r in rows if r["input"] == name and r["program"] == p), key=lambda r: r["m"]
            )
            with open(os.path.join(data, f"{name}-{p}.dat"), "w") as f:
                for r in series:
                    f.write(f"{r['m']} {r['median_s']} {r['peak_kib'] / 1024}\n")
    subprocess.run(
        ["gnuplot", "-e", f"data='{data}'; out='{out}'", os.path.join(HERE, "plot.gp")],
        check=True,
    )
    shutil.rmtree(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="folder with the built programs")
    parser.add_argument("--out", default="docs", help="folder for results and plots")
    parser.add_argument("--quick", action="store_true", help="tiny inputs, for CI")
    args = parser.parse_args()

    for tool in ["hyperfine", "gnuplot", "/usr/bin/time"]:
        if not shutil.which(tool):
            sys.exit(f"run.py: {tool} not found (Debian: hyperfine, gnuplot-nox, time)")
    programs = {p: os.path.abspath(os.path.join(args.build, p)) for p in PROGRAMS}
    for p, path in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"run.py: {path} not found; build first (cmake --build --preset release)")
    os.makedirs(args.out, exist_ok=True)

    todo = inputs(args.quick)
    total = len(todo) * len(PROGRAMS)
    rows, done, start = [], 0, time.monotonic()
    with tempfile.TemporaryDirectory(prefix="comp-bench-") as tmp:
        for name, m, edges in todo:
            path = os.path.join(tmp, f"{name}-{m}.txt")
            write_graph(path, m, edges())
            for p in PROGRAMS:  # the baseline first: the ratios need it
                med, runs = timing(programs[p], path, args.quick, os.path.join(tmp, "run.json"))
                if p == "comp_baseline":
                    base = med
                peak = peak_kib(programs[p], path)
                rows.append(
                    {
                        "input": name,
                        "m": m,
                        "program": p,
                        "median_s": med,
                        "edges_per_s": m / med,
                        "ratio": med / base,
                        "peak_kib": peak,
                        "runs": runs,
                    }
                )
                done += 1
                elapsed = time.monotonic() - start
                print(
                    f"[{done}/{total}] {name} m={m} {p}: {med:.4f} s ({med / base:.2f}x baseline, "
                    f"{runs} runs), peak {peak / 1024:.1f} MiB; {total - done} left, "
                    f"{elapsed:.0f} s so far",
                    flush=True,
                )
            os.remove(path)

    with open(os.path.join(args.out, "benchmark.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=FIELDS)
        w.writeheader()
        for r in rows:
            w.writerow(
                {
                    **r,
                    "median_s": f"{r['median_s']:.6f}",
                    "edges_per_s": f"{r['edges_per_s']:.0f}",
                    "ratio": f"{r['ratio']:.4f}",
                }
            )
    targets = (
        check_targets(rows) if not args.quick else ["not judged: --quick figures mean nothing"]
    )
    write_markdown(os.path.join(args.out, "benchmark.md"), rows, machine(args.build), targets)
    plot(args.out, rows)
    for line in targets:
        print(line)
    print(f"wrote benchmark.csv, benchmark.md, time.svg, memory.svg in {args.out}")


if __name__ == "__main__":
    main()
