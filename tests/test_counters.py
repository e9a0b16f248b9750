#!/usr/bin/env python3
"""Runs one component counter as a user would: feeds standard input, checks
standard output, standard error and the exit status.

    test_counters.py --program build/release/comp_forest [--emulator CMD] [--windows]
                     [--manual PAGE] [--lint mandoc] [--lint groff] [Group[.test] ...]

Every program must pass every case; the program's own name (the file name of
--program) is the prefix of its diagnostics. A test that skips itself fails the run:
tests/CMakeLists.txt registers only the groups and tests that a build can run.
"""

import argparse
import gzip
import os
import random
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# Run as python3 tests/test_counters.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests.messages import (
    BAD_INPUT,
    GROWS_WITH_M,
    OUT_OF_MEMORY,
    PROGRAMS,
    READ_ERROR,
    V_MISSING,
    WRITE_ERROR,
    shape,
    shapes,
    shown,
)

from tests import emulator, runner
from tests.oracle import components
from tools import manifest, methods

try:
    import resource
except ImportError:  # not on Windows
    resource = None


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", help="the program; every group needs it")
    parser.add_argument("--emulator", default="", help="a command that runs the program")
    parser.add_argument("--windows", action="store_true", help="the program is a Windows build")
    parser.add_argument("--manual", help="the program's manual page, for the Manual tests")
    parser.add_argument(
        "--lint", action="append", default=[], help="mandoc or groff: lint the page with it"
    )
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
PROGRAM = os.path.abspath(ARGS.program) if ARGS.program else None
NAME = os.path.splitext(os.path.basename(PROGRAM))[0] if PROGRAM else None
EMULATOR = shlex.split(ARGS.emulator)
# qemu-user confines its guest to the address space that QEMU_RESERVED_VA gives.
QEMU = bool(EMULATOR) and os.path.basename(EMULATOR[0]).startswith("qemu-")
# Windows text mode ends the answer line and a diagnostic with CR LF.
WINDOWS = ARGS.windows
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
# How many random graphs the comparison runs; an emulator makes each run slow.
RANDOM_GRAPHS = int(os.environ.get("COMP_RANDOM_GRAPHS", "300" if EMULATOR else "800"))
# A program that may never end (a mutant, tools/mutants.py): each run is held to this
# many seconds of processor time rather than manifest.CPU_S, so that a mutant that
# spins ends soon; the wall guard stays manifest.WALL_S, which no busy machine reaches.
CPU_SECONDS = int(os.environ.get("COMP_CPU_SECONDS", "0"))


def text(data):
    s = data.decode(errors="replace")
    if WINDOWS and s.endswith("\r\n"):
        s = s[:-2] + "\n"
    return s


# Runs under the emulator, with its retry rule (emulator.py).
EMULATED = emulator.Emulator(EMULATOR)


def run(data, args=(), **kwargs):
    """Runs the program with args on data (str or bytes; None to leave stdin to kwargs);
    returns (stdout, stderr, status)."""
    if PROGRAM is None:
        raise RuntimeError("this group runs the program: give --program")
    if isinstance(data, str):
        data = data.encode()
    kwargs.setdefault("stdout", subprocess.PIPE)
    if CPU_SECONDS:
        kwargs["cpu_s"] = CPU_SECONDS
    p = EMULATED.run(
        [PROGRAM, *args],
        f"input {data!r:.60}",
        input=data,
        stderr=subprocess.PIPE,
        **kwargs,
    )
    out = text(p.stdout) if p.stdout is not None else None
    return out, text(p.stderr), p.returncode


def chain(n):
    """The path (1, 2), (2, 3), ..., (n-1, n)."""
    return [(i, i + 1) for i in range(1, n)]


def flipped(edges):
    """The same edges with their endpoints swapped."""
    return [(v, u) for u, v in edges]


def graph(n, edges):
    """The input text of a graph with the customary count of edges."""
    nums = [n, len(edges)] + [x for e in edges for x in e]
    return " ".join(map(str, nums)) + "\n"


