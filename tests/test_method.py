#!/usr/bin/env python3
"""Checks that each counter keeps its method, step by step, from the trace its traced
build (build/trace, made from the program's own source) writes on standard error.

    test_method.py --program build/release/trace/comp_forest
                   --real build/release/comp_forest [--emulator CMD] [--windows] Method
    test_method.py --real build/release/comp_relabel ... --planted build/release/trace/planted/comp_forest_reversed ... Planted

- Method: on each fixture, every step of the trace keeps the rules of the program's
  method, the answer is what the method ends with, and the traced build prints the
  real program's answer.
- Planted: each planted method (made from the real source at build time, traced the
  same way) gives every right answer, on the fixtures and on seeded random graphs,
  and fails the Method checks with the rule it breaks.
- Retries: under an emulator a run is tried again only for a hang or status 1 with
  no output, and once (test_counters.py's rule); the count ends the output.
"""

import argparse
import collections
import os
import random
import shlex
import subprocess
import sys
import tempfile
import unittest

import emulator
import runner


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", help="the traced program, for Method")
    parser.add_argument(
        "--real", action="append", default=[], help="a real program (Planted: one of each)"
    )
    parser.add_argument("--counted", help="the counted program, for Method")
    parser.add_argument("--planted", action="append", default=[], help="a planted program")
    parser.add_argument("--emulator", default="", help="a command that runs the programs")
    parser.add_argument("--windows", action="store_true", help="the programs are a Windows build")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
EMULATOR = shlex.split(ARGS.emulator)
PROGRAMS = ["comp_relabel", "comp_forest", "comp_dfs"]


def name_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def method_of(name):
    """The program whose method a traced, counted or planted program follows."""
    method = name.split("_")[1] if "_" in name else name
    return next(p for p in PROGRAMS if name == p or p == "comp_" + method)


# Runs under the emulator, with test_counters.py's retry rule (emulator.py).
EMULATED = emulator.Emulator(EMULATOR)


def run(path, data):
    """(stdout, the trace as [(word, [numbers or words])], other stderr lines, status)."""
    p = EMULATED.run(
        [os.path.abspath(path)],
        f"{name_of(path)} on {data!r:.60}",
        60,
        input=data.encode(),
        capture_output=True,
    )
    out = p.stdout.decode().replace("\r\n", "\n")
    trace, other = [], []
    for line in p.stderr.decode().replace("\r\n", "\n").splitlines():
        if line.startswith("@"):
            word, *rest = line[1:].split()
            trace.append((word, [int(x) if x.lstrip("-").isdigit() else x for x in rest]))
        else:
            other.append(line)
    return out, trace, other, p.returncode


