#!/usr/bin/env python3
"""Benchmarks the three counters against comp_baseline, which only reads, and
against peers written with the graph libraries a user would otherwise reach for.

    python3 bench/run.py [--build build/release] [--out docs] [--quick]

Inputs are generated with fixed seeds into a temporary folder, and the answer to
each is known. Each program runs on each input, and the peers (the Boost Graph
Library's comp_bgl, networkx, igraph) on the random ones: one run checks the answer
line and takes the peak resident memory from GNU time, then hyperfine times it
(median of at least 5 runs after a warm-up; 3 runs for a peer whose run takes more
than 5 s). A wrong answer stops the run, before anything is written. A peer stops
at the size below the one where its run would pass 60 s or 4 GiB, judged from the
size before. Writes benchmark.csv, benchmark.md, time.svg and memory.svg into
--out; the plots are drawn by gnuplot from bench/plot.gp. --quick uses tiny inputs
and few runs, so that CI can check the script works; its figures mean nothing.
"""

import argparse
import csv
import datetime
import json
import os
import platform
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ["comp_baseline", "comp_relabel", "comp_forest", "comp_dfs"]
# The peers, run on the random inputs: (name, library, how to get it on Debian).
PEERS = [
    ("comp_bgl", "Boost Graph Library", "apt install libboost-graph-dev, then configure again"),
    ("networkx", "networkx", "apt install python3-networkx"),
    ("igraph", "igraph", "apt install python3-igraph"),
]
PEER_SECONDS = 60  # a peer stops before a size whose single run would take longer
PEER_BYTES = 4 << 30  # or use more memory
N = 127
FIELDS = [
    "input",
    "m",
    "program",
    "answer",
    "median_s",
    "edges_per_s",
    "ratio",
    "peak_kib",
    "runs",
]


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
    """Writes the m edges as they are generated, so that 10^7 of them are never held
    at once, and returns the answer: components minus one, by a union-find of its own."""
    parent = list(range(N + 1))
    count = N

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    def joined(u, v):
        nonlocal count
        if count > 1:  # once all is one component, no edge can change the answer
            ru, rv = find(u), find(v)
            if ru != rv:
                parent[ru] = rv
                count -= 1
        return f"{u} {v}\n"

    with open(path, "w") as f:
        f.write(f"{N} {m}\n")
        f.writelines(joined(u, v) for u, v in edges)
    return count - 1


def inputs(quick):
    """(name, m, generator) for every input, smallest first within each series."""
    sizes = [10, 100, 1000] if quick else [10**3, 10**4, 10**5, 10**6, 10**7]
    out = [("random", m, lambda m=m: random_edges(m, seed=m)) for m in sizes]
    out += [("forest-worst", m, lambda m=m: forest_worst(m)) for m in sizes if m >= N]
    pairs = dense()
    out.append(("dense", len(pairs), lambda: pairs))
    return out


def checked_run(command, path):
    """One run under GNU time: (answer line or None if it failed, stdout, peak resident
    set in KiB as the kernel accounts it to the child, wall seconds)."""
    with tempfile.NamedTemporaryFile("r") as report, open(path, "rb") as stdin:
        start = time.monotonic()
        p = subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
            stdin=stdin,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        seconds = time.monotonic() - start
        peak = report.read().split()
    out = p.stdout.decode(errors="replace")
    ok = p.returncode == 0 and out.endswith("\n") and out.count("\n") == 1
    return (out[:-1] if ok else None), out, int(peak[-1]) if peak else 0, seconds


def wrong_answer(path, name, m, program, got, want):
    """Stops the run before anything is written, and keeps the input that showed the fault."""
    fd, kept = tempfile.mkstemp(prefix=f"comp-bench-{name}-{m}-", suffix=".txt")
    os.close(fd)
    shutil.copy(path, kept)
    with open(kept) as f:
        text = f.read(201)
    shown = f"input {text!r}" if len(text) <= 200 else "input too long to show"
    sys.exit(
        f"run.py: wrong answer from {program} on {name} m={m}: expected {want!r}, got {got!r}; "
        f"{shown}, kept in {kept}; no results written"
    )


def timing(command, path, quick, export, slow=False):
    """Median wall time in seconds, and the number of runs it was taken over. A slow
    peer gets 3 runs and no warm-up: its checked run has just read the input."""
    if quick:
        runs = ["--runs", "2"]
    elif slow:
        runs = ["--runs", "3"]
    else:
        runs = ["--warmup", "1", "--min-runs", "5", "--max-runs", "20"]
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
            f"{shlex.join(command)} < {shlex.quote(path)} > /dev/null",
        ],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
    )
    if p.returncode != 0:
        sys.exit(f"run.py: hyperfine failed on {shlex.join(command)}:\n{p.stderr}")
    with open(export) as f:
        result = json.load(f)["results"][0]
    return result["median"], len(result["times"])


