#!/usr/bin/env python3
"""Judges the programs' own tests by the small faults they kill. Each program's
source (programs.txt) is mutated one fault at a time, mechanically: a relational
operator changed, && and || exchanged, a constant one more or one less, a bound one
more or one less or the table's own, a statement deleted, the endpoints u and v or
the two sides of a comparison exchanged, a number of a message one more or one less.
Each mutant is built (-O1) and run against the tables of tests/test_counters.py
(BadInput, Answers, ReadError, WriteError, Random, Memory), each run of a program
held to seconds of processor time; the first table that fails kills it.

    python3 -m tools.mutants [--jobs N] [--work FOLDER] [PROGRAM ...]

Every mutant must be killed, or be listed in its method's folder, in
<method>/equivalent-mutants.txt, with the reason it cannot be told from the program
by what it writes and its status: one line a mutant (lines starting with # are
comments), in dfs/equivalent-mutants.txt

    a[u].push_back(v); => a[v].push_back(u);  # why

(a line the source holds more than once with "@K" after it, the K-th of them),
the program's line, then the mutant's, both as the source has them, without the
comment and the space around them; the run names it with its program,
"comp_dfs: a[u].push_back(v); => ...". A method with no equivalent mutant has no
file. The run fails naming every mutant that survives unlisted, every listed one
that is killed (a listed one runs every table, with the sanitizers and under
memcheck too) or no longer made, and the program itself if its unmutated build
fails the tables: a list holds only what is true of the sources as they are.

The first values of the numbers read are the usual equivalents: each is only read
after a read that failed at the end of input, which stores nothing, and is then told
apart from INT_MAX and INT_MIN alone, as 0 is; and w is always set before it is
read. It prints a table per program: made, killed, equivalent, and not built (a
mutant the compiler refuses, which no test needs to see).
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import time

# Run as python3 tools/mutants.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools import manifest, methods

ROOT = methods.ROOT
TESTS = [sys.executable, "-m", "tests.test_counters"]
# In each method's folder: the mutants of its program that no test can tell from it.
EQUIVALENT = "equivalent-mutants.txt"
# Cheapest first: a killed mutant stops at its first failing table.
TABLES = ["BadInput", "Answers", "ReadError", "WriteError", "Random", "Memory"]
# Processor-time limits: a run of a program (the tables' inputs take milliseconds),
# the compiler, and one mutant's whole run of the tables.
RUN_SECONDS = 5
BUILD_SECONDS = 120
TABLES_SECONDS = 600

RELATIONAL = {
    "<": ["<=", ">="],
    "<=": ["<", ">"],
    ">": [">=", "<="],
    ">=": [">", "<"],
    "==": ["!="],
    "!=": ["=="],
}
# A binary operator as clang-format writes it: a space on each side.
OPERATOR = re.compile(r"(?<= )(<=|>=|==|!=|<|>|&&|\|\|)(?= )")
NUMBER = re.compile(r"(?<![\w.])\d+(?![\w.])")
BOUND = re.compile(r"(?<= )(<=|>=|<|>) (\w+)(?=[ );])")
OPERAND = r"!?[\w.]+(?:\[\w+\])?"
# The operators whose sides' order matters.
COMPARISON = re.compile(rf"({OPERAND}) (<=|>=|<|>|-) ({OPERAND})")
STREAMED = re.compile(r"(?<=<< )(\w+)(?= <<| *;)")
CONTROL = re.compile(r"^(if|else|for|while)\b")


def code_of(line):
    """The line with its comment cut and the text of its string and character
    literals made x's, of the same length: what a mutation may touch."""
    out, i, quote = [], 0, None
    while i < len(line):
        ch = line[i]
        if quote:
            if ch == "\\":
                out.append("xx")
                i += 2
                continue
            out.append(ch if ch == quote else "x")
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
            out.append(ch)
        elif line.startswith("//", i):
            break
        else:
            out.append(ch)
        i += 1
    return "".join(out)[: len(line)]


def statements(codes):
    """[(first, last)] line numbers of each statement that ends with ; and starts a
    line of its own: after a ; a { a } or a control line, not inside a for's header."""
    found, start, previous = [], None, ";"
    for i, code in enumerate(codes):
        text = code.strip()
        if not text or text.startswith("#"):
            continue
        if start is None and (previous[-1] in ";{}" or CONTROL.match(previous)):
            if not CONTROL.match(text) and not text.startswith(("}", "{", "case ")):
                start = i
        if start is not None and text.endswith(";"):
            found.append((start, i))
            start = None
        elif start is not None and text.endswith(("{", "}")):
            start = None
        previous = text
    return found