def graph(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


def read(data):
    """n and the edges the programs read from data (the tests' own fixtures only)."""
    numbers = list(map(int, data.split()[:2]))
    n, m = numbers
    tokens = list(map(int, data.split()[2 : 2 + 2 * max(m, 0)]))
    return n, list(zip(tokens[0::2], tokens[1::2]))


# The fixtures: name -> input. The programs' own small cases, and those that show
# each method at its edges.
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
FIXTURES = {
    "no-edges": "5 0\n",
    "no-vertices": "0 0\n",
    "single-vertex": "1 0\n",
    "loop": "2 1\n1 1\n",
    "repeated-edge": "3 2\n1 2\n1 2\n",
    "cycle": "3 3\n1 2\n2 3\n3 1\n",
    "joining-late": graph(4, [(1, 2), (3, 4), (2, 3)]),
    "relabel-order": graph(4, [(3, 4), (1, 2), (4, 1)]),
    "star": graph(4, [(1, 2), (2, 3), (3, 4)]),
    "chain-then-loop": graph(4, [(2, 1), (3, 2), (4, 3), (1, 1)]),
    "two-searches": graph(5, [(1, 2), (2, 3), (4, 5)]),
    "pairs-beyond-m": "3 1\n1 2\n2 3\n",
    "path-127": graph(127, [(i, i + 1) for i in range(1, 127)]),
    "reversed-path-127": graph(127, [(i + 1, i) for i in range(1, 127)]),
    "isolated-127": "127 0\n",
}
for example in sorted(os.listdir(EXAMPLES)):
    if example.endswith(".txt"):
        with open(os.path.join(EXAMPLES, example)) as f:
            FIXTURES["examples/" + example] = f.read()


class Broken(Exception):
    """A step of the trace that breaks a rule of the method."""

    def __init__(self, step, rule, detail):
        super().__init__(step, rule, detail)
        self.step, self.rule, self.detail = step, rule, detail


class Steps:
    """The trace, read step by step; step numbers count from 1."""

    def __init__(self, trace):
        self.trace, self.k = trace, 0

    def peek(self):
        return self.trace[self.k][0] if self.k < len(self.trace) else None

    def take(self, word, rule):
        if self.peek() != word:
            got = " ".join(map(str, self.trace[self.k][1])) if self.peek() else ""
            raise Broken(self.k + 1, rule, f"expected @{word}, got @{self.peek() or 'end'} {got}")
        self.k += 1
        return self.trace[self.k - 1][1]

    def line(self, k):
        if not 1 <= k <= len(self.trace):
            return "end of trace"
        word, args = self.trace[k - 1]
        return "@" + " ".join([word] + list(map(str, args)))

    def end(self, rule):
        if self.peek() is not None:
            raise Broken(self.k + 1, rule, "more steps after the last")


# The rules of each method, as the failure messages name them.
R_ORDER = "the edges are taken one by one, in input order"
R_START_LABELS = "every vertex starts with its own number as label"
R_XY = "x and y are the labels of u and v before the edge"
R_SCAN = "an edge whose labels differ scans all of 1..n, in order"
R_REWRITE = "the scan rewrites exactly the slots labelled y, to x"
R_NO_SCAN = "any other edge scans nothing and changes nothing"
R_EXAMPLE_3 = "(3, 4), (1, 2), (4, 1) ends with every label 3"
R_COUNT = "the answer is the number of components the method ends with, minus one"

R_START_ROOTS = "every vertex starts as a root"
R_WALK = "a walk goes up from its endpoint one link at a time, as the links stand, to a root"
R_NO_CHANGE = "no walk changes a link"
R_LINK = "only the second root gets a parent, and it is the first root"
R_SAME_ROOT = "an edge whose roots are the same changes nothing"
R_CHAIN = "the chain (2, 1), (3, 2), (4, 3), then (1, 1), walks 3 links twice and changes nothing"

R_LISTS = "the lists hold every edge twice, in input order, and a loop twice in its own list"
R_SEARCHES = "the searches start in ascending order at unmarked vertices"
R_IN_ORDER = "a search looks at its vertex's list entry by entry, from the first"
R_ONCE = "every list entry is looked at exactly once over all searches"
R_NEW = "an entry is new exactly when its vertex is unmarked, and a new vertex is searched at once, one level deeper"
R_DEEP = "a path of 127 vertices is searched 127 levels deep"


def check_relabel(fixture, n, edges, steps):
    """The number of components the method ends with."""
    c = [0] + steps.take("labels", R_START_LABELS)
    if c[1:] != list(range(1, n + 1)):
        raise Broken(steps.k, R_START_LABELS, f"labels {c[1:]}")
    for e, (u, v) in enumerate(edges, 1):
        got = steps.take("edge", R_ORDER)
        if got[:3] != [e, u, v]:
            raise Broken(steps.k, R_ORDER, f"edge {e} of the input is ({u}, {v})")
        x, y = got[3:]
        if (x, y) != (c[u], c[v]):
            raise Broken(steps.k, R_XY, f"c[{u}] = {c[u]}, c[{v}] = {c[v]}")
        scanned = []
        while steps.peek() == "scan":
            scanned.append(steps.take("scan", R_SCAN)[0])
            if x != y and scanned != list(range(1, len(scanned) + 1)):
                raise Broken(steps.k, R_SCAN, f"slots scanned so far: {scanned}")
            if x == y:
                raise Broken(steps.k, R_NO_SCAN, f"x = y = {x}, and slot {scanned[-1]} scanned")
        if x != y and scanned != list(range(1, n + 1)):
            raise Broken(steps.k, R_SCAN, f"slots scanned: {scanned}")
        after = [0] + steps.take("labels", R_ORDER)
        if x != y:
            want = [x if label == y else label for label in c]
            if after != want:
                bad = [i for i in range(1, n + 1) if after[i] != want[i]]
                raise Broken(
                    steps.k,
                    R_REWRITE,
                    f"x = {x}, y = {y}: slot {bad[0]} was {c[bad[0]]}, is " f"{after[bad[0]]}",
                )
        elif after != c:
            raise Broken(steps.k, R_NO_SCAN, f"labels {c[1:]} became {after[1:]}")
        c = after
    steps.end(R_ORDER)
    if fixture == "relabel-order" and c[1:] != [3] * n:
        raise Broken(steps.k, R_EXAMPLE_3, f"labels {c[1:]}")
    return len(set(c[1:]))


def check_forest(fixture, n, edges, steps):
    p = [0] + steps.take("parents", R_START_ROOTS)
    if p[1:] != [0] * n:
        raise Broken(steps.k, R_START_ROOTS, f"parents {p[1:]}")
    for e, (u, v) in enumerate(edges, 1):
        if steps.take("edge", R_ORDER) != [e, u, v]:
            raise Broken(steps.k, R_ORDER, f"edge {e} of the input is ({u}, {v})")
        walks = {1: [], 2: []}
        first = steps.k + 1
        while steps.peek() == "walk":
            end, w, pw = steps.take("walk", R_WALK)
            walks[end].append((steps.k, w, pw))
        roots = steps.take("roots", R_WALK)
        after = [0] + steps.take("parents", R_ORDER)
        # A link that was there and is not the same after the edge: a walk changed it.
        for i in range(1, n + 1):
            if p[i] != 0 and after[i] != p[i]:
                raise Broken(steps.k, R_NO_CHANGE, f"p[{i}] was {p[i]}, is {after[i]}")
        for end, start in ((1, u), (2, v)):
            w, ends = start, None
            for k, at, pw in walks[end]:
                if ends is not None or at != w or pw != p[w]:
                    raise Broken(
                        k, R_WALK, f"the walk from {start} is at {w}, whose parent is {p[w]}"
                    )
                if pw == 0:
                    ends = w
                w = pw
            if ends is None:
                raise Broken(first, R_WALK, f"the walk from {start} never reached a root")
            if roots[end - 1] != ends:
                raise Broken(steps.k - 1, R_WALK, f"the walk from {start} ended at {ends}")
        ru, rv = roots
        want = p[:]
        if ru != rv:
            want[rv] = ru
        if after != want:
            i = next(i for i in range(1, n + 1) if after[i] != want[i])
            rule = R_LINK if ru != rv else R_SAME_ROOT
            raise Broken(steps.k, rule, f"roots {ru} and {rv}: p[{i}] became {after[i]}")
        if fixture == "chain-then-loop" and e == 4:
            links = [len(walks[end]) - 1 for end in (1, 2)]
            if links != [3, 3] or after != p:
                raise Broken(steps.k, R_CHAIN, f"links walked {links}, parents {after[1:]}")
        p = after
    steps.end(R_ORDER)
    return sum(1 for i in range(1, n + 1) if p[i] == 0)


def check_dfs(fixture, n, edges, steps):
    a = [[] for _ in range(n + 1)]
    for e, (u, v) in enumerate(edges, 1):
        for w, x in ((u, v), (v, u)):
            if steps.take("append", R_LISTS) != [e, w, len(a[w]), x]:
                raise Broken(steps.k, R_LISTS, f"edge {e} ({u}, {v}) appends {x} to a[{w}] next")
            a[w].append(x)
    for w in range(1, n + 1):
        got = steps.take("list", R_LISTS)
        if got != [w] + a[w]:
            raise Broken(steps.k, R_LISTS, f"a[{w}] should be {a[w]}")
    marked, stack, looked = set(), [], collections.Counter()
    last, expect, searches, deepest = 0, None, 0, 0
    while steps.peek() is not None:
        word = steps.peek()
        if word == "search":
            (s,) = steps.take("search", R_SEARCHES)
            skipped = [w for w in range(last + 1, s) if w not in marked]
            if stack or expect or s <= last or s in marked or skipped or s > n:
                raise Broken(
                    steps.k, R_SEARCHES, f"after the search from {last}, marked {sorted(marked)}"
                )
            last, expect, searches = s, (s, 1), searches + 1
        elif word == "mark":
            u, d = steps.take("mark", R_NEW)
            if (u, d) != expect:
                raise Broken(steps.k, R_NEW, f"expected the mark {expect}")
            marked.add(u)
            stack.append([u, 0])
            expect, deepest = None, max(deepest, d)
        elif word == "look":
            u, i, v, found = steps.take("look", R_IN_ORDER)
            if expect:
                raise Broken(steps.k, R_NEW, f"{expect[0]} found new but not searched")
            if not stack or stack[-1][0] != u:
                raise Broken(
                    steps.k, R_NEW, f"the search at {stack[-1][0] if stack else None} runs"
                )
            if i != stack[-1][1] or not 0 <= i < len(a[u]) or a[u][i] != v:
                raise Broken(steps.k, R_IN_ORDER, f"a[{u}] = {a[u]}, next index {stack[-1][1]}")
            looked[(u, i)] += 1
            if looked[(u, i)] > 1:
                raise Broken(steps.k, R_ONCE, f"a[{u}][{i}] looked at again")
            if found != ("marked" if v in marked else "new"):
                raise Broken(steps.k, R_NEW, f"{v} is {'marked' if v in marked else 'unmarked'}")
            stack[-1][1] += 1
            if found == "new":
                expect = (v, len(stack) + 1)
        elif word == "done":
            (u,) = steps.take("done", R_NEW)
            if expect or not stack or stack[-1][0] != u:
                raise Broken(
                    steps.k, R_NEW, f"the search at {stack[-1][0] if stack else None} runs"
                )
            if stack[-1][1] != len(a[u]):
                raise Broken(
                    steps.k, R_ONCE, f"a[{u}] has {len(a[u])} entries, {stack[-1][1]} looked at"
                )
            stack.pop()
        else:
            steps.take("search", R_SEARCHES)
    if stack or expect or any(w not in marked for w in range(1, n + 1)):
        raise Broken(steps.k + 1, R_SEARCHES, f"the searches end with {sorted(marked)} marked")
    missed = [(u, i) for u in range(1, n + 1) for i in range(len(a[u])) if not looked[(u, i)]]
    if missed:
        raise Broken(steps.k + 1, R_ONCE, f"a[{missed[0][0]}][{missed[0][1]}] never looked at")
    if fixture.startswith("path-127") and deepest != 127:
        raise Broken(steps.k, R_DEEP, f"{deepest} levels deep")
    return searches


CHECKS = {"comp_relabel": check_relabel, "comp_forest": check_forest, "comp_dfs": check_dfs}


def method_failure(traced, real, fixture, data):
    """None when the traced program keeps its method on data and answers as the real
    program does; otherwise the message that says where and which rule it breaks."""
    name = name_of(traced)
    out, trace, other, status = run(traced, data)
    head = f"{name}, fixture {fixture}"
    if status != 0 or other:
        return f"{head}: status {status}, stderr {other}"
    n, edges = read(data)
    steps = Steps(trace)
    try:
        cnt = CHECKS[method_of(name)](fixture, n, edges, steps)
    except Broken as b:
        return f"{head}, step {b.step} ({steps.line(b.step)}): {b.rule}: {b.detail}"
    if out != f"{cnt - 1}\n":
        return f"{head}: {R_COUNT}: it ends with {cnt}, and the program printed {out!r}"
    want = run(real, data)[0]
    if out != want:
        return f"{head}: the traced build printed {out!r}, the program itself {want!r}"
    return None


class Method(unittest.TestCase):
    def test_fixtures(self):
        real = ARGS.real[0]
        for fixture, data in FIXTURES.items():
            with self.subTest(fixture):
                failure = method_failure(ARGS.program, real, fixture, data)
                self.assertIsNone(failure, failure)


def random_graph(rng):
    n = rng.randint(1, 20)
    edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(rng.randint(0, 2 * n))]
    return graph(n, edges)


