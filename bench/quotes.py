#!/usr/bin/env python3
"""The figures that the README, docs/benchmarking.md and the manual pages quote from
the committed full run, rendered from its record (docs/record.json) to the digits
they show. The test docs.Quoted finds each one, word for word, in its document: a
figure edited by hand, or left from an earlier run, fails it. (The gate's limits
are the declarations', and the figures a method's sentence of the README's comparison
names are each program's own, program_figures: bench/documents.py renders both into
the documents.)

    python3 -m bench.quotes [--record docs/record.json]    # each document's figures

Line breaks do not count: a document may wrap a figure's text anywhere. A new run
that moves a figure moves the text that quotes it: print them, and paste each where
its document has the old one.
"""

import argparse
import os
import re
import sys

# Run as python3 bench/quotes.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import calls, inputs, record, render


# The family the figures of the peers are of, as bench/inputs.py declares it.
RANDOM = inputs.RANDOM
PYTHON = ["networkx", "igraph"]
DEB = [p for p, (where, _) in calls.LINKED.items() if where == calls.DEB]
TARBALL = [p for p, (where, _) in calls.LINKED.items() if where == calls.TARBALL]


def span(values, digits, unit=""):
    """ "LOW to HIGH", or one figure where they print alike."""
    low, high = f"{min(values):.{digits}f}", f"{max(values):.{digits}f}"
    return f"{low}{unit}" if low == high else f"{low}{unit} to {high}{unit}"


def figures(rec):
    """[(document, what, text)]: each figure a document quotes, as it must read, of
    those the record holds what it needs for (a record of a run without peers, or of
    one family, quotes the rest)."""
    rows = render.rows(rec)
    by = {(r["input"], r["m"], r["program"]): r for r in rows}
    largest = {}
    for family, m, _ in by:
        largest[family] = max(m, largest.get(family, 0))
    ms = {r["program"]: r["ms"] for r in render.call_rows(rec)}
    ratio = {r["program"]: r["ratio"] for r in render.call_rows(rec)}
    machine = dict(rec["machine"])
    deb = [ratio[p] for p in DEB if p in ratio]
    tarball = [ratio[p] for p in TARBALL if p in ratio]
    rand = largest.get(RANDOM)
    out = []
    if deb and tarball:
        out.append(
            (
                "README.md",
                "the packages' calls",
                f"fully static and cost {span(tarball, 2)} times what an empty static process "
                "does. The .deb's load the shared C and C++ libraries and cost "
                f"{span(deb, 2)} times its time",
            )
        )
    if deb and all(p in ratio for p in PYTHON):
        out.append(
            (
                "README.md",
                "a Python peer's call",
                # each over the empty static process in its own rounds: the peers' calls
                # are timed in rounds of their own, and a busy spell moves a time, not a ratio
                f"A Python peer's call costs {span([ratio['networkx'] / d for d in deb], 0)} "
                f"times what a .deb program's does (networkx), and igraph's "
                f"{span([ratio['igraph'] / d for d in deb], 0)} times, each over the "
                "empty static process in the same rounds",
            )
        )
    if all(p in ms for p in PYTHON):
        out.append(
            (
                "README.md",
                "the Python peers' start",
                "the Python ones pay "
                + " and ".join(f"{ms[p]:.0f} ms ({p})" for p in PYTHON)
                + " a call to start and import",
            )
        )
    if "seconds" in rec:
        total, counted = rec["seconds"]["total"], rec["seconds"]["cost"]
        out.append(
            (
                "docs/benchmarking.md",
                "the run's length",
                f"The committed full run took {total / 60:.0f} minutes ({total:.0f} s), its "
                f"counted work {counted:.0f} s of it, with load averages (1, 5, 15 min) of "
                f"{machine['load average (1, 5, 15 min) at start']} at its start and "
                f"{machine['load average at end']} at its end",
            )
        )
    if all((RANDOM, rand, p) in by for p in PYTHON):
        out.append(
            (
                "docs/benchmarking.md",
                "the Python peers' runs",
                f"(igraph and networkx take "
                f"{span([by[(RANDOM, rand, p)]['median_s'] for p in PYTHON], 0)} s a run, "
                f"{by[(RANDOM, rand, PYTHON[0])]['rounds']} rounds)",
            )
        )
    first = rec["calls"][0]
    out.append(
        (
            "docs/benchmarking.md",
            "the call workload",
            f"({first['graphs']} calls a round, {len(first['times'][first['floor']])} rounds, "
            f"for {len(first['shown'])} programs)",
        )
    )
    # the counted work's timed rounds: every row's and every floor's, one figure
    timed = [len(r["round_s"]) for r in rec["cost"]["rows"]] + [
        len(f[-1]) for f in rec["cost"]["floors"]
    ]
    out += [
        (
            "docs/benchmarking.md",
            "the counted work's rounds",
            f"Most of the counted work is its own rounds of timing, {span(timed, 0)} of every "
            "program and floor",
        ),
        (
            "docs/benchmarking.md",
            "the counted work's rounds, where its ratios are described",
            f"from interleaved rounds of its own ({span(timed, 0)} rounds, every program",
        ),
    ]
    if (RANDOM, rand, "comp_dfs") in by:
        out.append(
            (
                "dfs/page.cmake",
                "comp_dfs's memory",
                f"about {by[(RANDOM, rand, 'comp_dfs')]['bytes_per_edge']:.0f} bytes per",
            )
        )
    return out