def interpreter(module):
    """The first Python here that imports module: (path, "module X under PATH (Python Y)")."""
    seen = set()
    # Debian's own interpreter first: that is where apt puts python3-networkx and -igraph.
    for python in ["/usr/bin/python3", shutil.which("python3"), sys.executable]:
        if not python or os.path.realpath(python) in seen:
            continue
        seen.add(os.path.realpath(python))
        p = subprocess.run(
            [
                python,
                "-c",
                f"import sys, {module}; print({module}.__version__, sys.version.split()[0])",
            ],
            capture_output=True,
            text=True,
        )
        if p.returncode == 0:
            version, py = p.stdout.split()
            return python, f"{module} {version} under {python} (Python {py})"
    return None, None


def find_peers(build):
    """The peers that can run here: {name: command}, {name: what ran}, and a line for
    each one that cannot."""
    commands, versions, missing = {}, {}, []
    for name, library, install in PEERS:
        if name == "comp_bgl":
            path = os.path.abspath(os.path.join(build, name))
            if os.access(path, os.X_OK):
                commands[name] = [path]
                version = subprocess.run([path, "--version"], capture_output=True, text=True)
                versions[name] = f"{version.stdout.strip()}, built by the compiler above"
        else:
            python, version = interpreter(name)
            if python:
                commands[name] = [python, os.path.join(HERE, f"comp_{name}.py")]
                versions[name] = version
        if name not in commands:
            missing.append(f"{name} not run: {library} not found ({install})")
    return commands, versions, missing


def machine(build, peer_versions):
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
    info = {
        "cpu": cpu,
        "cores": os.cpu_count(),
        "memory": f"{mem:.0f} GiB",
        "system": f"{platform.system()} {platform.release()}",
        "compiler": compiler,
    }
    info.update((f"peer {name}", v) for name, v in peer_versions.items())
    info["date"] = datetime.date.today().isoformat()
    return info


def compare_peers(rows, peers):
    """Each peer against comp_relabel and comp_dfs at the largest random m it reached."""
    at = {(r["m"], r["program"]): r for r in rows if r["input"] == "random"}
    out = []
    for peer in peers:
        sizes = [m for m, p in at if p == peer]
        if not sizes:
            continue
        top = max(sizes)
        r = at[(top, peer)]
        parts = []
        for method in ["comp_relabel", "comp_dfs"]:
            q = at[(top, method)]
            parts.append(
                f"{r['median_s'] / q['median_s']:.1f}x the time and "
                f"{r['peak_kib'] / q['peak_kib']:.0f}x the memory of {method}"
            )
        out.append(
            f"{peer} at m = {top}: {r['median_s']:.3f} s and {r['peak_kib'] / 1024:.0f} MiB, "
            + "; ".join(parts)
        )
    return out


def cell(r):
    if r is None:
        return "-"
    return (
        f"{r['median_s']:.4f} s, {r['ratio']:.2f}x, "
        f"{r['edges_per_s'] / 1e6:.1f} M/s, {r['peak_kib'] / 1024:.1f} MiB"
    )