# Valid inputs: (name, input, answer). Every program must print exactly the answer.
ANSWERS = [
    # sizes
    ("single-vertex", "1 0\n", 0),
    ("isolated-five", "5 0\n", 4),
    ("no-vertices", "0 0\n", -1),
    ("isolated-127", "127 0\n", 126),
    ("negative-m-reads-no-pairs", "4 -3\n", 3),
    ("negative-m-then-junk", "4 -1 junk\n", 3),
    # the smallest int fits: read as such, not as a number too small
    ("smallest-int-m-reads-no-pairs", "4 -2147483648 99999999999\n", 3),
    ("zero-m-then-junk", "2 0 x\n", 1),
    # small graphs
    ("cycle", "3 3\n1 2\n2 3\n3 1\n", 0),
    ("loop", "2 1\n1 1\n", 1),
    ("repeated-edge", "3 2\n1 2\n1 2\n", 1),
    ("two-components", "5 3\n1 2\n2 3\n4 5\n", 1),
    ("pairs-beyond-m-ignored", "3 1\n1 2\n2 3\n", 1),
    ("edges-joining-late", "4 3\n1 2\n3 4\n2 3\n", 0),
    ("complete-on-6", graph(6, [(u, v) for u in range(1, 7) for v in range(u + 1, 7)]), 0),
    # layouts: line breaks carry no meaning, numbers end where they cannot go on
    ("layout-one-line", "4 2 1 2 3 4", 1),
    ("layout-edge-per-line", "4 2\n1 2\n3 4\n", 1),
    ("layout-no-final-newline", "4 2\n1 2\n3 4", 1),
    ("layout-tabs", "4\t2\t1\t2\t3\t4\n", 1),
    ("layout-crlf", "4 2\r\n1 2\r\n3 4\r\n", 1),
    ("layout-vt-ff", "4\v2\f1\v2\f3\v4", 1),
    ("layout-leading-blank-lines", "\n\n  \t4 2\n\n1 2\n\n3 4\n\n", 1),
    ("layout-plus-signs", "+4 +2 +1 +2 +3 +4", 1),
    ("layout-leading-zeros", "004 02 01 0002 03 04", 1),  # decimal, not octal
    ("layout-text-after-last-pair", "3 1 1 2 and then some text\n", 1),
    ("layout-text-glued-to-last-number", "3 1 1 2x", 1),
    ("layout-decimal-point-after-last", "3 1 1 2.5", 1),
    # relabelling: a scan that compared against c[v] would stop rewriting at v
    ("relabel-saved-label", "4 2\n2 3\n1 2\n", 1),
    ("relabel-second-takes-first", "4 3\n3 4\n1 2\n4 1\n", 0),
    ("relabel-vertex-127", graph(127, [(127, 1), (126, 127)]), 124),
    # forest: hanging an endpoint instead of its root loses a link
    ("forest-star-centre-second", graph(5, [(2, 1), (3, 1), (4, 1), (5, 1)]), 0),
    ("forest-star-centre-first", graph(5, [(1, 2), (1, 3), (1, 4), (1, 5)]), 0),
    ("forest-second-endpoint-not-root", graph(3, [(1, 2), (3, 2)]), 0),
    ("forest-hang-below-leaf", graph(5, [(1, 2), (3, 4), (4, 2), (5, 3)]), 0),
    ("forest-chain-walked-twice", graph(4, [(2, 1), (3, 2), (4, 3), (1, 1)]), 0),
    # a 127-vertex path four ways: (2, 1), (3, 2), ... and (126, 127), (125, 126), ...
    # make the forest one chain of 126 links; every order makes a search 127 levels deep
    ("path-127-ascending", graph(127, chain(127)), 0),
    ("path-127-ascending-flipped", graph(127, flipped(chain(127))), 0),
    ("path-127-descending", graph(127, chain(127)[::-1]), 0),
    ("path-127-descending-flipped", graph(127, flipped(chain(127))[::-1]), 0),
    ("forest-deepest-chain-then-loops", graph(127, flipped(chain(127)) + [(1, 1)] * 50), 0),
    # depth-first: repeated list entries
    ("dfs-loop-twice-in-list", graph(3, [(1, 1), (1, 1), (2, 3)]), 1),
    ("dfs-repeated-edges", graph(4, [(1, 2)] * 5 + [(2, 1)] * 5), 2),
]