# The classes of mutant, each as its mutants are tagged: tests/test_mutants.py holds
# each to a mutant of a program that it makes and the tables kill.
CLASSES = {
    "relational": "a relational operator changed",
    "logical": "&& and || exchanged",
    "number": "an integer one more or one less",
    "bound": "a bound one more or one less",
    "table bound": "a bound n made the table's, MAX - 1",
    "sides": "the two sides of <, <=, >, >= or - exchanged",
    "ends": "u and v exchanged on a line that uses both",
    "streamed": "a number streamed into a message one more or one less",
    "deleted": "a statement deleted",
}


def mutants(source):
    """[(line number, the program's line, the mutant's line, the mutant's source, its
    class)]."""
    lines = source.split("\n")
    codes = [code_of(line) for line in lines]
    made = []

    def add(i, new_line, kind):
        if new_line != lines[i]:
            text = "\n".join(lines[:i] + [new_line] + lines[i + 1 :])
            made.append((i, lines[i], new_line, text, kind))

    def at(i, start, end, text, kind):
        add(i, lines[i][:start] + text + lines[i][end:], kind)

    for i, code in enumerate(codes):
        if code.lstrip().startswith("#"):
            continue
        for m in OPERATOR.finditer(code):
            op = m.group(1)
            kind = "relational" if op in RELATIONAL else "logical"
            for other in RELATIONAL.get(op, []) + {"&&": ["||"], "||": ["&&"]}.get(op, []):
                at(i, m.start(1), m.end(1), other, kind)
        for m in NUMBER.finditer(code):
            k = int(m.group())
            for other in (k + 1, k - 1):
                if other >= 0:
                    at(i, m.start(), m.end(), str(other), "number")
        for m in BOUND.finditer(code):
            if m.group(2).isdigit():
                continue
            for shift in (" + 1", " - 1"):
                at(i, m.end(2), m.end(2), shift, "bound")
            if m.group(2) == "n":  # the table's bound for the graph's
                at(i, m.start(2), m.end(2), "MAX - 1", "table bound")
        for m in COMPARISON.finditer(code):
            a, op, b = m.groups()
            if a != b:
                at(i, m.start(), m.end(), f"{b} {op} {a}", "sides")
        # u and v exchanged where the line uses both, but in a declaration, where
        # the order of the names means nothing
        ends = [m.start() for m in re.finditer(r"\b[uv]\b", code)]
        declaration = code.lstrip().startswith(("int ", "const "))
        if not declaration and len({code[j] for j in ends}) == 2:
            swapped = list(lines[i])
            for j in ends:
                swapped[j] = "v" if lines[i][j] == "u" else "u"
            add(i, "".join(swapped), "ends")
        if "<<" in code:
            for m in STREAMED.finditer(code):
                if not m.group(1).isdigit() and m.group(1) not in ("std",):
                    for shift in (" + 1", " - 1"):
                        at(i, m.end(1), m.end(1), shift, "streamed")
    for first, last in statements(codes):
        indent = lines[first][: len(lines[first]) - len(lines[first].lstrip())]
        deleted = lines[:first] + [indent + ";"] + lines[last + 1 :]
        made.append((first, lines[first], "deleted", "\n".join(deleted), "deleted"))
    return made


def key(program, old, new, nth=0):
    """The mutant's name in the list: its program, the line and the mutant's line,
    each without its comment and the space around it; a line that the source holds
    more than once is named with @ and which of them it is, from 1."""
    where = f" @{nth}" if nth else ""
    return f"{program}: {old[: len(code_of(old))].strip()}{where} => {new[: len(code_of(new))].strip()}"


def nths(source):
    """{line number: which of its copies it is, from 1} of the lines that the source
    holds more than once, compared without their comments."""
    lines = [line[: len(code_of(line))].strip() for line in source.split("\n")]
    seen, found = {}, {}
    for i, line in enumerate(lines):
        seen[line] = seen.get(line, 0) + 1
        found[i] = seen[line]
    return {i: k for i, k in found.items() if lines.count(lines[i]) > 1}


def made(program):
    """{name: (the mutant's source, its class)} of every mutant of program's source, in
    the order made, by its name in the list (key)."""
    with open(os.path.join(methods.folder(program), program + ".cpp")) as f:
        source = f.read()
    nth = nths(source)
    return {
        key(program, old, new, nth.get(line, 0)): (text, kind)
        for line, old, new, text, kind in mutants(source)
    }


def read_equivalent(programs=methods.PROGRAMS):
    """{key: reason} of the mutants each program's method folder lists, each by its
    name in the run (key), its program's name before it; a key listed twice is
    refused."""
    listed = {}
    for program in programs:
        path = os.path.join(methods.folder(program), EQUIVALENT)
        if not os.path.exists(path):
            continue
        where = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if not line.strip() or line.startswith("#"):
                    continue
                entry, sep, why = line.rstrip("\n").partition("  # ")
                if not sep or not why.strip():
                    sys.exit(f"mutants.py: {where}:{number}: no '  # reason' given")
                entry = f"{program}: {entry}"
                if entry in listed:
                    sys.exit(f"mutants.py: {where}:{number}: listed twice: {entry}")
                listed[entry] = why.strip()
    return listed