# Each planted method, and the rule its Method check must name.
PLANTED = {
    "planted_forest_reversed": R_LINK,
    "planted_forest_halving": R_NO_CHANGE,
    "planted_forest_skipping": R_WALK,
    "planted_relabel_swapped": R_REWRITE,
    "planted_relabel_descending": R_SCAN,
    "planted_relabel_rescanning": R_NO_SCAN,
    "planted_relabel_stopping": R_SCAN,
    "planted_dfs_reversed": R_IN_ORDER,
    "planted_dfs_descending": R_SEARCHES,
    "planted_dfs_second_first": R_LISTS,
    "planted_dfs_early": R_ONCE,
    "planted_dfs_twice_over": R_IN_ORDER,
    "planted_dfs_loop_once": R_LISTS,
}


class Planted(unittest.TestCase):
    def setUp(self):
        self.real = {name_of(p): p for p in ARGS.real}
        self.planted = {name_of(p): p for p in ARGS.planted}
        self.assertEqual(set(self.planted), set(PLANTED))

    def test_right_answers(self):
        rng = random.Random(19)
        graphs = list(FIXTURES.items()) + [
            (f"random {k}", random_graph(rng)) for k in range(100 if EMULATOR else 300)
        ]
        for name, path in sorted(self.planted.items()):
            real = self.real[method_of(name)]
            with self.subTest(name):
                for fixture, data in graphs:
                    got, want = run(path, data)[0], run(real, data)[0]
                    self.assertEqual(got, want, f"{name} on {fixture}:\n{data}")

    def test_method_checks_fail(self):
        for name, rule in sorted(PLANTED.items()):
            real = self.real[method_of(name)]
            with self.subTest(name):
                failures = [
                    method_failure(self.planted[name], real, fixture, data)
                    for fixture, data in FIXTURES.items()
                ]
                failures = [f for f in failures if f]
                self.assertTrue(failures, f"{name} passes every Method check")
                self.assertIn(f": {rule}: ", failures[0])
                print(f"{name}: {len(failures)} fixtures fail; first: {failures[0]}")