class Answers(unittest.TestCase):
    def test_table(self):
        for name, data, answer in ANSWERS:
            with self.subTest(name):
                self.assertEqual(run(data), (f"{answer}\n", "", 0), f"case {name}, input {data!r}")

    def test_answers_before_end_of_input(self):
        # Standard input stays open: a program that read past the m-th pair, or
        # did not flush its answer, would leave this line unread until the wait ends.
        # Natively a run answers in milliseconds, under load in seconds: a minute is
        # far past either, and a mutant that waits for input costs the mutants step
        # that minute. Under an emulator, wine's start is what may take long
        # (emulator.HANG_S).
        p = subprocess.Popen(EMULATOR + [PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            p.stdin.write(b"3 1\n1 2\n")
            p.stdin.flush()
            line = []
            reader = threading.Thread(target=lambda: line.append(p.stdout.readline()))
            reader.start()
            reader.join(timeout=emulator.HANG_S if EMULATOR else 60)
            self.assertEqual(text(line[0]) if line else None, "1\n")
        finally:
            p.kill()
            p.wait()
            p.stdin.close()
            p.stdout.close()

    def test_arguments_ignored(self):
        self.assertEqual(run("4 2 1 2 3 4", args=["--help", "-", "5 0"]), ("1\n", "", 0))


class BadInput(unittest.TestCase):
    def test_table(self):
        for name, data, message in BAD_INPUT:
            with self.subTest(name):
                out, err, status = run(data)
                self.assertEqual(
                    (out, err, status),
                    ("", f"{NAME}: {message}\n", 1),
                    f"case {name}, input {data!r}",
                )


class Judged(unittest.TestCase):
    """The tables' tests judge every case: run against a stand-in for the program
    that writes one byte more on each stream it writes, they fail naming each case."""

    def test_every_case_judged(self):
        with tempfile.TemporaryDirectory() as tmp:
            standin = os.path.join(tmp, NAME)
            with open(standin, "w") as f:
                f.write(
                    f"#!{sys.executable}\nimport subprocess, sys\n"
                    f"p = subprocess.run([{PROGRAM!r}], capture_output=True)\n"
                    "for data, stream in ((p.stdout, sys.stdout), (p.stderr, sys.stderr)):\n"
                    "    stream.buffer.write(b'x' + data if data else data)\n"
                    "sys.exit(p.returncode)\n"
                )
            os.chmod(standin, 0o755)
            p = manifest.run(
                [
                    sys.executable,
                    "-m",
                    __spec__.name,
                    "--program",
                    standin,
                    "Answers.test_table",
                    "BadInput.test_table",
                ],
                capture_output=True,
                text=True,
            )
        failed = set(
            re.findall(
                r"^FAIL: test_table \(__main__\.(\w+)\.test_table\) \[(.+)\]$", p.stderr, re.M
            )
        )
        cases = {("Answers", name) for name, _, _ in ANSWERS}
        cases |= {("BadInput", name) for name, _, _ in BAD_INPUT}
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertEqual(sorted(cases - failed), [], "cases that no assertion judged")


class Stale(unittest.TestCase):
    """A program older than its source is refused, named, and no test runs: a copy
    of the program, listed in a copy of its build's manifest, made older than it."""

    def test_older_than_its_source(self):
        build = runner.build_of(PROGRAM)
        self.assertIsNotNone(build, f"{PROGRAM} is in no build's manifest")
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, os.path.basename(PROGRAM))
            shutil.copy2(PROGRAM, copy)
            build.save(tmp, paths={NAME: copy})
            os.utime(copy, (0, 0))
            p = manifest.run(
                [sys.executable, "-m", __spec__.name, "--program", copy, "Answers"],
                capture_output=True,
                text=True,
            )
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn(f"not up to date, build again: {NAME} older than ", p.stderr)
        self.assertNotIn("Ran ", p.stderr)


def run_from_a_folder():
    """The program run with its standard input a folder, which no read can take from:
    (stdout, stderr, status)."""
    fd = os.open(os.path.dirname(PROGRAM), os.O_RDONLY)
    try:
        return run(None, stdin=fd)
    finally:
        os.close(fd)


def run_into_a_closed_pipe():
    """The program run on a valid graph with its standard output a pipe whose reader
    has gone, SIGPIPE ignored, so that its write fails with EPIPE rather than kill it:
    (stdout, stderr, status)."""
    r, w = os.pipe()
    os.close(r)
    try:
        return run(
            "4 2 1 2 3 4",
            stdout=w,
            preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN),
        )
    finally:
        os.close(w)


class WriteError(unittest.TestCase):
    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            out, err, status = run("4 2 1 2 3 4", stdout=full)
        self.assertEqual((err, status), (f"{NAME}: {WRITE_ERROR}\n", 1))

    def test_closed_pipe(self):
        # the write fails, and the program must say so rather than exit 0
        out, err, status = run_into_a_closed_pipe()
        self.assertEqual((err, status), (f"{NAME}: {WRITE_ERROR}\n", 1))


class ReadError(unittest.TestCase):
    """Reading standard input fails: that is neither the end of input nor a bad number."""

    def check(self, **kwargs):
        self.assertEqual(run(None, **kwargs), ("", f"{NAME}: {READ_ERROR}\n", 1))

    def test_stdin_a_directory(self):
        self.assertEqual(run_from_a_folder(), ("", f"{NAME}: {READ_ERROR}\n", 1))

    def test_stdin_closed(self):
        self.check(preexec_fn=lambda: os.close(0))

    def test_fails_after_some_input(self):
        # A socket whose peer closed with input of its own unread gives its data,
        # then ECONNRESET: the read fails after n, and after m.
        for data in ["3 ", "3 1 "]:
            with self.subTest(data):
                a, b = socket.socketpair()
                with a, b:
                    b.sendall(b"x")  # never read by a
                    a.sendall(data.encode())
                    a.close()
                    self.check(stdin=b)


SEPARATORS = [" ", " ", "\n", "\t", "\r\n", "  ", "\v", "\f", " \n "]