# The tables as the memcheck and asan steps run them, for a mutant that the plain
# tables do not kill: a read of an unset slot, or one past a table, that happens to
# give the right answers is theirs to see. (name, compiler flags, test options,
# environment, tables)
CHECKED = [
    ("plain", [], [], {}, TABLES),
    (
        "asan",
        ["-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=all"],
        [],
        {},
        TABLES[:-1],
    ),
    (
        "memcheck",
        [],
        ["--emulator", "valgrind -q --error-exitcode=99"],
        {"COMP_RANDOM_GRAPHS": "40"},
        TABLES[:-1],
    ),
]


def judge(folder, program, source, checked=CHECKED):
    """Builds source as folder/program and runs the tables on it, plain, then built
    with the sanitizers, then under memcheck: "not built", "killed by TABLE" or
    "survived"."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, program + ".cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    for name, flags, options, environment, tables in checked:
        binary = os.path.join(folder, name, program)
        os.makedirs(os.path.dirname(binary), exist_ok=True)
        built = manifest.run(
            ["g++", "-std=c++17", "-O1", "-w", *flags, "-o", binary, path],
            cpu_s=BUILD_SECONDS,
            capture_output=True,
        )
        if built.returncode != 0:
            return "not built"
        env = dict(os.environ, PYTHONPATH=ROOT, COMP_CPU_SECONDS=str(RUN_SECONDS), **environment)
        for table in tables:
            p = manifest.run(
                [*TESTS, "--program", binary, *options, "-f", table],
                cpu_s=TABLES_SECONDS,
                capture_output=True,
                env=env,
            )
            if p.returncode != 0:
                return f"killed by {table}" + ("" if name == "plain" else f" ({name})")
    return "survived"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="*", help="the programs (all of programs.txt)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="mutants at once")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "mutants"))
    args = parser.parse_args()
    programs = args.programs or methods.PROGRAMS
    listed = read_equivalent(programs)
    start = time.monotonic()
    shutil.rmtree(args.work, ignore_errors=True)
    work = tempfile.mkdtemp(prefix="run-", dir=os.makedirs(args.work, exist_ok=True) or args.work)
    jobs, failures = [], []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for program in programs:
            with open(os.path.join(methods.folder(program), program + ".cpp")) as f:
                source = f.read()
            folder = os.path.join(work, program, "original")
            jobs.append((program, None, pool.submit(judge, folder, program, source)))
            for n, (name, (text, _)) in enumerate(made(program).items()):
                folder = os.path.join(work, program, str(n))
                # a listed one too runs every table, the sanitizers' and memcheck's: a
                # read of an unset slot that prints the right answers is no equivalent
                jobs.append((program, name, pool.submit(judge, folder, program, text)))
        rows = {p: {"made": 0, "killed": 0, "equivalent": 0, "not built": 0} for p in programs}
        by = {p: {} for p in programs}  # {program: {table: mutants it killed first}}
        seen = set()
        for program, name, future in jobs:
            verdict = future.result()
            if name is None:
                if verdict != "survived":
                    failures.append(f"{program} itself, unmutated: {verdict}")
                continue
            seen.add(name)
            row = rows[program]
            if verdict == "not built":
                row["not built"] += 1
                continue
            row["made"] += 1
            if verdict == "survived":
                if name in listed:
                    row["equivalent"] += 1
                else:
                    failures.append(f"survived, not listed as equivalent: {name}")
            else:
                row["killed"] += 1
                by[program][verdict[len("killed by ") :]] = (
                    by[program].get(verdict[len("killed by ") :], 0) + 1
                )
                if name in listed:
                    failures.append(f"listed as equivalent but {verdict}: {name}")
    for name in sorted(listed):
        if name not in seen:
            failures.append(f"listed as equivalent but no longer made: {name}")
    print(f"{'program':14} {'made':>5} {'killed':>7} {'equivalent':>11} {'not built':>10}")
    for program in programs:
        row = rows[program]
        print(
            f"{program:14} {row['made']:5} {row['killed']:7} {row['equivalent']:11} {row['not built']:10}"
        )
    for program in programs:
        killers = ", ".join(f"{table} {count}" for table, count in sorted(by[program].items()))
        print(f"{program}: killed first by {killers}")
    print(f"mutants.py: {time.monotonic() - start:.0f} s, {args.jobs} at once")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if not failures:
        shutil.rmtree(work)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
