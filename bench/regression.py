"""The regression check (bench/run.py --regression): each shipped program and each
floor against its reference build, the same source at the commit of the committed
full run, built by this build with the same flags (bench/CMakeLists.txt), counted
with cachegrind (bench/instructions.py) on fixed inputs of both families.

Counts are exact, so the limit is tight: a program or floor that runs more than
LIMIT more instructions than its reference fails, and so does comp_dfs or its floor,
whose cost is the traffic of its lists, with more than MISS_LIMIT more simulated
cache misses. One that runs more than LIMIT fewer is reported, not failed: a speed-up
worth recording. A change that is meant moves the reference by committing a new full
run (python3 -m bench.run --out docs), whose record (docs/record.json, read through
bench/record.py) names its commit.

A count is only as good as the reference it is read against, so before anything is
counted the check refuses:
- a committed run of a tree with uncommitted changes: its commit's sources are not
  what it measured;
- a build without reference builds, or whose references name another commit than the
  record's, or whose reference source is not the blob of the record's commit (git
  rev-parse COMMIT:PATH): a reference made from HEAD or from the working tree;
- a reference built with other flags than its program, and programs built with
  other flags than the committed run's: -O1 added everywhere moves program and
  reference alike, and hides what it costs.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import time

from bench import inputs, instructions, judge, measure, record
from tools import manifest, methods


COUNTERS = methods.PROGRAMS  # programs.txt, each with its floor
REGRESSED = COUNTERS + methods.FLOORS
# Each one's reference, as bench/CMakeLists.txt names it: comp_dfs_floor's is
# reference_dfs_floor.
REFERENCE = {p: "reference_" + p[len("comp_") :] for p in REGRESSED}
READING = "comp_baseline"
# Whose cost is the traffic of what it stores, and its floor's: their cache misses are
# simulated and judged (method.json's "cached").
CACHED = list(dict.fromkeys(x for p in methods.CACHED for x in (p, methods.FLOOR[p])))
# The inputs, fixed: 10**6 edges of each family, where the start-up (1,847,769
# instructions for comp_baseline) is 0.2 % of a run.
M = 10**6
FAMILIES = list(inputs.FAMILIES)
# main against its references counts the same to the instruction (the same source,
# the same flags); comp_relabel made 2.4 % slower by a few increments of a volatile per
# edge, or comp_dfs without std::cin.tie(nullptr) (+14.9 %), lie far past 1 %. The
# misses move with where the allocator puts the lists, so they get more room.
LIMIT = 0.01
MISS_LIMIT = 0.02
LIMITS = [("instructions", p, 1 + LIMIT, FAMILIES) for p in REGRESSED]
LIMITS += [(what, p, 1 + MISS_LIMIT, FAMILIES) for p in CACHED for what in instructions.MISSES]
RECORD = os.path.join("docs", "record.json")
MOVE = "commit a new full run (python3 -m bench.run --out docs)"


class Refused(Exception):
    """The check cannot be trusted on this build: one line, why and what to do."""


def blob(data):
    """git's object name of a file holding data."""
    return hashlib.sha1(b"blob %d\0" % len(data) + data).hexdigest()


def named_blob(source_dir, commit, path):
    """git rev-parse COMMIT:PATH in source_dir, or None where git cannot tell."""
    try:
        p = subprocess.run(
            ["git", "-C", source_dir, "rev-parse", "--verify", "-q", f"{commit}:{path}"],
            capture_output=True,
            text=True,
        )
    except OSError:
        return None
    return p.stdout.strip() if p.returncode == 0 else None


def words_changed(have, want):
    """How the flags have differ from want: 'adds X; drops Y'."""
    h, w = have.split(), want.split()
    added = [f for f in h if f not in w]
    dropped = [f for f in w if f not in h]
    said = ([f"adds {' '.join(added)}"] if added else []) + (
        [f"drops {' '.join(dropped)}"] if dropped else []
    )
    return "; ".join(said) or f"the same words in another order ({have!r})"


def measured(rec):
    """The programs and floors of REGRESSED that the committed run measured (the
    record names the flags of each program it built), and those it did not: a
    program added since has no reference until a full run is committed."""
    return record.measured(rec, REGRESSED)


def check_flags(build, rec, judged=REGRESSED):
    """Refuses programs built with other flags than the committed run's, naming each
    difference, and the programs it holds for."""
    found = {}  # the difference: [programs]
    for name in judged:
        try:
            want = record.flags(rec, name)
        except record.Missing as error:
            raise Refused(f"{error}: {MOVE}") from None
        p = build.program(name)
        for part, have, wanted in [("compile", p.compile, want[0]), ("link", p.link, want[1])]:
            if have != wanted:
                found.setdefault(f"{part} {words_changed(have, wanted)}", []).append(name)
    if found:
        said = [
            f"{'every program and floor' if len(names) == len(judged) else ', '.join(names)}: "
            f"{what}"
            for what, names in found.items()
        ]
        raise Refused(
            f"{build.folder} is built with other flags than the committed full run "
            f"({RECORD}): {'; '.join(said)}; its references are built with them too, so "
            "their counts cannot show what the flags cost: build with the committed run's "
            f"flags, or, for flags that are meant, {MOVE}"
        )