def random_graph(rng):
    """A random graph and its input text in a random layout: (input, answer)."""
    n = rng.choices([0, 1, 2, 127, rng.randint(0, 127), rng.randint(0, 20)], [1, 1, 1, 2, 6, 3])[0]
    edges = []
    if n > 0:
        if rng.random() < 0.15:  # a long path, either way round, maybe with gaps
            edges = chain(n)
            if rng.random() < 0.5:
                edges = flipped(edges)
            if rng.random() < 0.5:
                edges.reverse()
            edges = [e for e in edges if rng.random() < 0.95]
        for _ in range(rng.choice([0, rng.randint(0, 10), rng.randint(0, 300)])):
            u = rng.randint(1, n)
            r = rng.random()
            if r < 0.1:
                v = u  # loop
            elif r < 0.2 and edges:
                u, v = rng.choice(edges)  # repeated edge
            else:
                v = rng.randint(1, n)
            edges.append((u, v))
        if rng.random() < 0.3:
            rng.shuffle(edges)
    answer = components(n, edges) - 1

    m = len(edges)
    if rng.random() < 0.05:
        m = rng.randint(-5, -1)  # no pairs are read
        answer = n - 1
    elif rng.random() < 0.1 and n > 0:
        edges = edges + [(1, n)]  # beyond m: never read, though it might join two components
    nums = [str(n), str(m)]
    for u, v in edges:
        nums += [str(u), str(v)]
    for k, s in enumerate(nums):
        r = rng.random()
        if s.startswith("-"):
            pass
        elif r < 0.05:
            nums[k] = "+" + s
        elif r < 0.1:
            nums[k] = "0" * rng.randint(1, 3) + s
    data = rng.choice(["", "\n", " \t"])
    for s in nums:
        data += s + rng.choice(SEPARATORS)
    if rng.random() < 0.1:
        data += rng.choice(["garbage", "99 99", "-", "x1"])
    return data, answer


class Random(unittest.TestCase):
    # The graphs' runs, a few at once: the tables are the first thing a maintainer
    # waits for, and the entries beside them fill the processors. A few, not one per
    # processor: under memcheck every program's entries run at once too.
    JOBS = 4

    def test_against_reference(self):
        graphs = [random_graph(random.Random(seed)) for seed in range(RANDOM_GRAPHS)]
        runs = runner.at_once(lambda graph: run(graph[0]), graphs, self.JOBS)
        for seed, ((data, answer), (out, err, status)) in enumerate(zip(graphs, runs)):
            if (out, err, status) != (f"{answer}\n", "", 0):
                self.fail(
                    f"seed {seed}: expected {answer}, got stdout {out!r}, stderr {err!r}, "
                    f"status {status}\ninput: {data!r}"
                )


class Memory(unittest.TestCase):
    """A graph whose lists cannot fit under a small address-space limit. Linux builds
    without sanitizers only, natively or under qemu-user: under wine the limit would
    fall on wine, and the sanitizers reserve more address space than the limit."""

    LIMIT = 48 << 20
    EDGES = 8_000_000
    N = 127
    # The cycle 1-2-...-127-1, again and again.
    CYCLE = chain(N) + [(N, 1)]

    def limited(self, m):
        """The program's (stdout, stderr, status) on the first m edges, under the limit."""
        block = "".join(f"{u} {v}\n" for u, v in self.CYCLE).encode()
        reps, rest = divmod(m, len(self.CYCLE))
        with tempfile.TemporaryFile() as f:
            f.write(f"{self.N} {m}\n".encode())
            f.write(block * reps)
            f.write(block[: sum(len(f"{u} {v}\n") for u, v in self.CYCLE[:rest])])
            f.seek(0)

            def limit():
                resource.setrlimit(resource.RLIMIT_AS, (self.LIMIT, self.LIMIT))

            if QEMU:  # a limit on qemu would bind its own code buffer, not the guest
                limited = {"env": dict(os.environ, QEMU_RESERVED_VA=str(self.LIMIT))}
            else:
                limited = {"preexec_fn": limit}
            return run(None, stdin=f, **limited)

    def test_address_space_limit(self):
        m = self.EDGES // self.N * self.N
        out, err, status = self.limited(m)
        if NAME not in GROWS_WITH_M:  # memory does not grow with m
            self.assertEqual((out, err, status), ("0\n", "", 0))
            return
        edge = OUT_OF_MEMORY.format(r"(\d+)")
        found = re.fullmatch(rf"{NAME}: {edge}\n", err)
        self.assertTrue(found, f"stderr {err!r}")
        self.assertEqual((out, status), ("", 1))
        k = int(found.group(1))
        self.assertTrue(1 <= k <= m, f"edge {k} of {m}")
        # The edge named is the one whose append failed: the first k - 1 edges fit
        # under the same limit, and the first k fail at edge k again.
        fits = components(self.N, self.CYCLE[: k - 1]) - 1
        self.assertEqual(self.limited(k - 1), (f"{fits}\n", "", 0), f"the first {k - 1} edges")
        self.assertEqual(
            self.limited(k), ("", f"{NAME}: {OUT_OF_MEMORY.format(k)}\n", 1), f"the first {k} edges"
        )


