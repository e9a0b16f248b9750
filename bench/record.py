"""The record of a full run, docs/record.json: everything the run measured, written
once by the run (bench/run.py --out docs), and read by everything that quotes it.
bench/render.py makes benchmark.md, the CSVs and the plots from it; the regression
check's reference commit and the flags it was built with are read from it; the
README's figures are checked against it. No program reads a figure out of a
rendered document.

    rec = record.load()          # docs/record.json of this tree
    rec["commit"], rec["clean"], record.flags(rec, "comp_relabel")

Its keys:
- commit, clean, changed: the commit measured, whether the tree had changes the
  commit does not hold, and the files changed (git status --porcelain);
- flags: {program: {compile, link}}, each program the run started, as its manifest
  has it;
- machine: [[name, text]], the machine, the build and the loads, in order;
  peer_versions: [[peer, version]]; peers: the peers run, in the plots' order;
- mode ("full" or "quick"), notes (the peers stopped early, and why);
- inputs: [{input, m, programs: [[program, floor]], times: {program: [seconds, a
  round each]}, peaks: {program: [KiB, a peak run each]}}], in the order run;
- calls: [{graphs, floor, shown: [program], times: {program: [seconds, a round
  each]}}], each group of the call workload (its floor's rounds are in times);
- verdicts: each target's verdict, as bench/judge.py gives it;
- cost: {rows, floors}, the counted work and its rounds, as bench/cost.py gives them
  before the doubling ratios, which are worked out again from the rounds;
- counts, where valgrind counted them: {m, rows: [{program, floor, input, counts:
  {figure: count}}]}, each program's and floor's instructions (and simulated cache
  misses) on m edges of each family, as the regression check counts them; a record
  without them renders no table of them.

Floats are written as Python writes them, which reads back to the same number, so
every figure rendered from the record is the run's to the last digit.
"""

import json
import os

from tools import methods

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(REPO, "docs", "record.json")
# What the documents and checks say of a program the committed run did not measure.
NO_REFERENCE = "no reference yet: commit a full run (python3 -m bench.run --out docs)"
FORMAT = 2


class Missing(Exception):
    """The record lacks what was asked for: the message says what and where."""


def load(path=PATH):
    with open(path) as f:
        return json.load(f)


def dumps(rec):
    """The record's text: keys sorted, one item a line, so that a diff of two runs
    reads line by line."""
    return json.dumps(rec, indent=1, sort_keys=True) + "\n"


def write(path, rec):
    with open(path, "w") as f:
        f.write(dumps(rec))


def built(rec):
    """{program: {compile, link}}: the flags of each program the run built, the one
    reading of them (flags and measured below, and through them the regression check
    and the documents)."""
    return rec.get("flags", {})


def flags(rec, program):
    """(compile, link): the flags the committed run's program was built with."""
    try:
        entry = built(rec)[program]
    except KeyError:
        raise Missing(f"{PATH} records no flags of {program}") from None
    return entry["compile"], entry["link"]


def need(rec, key, path=PATH):
    """rec[key], or Missing naming the key: a record made before the run kept it."""
    try:
        return rec[key]
    except KeyError:
        raise Missing(
            f"{path} has no {key!r}: it is not a full run's record; make one with "
            "python3 -m bench.run --out docs"
        ) from None


def measured(rec, names):
    """(those of names that the run measured, those it did not), each in names' order:
    the record names the flags of every program it built, and a program added since
    has none."""
    found = built(rec)
    return [p for p in names if p in found], [p for p in names if p not in found]


def unmeasured(rec):
    """The programs of programs.txt that the run did not measure."""
    return measured(rec, methods.PROGRAMS)[1]


def unmeasured_lines(rec):
    """The lines that name them, for the documents and the checks."""
    return [f"- `{p}`: {NO_REFERENCE}" for p in unmeasured(rec)]