def check_references(build, rec, judged=REGRESSED):
    """Refuses references that are not the record's commit's sources, built as their
    programs are. Returns the commit."""
    commit = rec["commit"]
    if not rec["clean"]:
        raise Refused(
            f"{RECORD}'s full run measured {commit} with uncommitted changes, not a clean "
            f"tree: its commit's sources are not what it measured; commit a full run of a "
            "clean tree (python3 -m bench.run --out docs)"
        )
    try:
        chosen = [build.program(REFERENCE[p]) for p in judged]
    except manifest.Refused:
        raise Refused(
            f"{build.folder} has no reference builds: configure it from a git checkout that "
            f"holds commit {commit}, the one {RECORD}'s full run measured"
        ) from None
    for name, p in zip(judged, chosen):
        try:
            with open(p.sources[0], "rb") as f:
                first, text = f.readline(), f.read()
        except OSError:
            first, text = b"", b""
        # "// PATH at commit COMMIT", written by bench/CMakeLists.txt
        words = first.decode(errors="replace").split()
        path, have = (words[1], words[-1]) if len(words) == 5 else ("?", "?")
        if have != commit:
            raise Refused(
                f"{p.name} in {build.folder} is built from commit {have}, and {RECORD} names "
                f"{commit}: build again, which configures again (cmake --build "
                f"{build.folder} --target bench)"
            )
        own = os.path.basename(build.program(name).sources[0])
        if os.path.basename(path) != own:
            raise Refused(f"{p.name} in {build.folder} is built from {path}, not from {own}")
        want = named_blob(build.source_dir, commit, path)
        if want is None:
            raise Refused(
                f"git rev-parse {commit}:{path} fails in {build.source_dir}: without that "
                f"commit's history {p.name}'s source cannot be told from another"
            )
        if blob(text) != want:
            raise Refused(
                f"{p.name} in {build.folder} is not built from {path} at commit {commit}: its "
                f"source is blob {blob(text)}, and git rev-parse {commit}:{path} is {want} (a "
                "reference made from HEAD or from the working tree hides what the change "
                "costs); configure again, which writes it from git"
            )
    # only the code may differ: a reference built otherwise (a slower one hides a
    # slowdown) compares the flags, not the commits
    for name in judged:
        q, p = build.program(name), build.program(REFERENCE[name])
        if (q.compile, q.link) != (p.compile, p.link):
            raise Refused(
                f"{p.name} in {build.folder} is built with other flags than {name} "
                f"(compile {p.compile!r}, link {p.link!r}; {name}: compile {q.compile!r}, "
                f"link {q.link!r}): build both as bench/CMakeLists.txt builds the reference"
            )
    return commit


def run(build, progress):
    """Counts every program, floor and reference the committed run measured and judges
    them: (verdicts, commit, speed-ups, the programs it did not measure). Raises
    Refused, instructions.Missing, measure.WrongAnswer and measure.Timeout."""
    rec = record.load(os.path.join(build.source_dir, RECORD))
    judged, unmeasured = measured(rec)
    commit = check_references(build, rec, judged)
    check_flags(build, rec, judged)
    # The flags, the record's, are those of an optimised build without sanitizers.
    # Only what is counted must be current: the tests' copies of the programs may lag
    # (a comp_dfs whose lists the traced copies cannot take is still counted).
    names = judged + [REFERENCE[p] for p in judged]
    try:
        build.require_current(
            names, rebuild=f"cmake --build {build.binary_dir} --target {' '.join(names)}"
        )
    except manifest.Refused as error:
        raise Refused(str(error)) from None
    instructions.valgrind()
    programs = {p: [build.path(p)] for p in names}
    floors = [p for p in judged if p not in COUNTERS]  # their answers are not checked
    floors += [REFERENCE[p] for p in floors]
    cached = [p for p in CACHED if p in judged]
    cached += [REFERENCE[p] for p in cached]
    with tempfile.TemporaryDirectory(prefix="comp-regression-") as tmp:
        chosen = inputs.write_families(tmp, FAMILIES, M)
        progress(f"counting {len(names)} programs on {', '.join(FAMILIES)} m = {M}")
        counts = instructions.count(programs, chosen, cached, floors)
    limits = [x for x in LIMITS if x[1] in judged]
    verdicts = judge.judge_counts(counts, limits, REFERENCE, M, change=True)
    return verdicts, commit, judge.faster(verdicts, LIMIT), unmeasured


def main(build):
    """The check as run.py --regression runs it: prints every verdict line, and the
    speed-ups; exits non-zero naming what failed."""
    start = time.monotonic()

    def progress(line):
        print(f"[{time.monotonic() - start:5.0f} s] {line}", flush=True)

    def fail(message):
        sys.exit(f"run.py: {message}")

    try:
        verdicts, commit, faster, unmeasured = run(build, progress)
    except (Refused, instructions.Missing) as error:
        fail(error)
    except measure.WrongAnswer as error:
        fail(
            f"wrong answer from {error.name}: expected {error.want!r}, got {error.got!r} "
            f"(status {error.status}); nothing judged"
        )
    except measure.Timeout as error:
        fail(f"{error.name} did not end: {error.why}; killed it")
    for v in verdicts:
        print(judge.verdict_line(v))
    for p in unmeasured:
        print(f"{p}: {record.NO_REFERENCE}")
    move = (
        f"each is counted against its own source at commit {commit}, which {RECORD}'s full "
        f"run measured: a change of speed that is meant moves the reference: {MOVE}"
    )
    for line in faster:
        print(f"faster: {line}; {move}")
    failed = judge.failed(verdicts)
    if failed:
        fail("regression failed: " + "; ".join(failed) + f"; {move}")
    print(
        f"regression: every program and floor within {100 * LIMIT:g} % of the instructions "
        f"({100 * MISS_LIMIT:g} % of the cache misses) of its build at commit {commit} "
        f"({time.monotonic() - start:.0f} s)"
    )
