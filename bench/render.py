#!/usr/bin/env python3
"""Renders a full run's documents from its record, byte for byte as the run wrote
them: benchmark.md, benchmark.csv, calls.csv, rounds.csv, cost.csv, cost-rounds.csv
and the plots time.svg, ratio.svg, memory.svg and cost.svg (gnuplot).

    python3 -m bench.render [--record docs/record.json] [--out docs]

bench/run.py renders its results this way from the record it has just written and
read back, so that what it wrote and what this renders are the same; the test
docs.Rendered renders the committed record and compares every committed document
with what it gets. Nothing is measured: a change to how a document is written is
committed with the documents rendered again by this command.
"""

import argparse
import os
import statistics
import sys
import tempfile

# Run as python3 bench/render.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import calls, cost, record, report


HERE = os.path.dirname(os.path.abspath(__file__))
READING = "comp_baseline"
# What render() writes into its folder, every file of it.
DOCUMENTS = ["benchmark.md", "benchmark.csv", "calls.csv", "rounds.csv", "time.svg"]
DOCUMENTS += ["ratio.svg", "memory.svg", "cost.csv", "cost-rounds.csv", "cost.svg"]


def rows(rec):
    """benchmark.csv's rows: each program on each input, as report.row makes them from
    the rounds and the peak runs; the peak is the median of the peak runs."""
    out = []
    for i in record.need(rec, "inputs"):
        peaks = {p: statistics.median(k) for p, k in i["peaks"].items()}
        for p, floor in i["programs"]:
            out.append(report.row(i["input"], i["m"], p, i["times"], peaks, floor, READING))
    return out


def call_rows(rec):
    """calls.csv's rows: each program shown of each group of the call workload."""
    out = []
    for group in record.need(rec, "calls"):
        for p in group["shown"]:
            out.append(calls.row(p, group["times"], group["floor"], group["graphs"]))
    return out


def cost_rows(rec):
    """cost.csv's rows, each with every counted word of the declarations (a record
    made before a method with a word of its own was declared has none of it), with
    the doubling ratios worked out from their rounds, and the floors' rounds."""
    got = record.need(rec, "cost")
    rows = []
    for i, r in enumerate(got["rows"]):
        where = f"cost row {i} ({r['program']}, {r['input']}, n = {r['n']}, m = {r['m']})"
        rows.append(cost.with_counts(r, where))
    return cost.doubling(rows), got["floors"]


def render(rec, out):
    """Writes every document of the record into the folder out: all of them or, if
    one cannot be written, none. They are written into a folder of their own in out
    first, so that a render that fails halfway leaves out's documents as they were."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=out, prefix=".render-") as tmp:
        write(rec, tmp)
        for name in DOCUMENTS:
            os.replace(os.path.join(tmp, name), os.path.join(out, name))


def write(rec, out):
    """Writes every document of the record into the folder out, one after another."""
    info = dict(record.need(rec, "machine"))
    verdicts = rec["verdicts"]
    report.write_all(
        out,
        rows(rec),
        call_rows(rec),
        info,
        rec["peers"],
        rec["notes"],
        verdicts,
        rec["mode"],
        rec.get("counts"),  # a record made before the runs counted their work has none
    )
    with open(os.path.join(out, "benchmark.md"), "a") as f:
        f.write("\n" + "\n".join(cost.write_all(out, *cost_rows(rec))) + "\n")
        if record.unmeasured(rec):
            lines = ["", "## Not measured by this run", ""] + record.unmeasured_lines(rec)
            f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(prog="render.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", default=record.PATH, help="the record of a run")
    parser.add_argument("--out", default=os.path.join(record.REPO, "docs"))
    args = parser.parse_args()
    try:
        render(record.load(args.record), args.out)
    except (OSError, ValueError, record.Missing) as error:
        sys.exit(f"render.py: {args.record}: {error}")
    print(f"rendered {', '.join(DOCUMENTS)} in {args.out} from {args.record}")


if __name__ == "__main__":
    main()