class LargestM(unittest.TestCase):
    """The largest edge count, m = 2147483647, as 2147483647 loops (1, 1): 8.6 GB that
    stream through a pipe and are never stored. The program must answer within the
    few MiB of address space it takes on any input: a table entry, a bit or a byte
    kept per edge would be 256 MiB and more at this m. Minutes long, so CTest runs it
    only when asked (ctest --preset long), on native builds only. Not for comp_dfs:
    its lists would hold two ints per edge, 16 GiB."""

    M = 2**31 - 1
    CHUNK = 1 << 20  # edges per write
    # The programs map about 6 MiB at their peak, whatever m is, 3 MiB of it resident:
    # the loader, the C and C++ libraries and the streams' buffers. (A peak resident
    # size measured from here would count this Python's own pages, which the child
    # holds until it starts the program.)
    ADDRESS_SPACE = 16 << 20

    def test_largest_m(self):
        self.assertNotIn(NAME, GROWS_WITH_M, "it would store 16 GiB of lists")
        block = b"1 1\n" * self.CHUNK
        start = time.monotonic()
        with subprocess.Popen(
            EMULATOR + [PROGRAM],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            bufsize=0,
            preexec_fn=lambda: resource.setrlimit(
                resource.RLIMIT_AS, (self.ADDRESS_SPACE, self.ADDRESS_SPACE)
            ),
        ) as p:

            def send(data):  # a raw write may take only part of it
                view = memoryview(data)
                while view:
                    view = view[p.stdin.write(view) :]

            try:
                send(f"1 {self.M}\n".encode())
                left = self.M
                while left >= self.CHUNK:
                    send(block)
                    left -= self.CHUNK
                send(block[: 4 * left])
            except BrokenPipeError:  # the program stopped early; its output says why
                pass
            finally:
                p.stdin.close()
            out, err = p.stdout.read(), p.stderr.read()  # a line at most: neither pipe fills
            p.wait()
        print(f"{NAME}: {time.monotonic() - start:.0f} s", file=sys.stderr)
        self.assertEqual(
            (text(out), text(err), p.returncode),
            ("0\n", "", 0),
            f"{NAME} within {self.ADDRESS_SPACE >> 20} MiB of address space",
        )


# What the README and the manual page state of the input's limits and of what a run
# writes and returns, each read out of its own sentence as a reader reads it: (the
# claim, the sentence as a pattern whose groups are its numbers). The numbers probed
# are the document's, so a document that states another bound fails where the
# program does not keep it, and a sentence reworded fails as stated no more.
README_CLAIMS = [
    ("n", r"the vertex count n \((-?\d+) to (-?\d+)\)"),
    ("vertex", r"each a vertex number from (-?\d+) to n\b"),
    ("largest m", r"m may be as large as (\d+)"),
    ("no pairs", r"an m of (-?\d+) or less reads no pairs"),
    (
        "success",
        r"Valid input gets exactly the answer line, nothing on standard error, and exit status"
        r" (\d+)",
    ),
    (
        "failure",
        r"Anything else \(bad input, a failed read, a failed write\) gets one line on standard"
        r" error, nothing on standard output, and exit status (\d+)",
    ),
]
PAGE_CLAIMS = [
    ("n", r"the vertex count n, from (-?\d+) to (-?\d+),"),
    ("vertex", r"every vertex number from (-?\d+) to n\."),
    ("largest m", r"The largest m is (\d+);"),
    ("no pairs", r"an m of (-?\d+) or less reads no pairs"),
    ("success", r"exits (\d+) on success"),
    ("error", r"and >(\d+) if an error occurs"),
    (
        "failure",
        r"Bad input, a failed read or a failed write gives one line on the standard error,"
        r" nothing on the standard output, and status (\d+)\.",
    ),
    (
        "failure",
        r"Each message is one line on the standard error, and the program stops there with"
        r" status (\d+)\.",
    ),
]