class Retries(unittest.TestCase):
    """This script's own retries under an emulator: /usr/bin/env stands in for one, and
    a wrapper in front of the traced program (--program) fails on the run chosen. The
    Method group runs the traced program, then the real one, on each fixture in turn:
    run 3 is the second fixture's traced run."""

    def method(self, failure):
        with tempfile.TemporaryDirectory() as tmp:
            count, wrapper = os.path.join(tmp, "count"), os.path.join(tmp, name_of(ARGS.program))
            with open(wrapper, "w") as f:
                f.write(
                    "#!/bin/sh\nulimit -c 0\n"
                    f'n=$(( $(cat "{count}" 2>/dev/null || echo 0) + 1 )); echo $n >"{count}"\n'
                    f"[ $n -eq 3 ] && {failure}\n"
                    f'exec "{os.path.abspath(ARGS.program)}" "$@"\n'
                )
            os.chmod(wrapper, 0o755)
            command = [__file__, "--program", wrapper, "--real", ARGS.real[0]]
            p = subprocess.run(
                [sys.executable, *command, "--emulator", "/usr/bin/env", "Method"],
                capture_output=True,
                text=True,
                timeout=300,
            )
        return p.returncode, p.stderr.splitlines()[-1]

    def test_crash_is_not_tried_again(self):
        self.assertEqual(
            self.method("kill -SEGV $$"), (1, "runs tried again under /usr/bin/env: 0")
        )

    def test_status_1_without_output_is_tried_once(self):
        self.assertEqual(self.method("exit 1"), (0, "runs tried again under /usr/bin/env: 1"))


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS, EMULATED.retries)