def write_markdown(path, rows, info, peers, notes, comparison, targets):
    by = {(r["input"], r["m"], r["program"]): r for r in rows}
    keys = sorted({(r["input"], r["m"]) for r in rows}, key=lambda k: (k[0] != "random", k))
    columns = PROGRAMS + peers
    with open(path, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write("Written by `bench/run.py`. Measured on:\n\n")
        for k, v in info.items():
            f.write(f"- {k}: {v}\n")
        f.write(
            "\nEach cell: median wall time over the runs, its ratio to `comp_baseline` "
            "(which only reads the input) on the same input in the same run, millions of "
            "edges per second, and peak resident memory. Every answer was checked against "
            "the known one before its figures were taken. The last columns are the peers, "
            "written with graph libraries, run on the random inputs only; - where a peer "
            "did not run.\n\n"
        )
        f.write("| input | m | " + " | ".join(columns) + " |\n")
        f.write("| --- | ---: |" + " ---: |" * len(columns) + "\n")
        for name, m in keys:
            cells = [cell(by.get((name, m, p))) for p in columns]
            f.write(f"| {name} | {m} | " + " | ".join(cells) + " |\n")
        f.write("\n## Peers\n\n")
        f.write(
            f"A peer stops before a size at which its run would take more than {PEER_SECONDS} s "
            f"or {PEER_BYTES >> 30} GiB, judged from its figures at the size before.\n\n"
        )
        for line in notes or ["Every peer found here ran on every random input."]:
            f.write(f"- {line}\n")
        f.write("\n## Peers against the methods\n\n")
        for line in comparison or ["no peer ran"]:
            f.write(f"- {line}\n")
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


def plot(out, rows, peers):
    data = os.path.join(out, "plot-data")
    os.makedirs(data, exist_ok=True)
    for name in ["random", "forest-worst"]:
        for p in PROGRAMS + peers:
            series = sorted(
                (r for r in rows if r["input"] == name and r["program"] == p), key=lambda r: r["m"]
            )
            with open(os.path.join(data, f"{name}-{p}.dat"), "w") as f:
                for r in series:
                    f.write(f"{r['m']} {r['median_s']} {r['peak_kib'] / 1024}\n")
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="folder with the built programs")
    parser.add_argument("--out", default="docs", help="folder for results and plots")
    parser.add_argument("--quick", action="store_true", help="tiny inputs, for CI")
    args = parser.parse_args()

    for tool in ["hyperfine", "gnuplot", "/usr/bin/time"]:
        if not shutil.which(tool):
            sys.exit(f"run.py: {tool} not found (Debian: hyperfine, gnuplot-nox, time)")
    programs = {p: [os.path.abspath(os.path.join(args.build, p))] for p in PROGRAMS}
    for p, (path,) in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"run.py: {path} not found; build first (cmake --build --preset release)")
    peers, peer_versions, notes = find_peers(args.build)
    for line in notes:
        print(f"run.py: {line}", flush=True)

    todo = inputs(args.quick)
    total = len(todo) * len(PROGRAMS) + sum(len(peers) for name, _, _ in todo if name == "random")
    rows, done, start = [], 0, time.monotonic()
    last = {}  # peer: its row at the largest random m so far
    with tempfile.TemporaryDirectory(prefix="comp-bench-") as tmp:
        for name, m, edges in todo:
            path = os.path.join(tmp, f"{name}-{m}.txt")
            answer = write_graph(path, m, edges())
            run = list(programs.items())  # the baseline first: the ratios need it
            if name == "random":
                run += list(peers.items())
            for p, command in run:
                done += 1
                peer = p in peers
                if peer and p in last:  # would this size pass a bound? judged from the last
                    scale = m / last[p]["m"]
                    guess_s = last[p]["median_s"] * scale
                    guess_bytes = last[p]["peak_kib"] * 1024 * scale
                    if guess_s > PEER_SECONDS or guess_bytes > PEER_BYTES:
                        line = (
                            f"{p} stopped after m = {last[p]['m']}: at m = {m} a run would take "
                            f"about {guess_s:.0f} s and {guess_bytes / 2**30:.1f} GiB, past the "
                            f"bound of {PEER_SECONDS} s or {PEER_BYTES >> 30} GiB"
                        )
                        print(f"[{done}/{total}] {line}", flush=True)
                        notes.append(line)
                        del peers[p]
                        continue
                got, output, peak, seconds = checked_run(command, path)
                if p == "comp_baseline":
                    if got is None:
                        sys.exit(f"run.py: comp_baseline failed on {name} m={m}: {output!r}")
                elif got != str(answer):
                    wrong_answer(path, name, m, p, output, f"{answer}\n")
                med, runs = timing(
                    command, path, args.quick, os.path.join(tmp, "run.json"), peer and seconds > 5
                )
                if p == "comp_baseline":
                    base = med
                row = {
                    "input": name,
                    "m": m,
                    "program": p,
                    "answer": got,
                    "median_s": med,
                    "edges_per_s": m / med,
                    "ratio": med / base,
                    "peak_kib": peak,
                    "runs": runs,
                }
                rows.append(row)
                if peer:
                    last[p] = row
                elapsed = time.monotonic() - start
                print(
                    f"[{done}/{total}] {name} m={m} {p}: {med:.4f} s ({med / base:.2f}x baseline, "
                    f"{runs} runs), peak {peak / 1024:.1f} MiB; {total - done} left, "
                    f"{elapsed:.0f} s so far",
                    flush=True,
                )
            os.remove(path)

    peer_names = [name for name, _, _ in PEERS if name in peer_versions]
    os.makedirs(args.out, exist_ok=True)  # only now: a wrong answer leaves nothing behind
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
    comparison = compare_peers(rows, peer_names)
    targets = (
        check_targets(rows) if not args.quick else ["not judged: --quick figures mean nothing"]
    )
    info = machine(args.build, peer_versions)
    write_markdown(
        os.path.join(args.out, "benchmark.md"), rows, info, peer_names, notes, comparison, targets
    )
    plot(args.out, rows, peer_names)
    for line in comparison + targets:
        print(line)
    print(f"wrote benchmark.csv, benchmark.md, time.svg, memory.svg in {args.out}")


if __name__ == "__main__":
    main()