def program_figures(rec):
    """{program: {name: figure}}: the figures of each program's own rows of the record
    that a method's sentence of the README's comparison (its method.json's
    "compared") may quote, by name, in str.format's fields: its own as
    {read_medians}, {read_largest[forest-worst]}, another program's (a peer's) as
    {comp_bgl_sets[read_largest][random]}. A program the record did not measure has
    none, and a family it was not measured on is not among its figures.

    read_medians: its median time over reading alone (the read ratio), the least to
    the largest over every input the run measured, at 2 places: "0.96 to 1.05".
    read_largest[family]: its read ratio at the family's largest m, at 2 places.
    bytes_per_edge[family]: what its peak holds above reading alone's there, in bytes
    an edge, at 1 place.
    largest[family]: that m, as the power of ten the documents write it: "10^7".
    """
    read, largest = {}, {}
    for r in render.rows(rec):
        read.setdefault(r["program"], []).append(r["read_ratio"])
        at = largest.setdefault(r["program"], {})
        if r["m"] >= at.get(r["input"], {"m": 0})["m"]:
            at[r["input"]] = r
    return {
        p: {
            "read_medians": span(ratios, 2),
            "read_largest": {f: f"{r['read_ratio']:.2f}" for f, r in largest[p].items()},
            "bytes_per_edge": {f: f"{r['bytes_per_edge']:.1f}" for f, r in largest[p].items()},
            "largest": {f: f"10^{len(str(r['m'])) - 1}" for f, r in largest[p].items()},
        }
        for p, ratios in read.items()
    }


def claims(rec, text):
    """What a document says of every run, against the committed one: [(what, why it
    fails)]. text: {document: its text}. The README bounds no wall time: a sentence
    that held the committed run's times to a bound ("within N % of 1") would be made
    false by a run on a busy machine; what holds on every run is counted."""
    failed = []
    for document, body in sorted(text.items()):
        words = " ".join(body.split())
        for found in re.findall(r"[^.]*\bwithin \d+ % of 1\b[^.]*", words):
            failed.append((document, f"bounds a wall-time ratio: {found.strip()!r}"))
    return failed


def main():
    parser = argparse.ArgumentParser(prog="quotes.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", default=record.PATH)
    args = parser.parse_args()
    try:
        rec = record.load(args.record)
        found = figures(rec)
    except (OSError, ValueError, KeyError, record.Missing) as error:
        sys.exit(f"quotes.py: {args.record}: {error}")
    for document, what, text in found:
        print(f"{document}, {what}:\n  {text}")
    for p in record.unmeasured(rec):
        print(f"{p}: {record.NO_REFERENCE}; no figure of it is quoted")


if __name__ == "__main__":
    main()