def readme_words():
    """README.md as one line of words, its code spans' backticks taken out."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return " ".join(f.read().replace("`", "").split())


def rendered(page, tools):
    """The page as man shows it, as one line of words: rendered by the first of tools
    (mandoc, or groff without hyphenation, which would split a sentence's words),
    its bold and underlining taken out."""
    tool = tools[0]
    options = {"mandoc": ["-Tascii"], "groff": ["-mandoc", "-Tascii", "-rHY=0"]}
    p = subprocess.run(
        [tool, *options[os.path.basename(tool)]], input=page, capture_output=True, check=True
    )
    return " ".join(re.sub(r".\x08", "", p.stdout.decode()).split())


def stated(test, where, text, patterns):
    """{claim: [its numbers, once for each sentence that states it]}: each sentence
    of patterns found exactly once in text."""
    claims = {}
    for claim, pattern in patterns:
        found = re.findall(pattern, text)
        test.assertEqual(len(found), 1, f"{where} states {claim} once as /{pattern}/")
        numbers = found[0] if isinstance(found[0], tuple) else (found[0],)
        claims.setdefault(claim, []).append(tuple(int(x) for x in numbers))
    return claims


def refused(test, what, got, claims, message=None):
    """A run that failed as the document says a failure does: one line on standard
    error (message, where given), nothing on standard output (None: not looked at),
    and each status the document gives a failure."""
    out, err, status = got
    if out is not None:
        test.assertEqual(out, "", f"{what}: nothing on standard output")
    if message is None:
        test.assertRegex(err, rf"\A{re.escape(NAME)}: [^\n]+\n\Z", f"{what}: one line on stderr")
    else:
        test.assertEqual(err, f"{NAME}: {message}\n", what)
    for (failure,) in claims["failure"]:
        test.assertEqual(status, failure, f"{what}: the exit status of a failure")
    for (error,) in claims.get("error", []):
        test.assertGreater(status, error, f"{what}: the exit status of an error")


def probes(claims):
    """(what, input, answer or None, message) at and just past each bound the
    document states: an answer for what it says is taken, None for a failure, with
    its message where the bound is the message's; each answer the tests' own."""
    ((lo, hi),) = claims["n"]
    ((first,),) = claims["vertex"]
    ((largest,),) = claims["largest m"]
    ((none,),) = claims["no pairs"]
    found = [
        (f"n = {lo}, the least", f"{lo} 0", components(max(lo, 0), []) - 1, None),
        (f"n = {hi}, the largest", f"{hi} 0", components(hi, []) - 1, None),
        (f"n = {lo - 1}, below the least", f"{lo - 1} 0", None, None),
        (f"n = {hi + 1}, past the largest", f"{hi + 1} 0", None, None),
    ]
    # each end of the vertices' range, as either endpoint of an edge whose other
    # endpoint is in range, at the least n that has a vertex and at the largest n
    for n in sorted({max(lo, first), hi}):
        for side in (0, 1):
            for v, taken in ((first, True), (n, True), (first - 1, False), (n + 1, False)):
                edge = [first, first]
                edge[side] = v
                answer = components(n, [tuple(edge)]) - 1 if taken else None
                what = f"n = {n}, edge {edge[0]} {edge[1]}"
                found.append((what, f"{n} 1 {edge[0]} {edge[1]}", answer, None))
    # the largest m is a count (the input then ends at the second pair); one more is
    # too large
    found += [
        (f"m = {largest}", f"1 {largest} 1 1", None, V_MISSING.format(2)),
        (
            f"m = {largest + 1}",
            f"1 {largest + 1} 1 1",
            None,
            f"edge count too large: more than {largest}",
        ),
    ]
    # an m at the bound reads no pair, the next reads its pairs (at least one)
    reads = max(none + 1, 1)
    found += [
        (f"m = {none}", f"2 {none} 1 2", components(2, []) - 1, None),
        (f"m = {none + 1}", f"2 {none + 1}" + " 1 2" * reads, components(2, [(1, 2)]) - 1, None),
    ]
    return found


def hold_limits(test, where, claims):
    """Every probe of the document's bounds, run, as the document says a run goes:
    the answer line alone and its status of success, or a failure."""
    ((success,),) = claims["success"]
    for what, data, answer, message in probes(claims):
        with test.subTest(where=where, probe=what):
            got = run(data)
            if answer is None:
                refused(test, f"{where}: {what}, input {data!r}", got, claims, message)
            else:
                test.assertEqual(got, (f"{answer}\n", "", success), f"{where}: {what}")


def hold_failures(test, where, claims):
    """A failed read and a failed write go as the document says a failure goes."""
    refused(test, f"{where}: standard input a folder", run_from_a_folder(), claims)
    out, err, status = run_into_a_closed_pipe()
    refused(test, f"{where}: standard output a pipe with no reader", (None, err, status), claims)


class Readme(unittest.TestCase):
    """The README's range of n, of the vertices and of m, and the statuses and streams
    it gives valid input and each kind of failure, probed on the program."""

    def setUp(self):
        self.claims = stated(self, "README.md", readme_words(), README_CLAIMS)

    def test_limits(self):
        hold_limits(self, "README.md", self.claims)

    def test_failures(self):
        hold_failures(self, "README.md", self.claims)


# An example as the pages and the READMEs show one: a command that pipes the output of
# echo or printf into a program, then the lines the program writes. The README runs
# the quick start's build.
EXAMPLE = re.compile(r"\$ (echo|printf) (.+) \| (?:build/release/)?(" + "|".join(PROGRAMS) + ")")


def examples(blocks):
    """[(the example's command, its input, the program, the lines shown after it)] of
    each example in blocks, lists of lines: what an example shows ends with its block."""
    found = []
    for block in blocks:
        last = None
        for line in block:
            m = EXAMPLE.fullmatch(line.strip())
            if m:
                words = shlex.split(m.group(2))
                if m.group(1) == "echo":
                    data = " ".join(words) + "\n"
                else:  # the one escape that the copies use
                    data = words[0].replace("\\n", "\n")
                last = (line.strip(), data, m.group(3), [])
                found.append(last)
            elif line.startswith("$"):
                last = None
            elif last and line.strip():
                last[3].append(line.strip())
    return found


# What each program's page says of its method, in its summary line and its
# description, and no other program's page says (as words: comp_relabel's name
# holds "label"): a page whose method paragraph or summary was copied from another
# program's names the other's method.
METHOD_WORDS = {p: methods.declared(p)["words"] for p in PROGRAMS}  # <method>/method.json


class Manual(unittest.TestCase):
    """The program's manual page (--manual, plain or gzipped) renders without warnings
    from the linters given with --lint, is its own, its summary and description naming
    its own method and no other's, and lists exactly the messages that the tests above
    expect of it; its examples, and those of README.md with the program's name put in,
    show what the program writes."""

    def setUp(self):
        self.assertTrue(ARGS.manual, "no --manual page given")
        opener = gzip.open if ARGS.manual.endswith(".gz") else open
        with opener(ARGS.manual, "rb") as f:
            self.page = f.read()
        self.lines = self.page.decode().splitlines()

    def section(self, name):
        start = self.lines.index(f".Sh {name}") + 1
        end = next(
            (i for i in range(start, len(self.lines)) if self.lines[i].startswith(".Sh ")), None
        )
        return self.lines[start:end]

    def test_renders_without_warnings(self):
        # Each tool and the statuses it gives for a page it has no more to say about:
        # mandoc gives 1 for style notes, and it looks for the pages that .Xr names
        # among the installed ones only. Its note on .Os with an argument is meant
        # for the pages of a BSD's own system; a package's page names the package.
        linters = {
            "mandoc": (["-Tlint"], (0, 1)),
            "groff": (["-ww", "-z", "-mandoc"], (0,)),
        }
        self.assertTrue(ARGS.lint, "no --lint tool given")
        for tool in ARGS.lint:
            with self.subTest(tool):
                options, clean = linters[os.path.basename(tool)]
                p = subprocess.run([tool, *options], input=self.page, capture_output=True)
                report = [
                    line
                    for line in p.stdout.decode().splitlines() + p.stderr.decode().splitlines()
                    if "referenced manual not found" not in line
                    and "operating system explicitly specified" not in line
                ]
                self.assertEqual(report, [])
                self.assertIn(p.returncode, clean)

    def test_its_own_page(self):
        self.assertTrue(f".Dt {NAME.upper()} 1" in self.lines, "the page has another title")
        self.assertEqual(self.section("NAME")[0], f".Nm {NAME}")
        others = sorted(set(PROGRAMS) - {NAME})
        want = [f".Xr {other} 1 ," for other in others[:-1]] + [f".Xr {others[-1]} 1"]
        self.assertEqual(self.section("SEE ALSO"), want)

    def test_describes_its_own_method(self):
        summary = " ".join(line for line in self.section("NAME") if line.startswith(".Nd "))
        description = " ".join(self.section("DESCRIPTION"))
        for program, words in sorted(METHOD_WORDS.items()):
            own = program == NAME
            for where, found, phrases in [
                ("NAME line", summary, [words["summary"]]),
                ("DESCRIPTION", description, words["description"]),
            ]:
                for phrase in phrases:
                    with self.subTest(where=where, phrase=phrase):
                        said = re.search(r"\b" + re.escape(phrase), found)
                        if own:
                            self.assertTrue(said, f"the {where} does not say how {NAME} works")
                        else:
                            self.assertFalse(said, f"the {where} describes {program}'s method")

    def test_lists_every_message(self):
        entries = [
            line[len('.It "') : -1]
            for line in self.section("DIAGNOSTICS")
            if line.startswith('.It "')
        ]
        listed = [(name, shape(message)) for name, message in shown(entries)]
        self.assertEqual(len(listed), len(entries), f"an entry is not a message: {entries}")
        self.assertEqual(sorted(listed), sorted((NAME, s) for s in shapes(NAME)))

    def claims(self):
        self.assertTrue(ARGS.lint, "no --lint tool given to render the page")
        return stated(self, "the page", rendered(self.page, ARGS.lint), PAGE_CLAIMS)

    def test_limits(self):
        # Every limit the page states, as man shows it, is the program's: each end of
        # n's range and of the vertices' is taken and the next refused, the largest m
        # is read as a count and the next is too large, the m up to which no pair is
        # read reads none and the next reads its pairs; each run with the page's
        # status and streams. The numbers are the page's, not the tests'.
        hold_limits(self, "the page", self.claims())

    def test_failures(self):
        hold_failures(self, "the page", self.claims())

    def test_readme_prints(self):
        # Each "`input` prints `N`" of the READMEs and the usage text, run.
        said = []
        for path in ["README.md", "packaging/README", "packaging/usage.txt"]:
            with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                text = " ".join(f.read().split())
            said += [(path, *m) for m in re.findall(r"`([-+\d ]+)` prints `(-?\d+)`", text)]
        self.assertTrue(said, "README.md says no more what any input prints")
        for path, data, answer in said:
            with self.subTest(path=path, input=data):
                self.assertEqual(run(data), (f"{answer}\n", "", 0), f"{path}: `{data}`")

    def test_examples(self):
        # The page's examples are its literal displays, where roff writes \ as \e.
        displays, display = [], None
        for line in self.lines:
            if line.startswith(".Bd -literal"):
                display = []
            elif line == ".Ed" and display is not None:
                displays.append([x.replace("\\e", "\\") for x in display])
                display = None
            elif display is not None:
                display.append(line)
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            fences = re.findall(r"^```[^\n]*\n(.*?)^```", f.read(), re.M | re.S)
        readme = [block.replace("comp_relabel", NAME).splitlines() for block in fences]
        for where, blocks in (("the page", displays), ("README.md", readme)):
            with self.subTest(where):
                shown_here = examples(blocks)
                self.assertTrue(shown_here, f"{where} shows no example of {NAME}")
                for command, data, name, lines in shown_here:
                    self.assertEqual(name, NAME, f"{where}: {command}")
                    out, err, _ = run(data)
                    self.assertEqual(
                        (out + err).splitlines(), lines, f"{where}: {command}, input {data!r}"
                    )


class Retries(unittest.TestCase):
    """This script's own retries under an emulator: /usr/bin/env stands in for one,
    and a wrapper in front of the program fails on the runs chosen. Answers runs one
    case per run, so runs 3 and 4 are the third case and its second try."""

    def answers(self, runs, failure, env=None):
        with tempfile.TemporaryDirectory() as tmp:
            count, wrapper = os.path.join(tmp, "count"), os.path.join(tmp, NAME)
            with open(wrapper, "w") as f:
                f.write(
                    "#!/bin/sh\nulimit -c 0\n"
                    f'n=$(( $(cat "{count}" 2>/dev/null || echo 0) + 1 )); echo $n >"{count}"\n'
                    f'case " {" ".join(map(str, runs))} " in *" $n "*) {failure} ;; esac\n'
                    f'exec "{PROGRAM}" "$@"\n'
                )
            os.chmod(wrapper, 0o755)
            command = ["-m", __spec__.name, "--program", wrapper, "--emulator", "/usr/bin/env"]
            p = manifest.run(
                [sys.executable, *command, "Answers.test_table"],
                capture_output=True,
                text=True,
                env=dict(os.environ, **(env or {})),
            )
        return p.returncode, p.stderr.splitlines()[-1]

    def test_crash_is_not_tried_again(self):
        self.assertEqual(
            self.answers([3], "kill -SEGV $$"),
            (1, "runs tried again under /usr/bin/env: 0"),
        )

    def test_status_1_without_output_is_tried_once(self):
        self.assertEqual(self.answers([3], "exit 1"), (0, "runs tried again under /usr/bin/env: 1"))

    # a run under the emulator is taken for hung once it has used no processor time
    # for HANG_S seconds, shortened here to 3: one that waits is tried once more, one
    # that a busy machine slows, using processor time all along, is not
    HUNG = {"COMP_HANG_S": "3"}

    def test_idle_run_is_tried_once(self):
        self.assertEqual(
            self.answers([3], "sleep 12", self.HUNG), (0, "runs tried again under /usr/bin/env: 1")
        )

    def test_slow_busy_run_is_not_hung(self):
        spin = "end=$(( $(date +%s) + 8 )); while [ $(date +%s) -lt $end ]; do :; done"
        self.assertEqual(
            self.answers([3], spin, self.HUNG), (0, "runs tried again under /usr/bin/env: 0")
        )

    def test_second_failure_of_a_case_fails_it(self):
        self.assertEqual(
            self.answers([3, 4], "exit 1"), (1, "runs tried again under /usr/bin/env: 1")
        )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS, EMULATED.retries, [PROGRAM])
