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

    python3 -m bench.cost [--build build/release] [--out build/cost] [--quick]
    python3 -m bench.cost --cells docs/cost.csv     # the README's cost cells

bench/run.py runs it in a full run and in --quick, and writes its section into
benchmark.md; alone, it writes cost.md, cost.csv, cost-rounds.csv and cost.svg.
"""

import argparse
import os
import sys
import tempfile

# Run as python3 bench/cost.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import documents, measure

# The counted work's rooms, each of one job; their names as bench/run.py and the tests
# have always called them here.
from bench.cost_count import (
    COUNT_FIELDS,
    FAMILIES,
    FLOOR,
    FLOORS,
    MODES,
    NS,
    PROGRAMS,
    REPO,
    Refused,
    count,
    measure_all,
    parse,
    programs,
    run_series,
    series_sizes,
    steps,
    write_input,
)
from bench.cost_judge import APART, NEAR, doubling, linear_from, per_edge, rules
from bench.cost_render import (
    CSV_FIELDS,
    cell,
    markdown,
    plot,
    read_csv,
    readme_cells,
    readme_table,
    with_counts,
    with_table,
    write_all,
    write_csv,
    write_rounds,
)
from bench.cost_words import fmt, ratios_text, time_words, words

__all__ = [
    "APART",
    "COUNT_FIELDS",
    "CSV_FIELDS",
    "FAMILIES",
    "FLOOR",
    "FLOORS",
    "MODES",
    "NEAR",
    "NS",
    "PROGRAMS",
    "REPO",
    "Refused",
    "cell",
    "count",
    "doubling",
    "fmt",
    "linear_from",
    "markdown",
    "measure_all",
    "parse",
    "per_edge",
    "plot",
    "programs",
    "ratios_text",
    "read_csv",
    "readme_cells",
    "readme_table",
    "with_counts",
    "with_table",
    "rules",
    "run_series",
    "series_sizes",
    "steps",
    "time_words",
    "words",
    "write_all",
    "write_csv",
    "write_input",
    "write_rounds",
]


def main():
    parser = argparse.ArgumentParser(prog="cost.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build", "release"))
    parser.add_argument("--out", default=os.path.join(REPO, "build", "cost"))
    parser.add_argument("--quick", action="store_true", help="tiny inputs: checks the script")
    parser.add_argument("--cells", metavar="CSV", help="print the README's cells from CSV")
    parser.add_argument(
        "--readme",
        action="store_true",
        help="python3 -m bench.documents: the README's table of methods from each method.json "
        "and docs/cost.csv, and every other block rendered from the declarations",
    )
    args = parser.parse_args()
    docs = os.path.realpath(os.path.join(REPO, "docs"))
    if args.quick and (os.path.realpath(args.out) + os.sep).startswith(docs + os.sep):
        parser.error(f"--quick does not write into {docs}: the README quotes its cost.csv")
    if args.readme:
        # the table is one of the documents' rendered blocks: all of them, at once
        sys.argv[1:] = []
        documents.main()
        return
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
        sys.exit(f"cost.py: {error.name} did not end: {error.why}")
    os.makedirs(args.out, exist_ok=True)
    lines = write_all(args.out, rows, floors)
    with open(os.path.join(args.out, "cost.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote cost.md, cost.csv, cost-rounds.csv, cost.svg in {args.out}")


if __name__ == "__main__":
    main()
