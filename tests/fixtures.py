"""The fixtures of the Method tests (test_method.py) that every method is run on,
which the page's Reader test (web/test_web.py) reads every trace of too: small graphs
by name, the programs' own cases and those that show each method at its edges, and
what each one's name says of its shape. Data, and no test of its own, so that no test
script imports another's. What is one method's (the links its walks follow on a
fixture, the rules a fixture has of its own for it, its traces written by hand) is
in its folder, <method>/fixtures.py.
"""

import os

from tests.oracle import components, parts
from tools.steps import graph


# The fixtures: name -> input. The programs' own small cases, and those that show
# each method at its edges.
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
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
    # every blank C's streams skip; and after the last pair a digit of another script,
    # which they stop before ("2" then "\u0663" is the vertex 2) and \d would take
    "c-blanks-and-a-foreign-digit": "3\v2\f1 2\r\n\t2 3\u0663\n",
    "path-127": graph(127, [(i, i + 1) for i in range(1, 127)]),
    "reversed-path-127": graph(127, [(i + 1, i) for i in range(1, 127)]),
    "isolated-127": "127 0\n",
}
for example in sorted(os.listdir(EXAMPLES)):
    if example.endswith(".txt"):
        with open(os.path.join(EXAMPLES, example)) as f:
            FIXTURES["examples/" + example] = f.read()


# What each fixture's name says of its graph, (the words, a test over the graph it
# holds: n, its edges and its text), so that a fixture edited into another shape
# fails method.Rules rather than go on testing something else under its name.
# components() is the tests' own (tests/oracle.py).
def _forest(n, edges):
    """The parent links as the second root is hung below the first, no compression."""
    parent = [0] * (n + 1)
    root = lambda x: x if not parent[x] else root(parent[x])  # noqa: E731
    for u, v in edges:
        ru, rv = root(u), root(v)
        if ru != rv:
            parent[rv] = ru
    return parent


def _pairs(edges):
    return [tuple(sorted(e)) for e in edges]


NAMED = {
    "no-edges": ("vertices and no edge", lambda n, e, t: n > 0 and not e),
    "no-vertices": ("no vertex", lambda n, e, t: n == 0),
    "single-vertex": ("one vertex", lambda n, e, t: n == 1),
    "loop": ("a loop", lambda n, e, t: any(u == v for u, v in e)),
    "repeated-edge": (
        "a pair given twice",
        lambda n, e, t: len(set(_pairs(e))) < len(e) and all(u != v for u, v in e),
    ),
    "cycle": (
        "a cycle: more pairs than a forest of its components has",
        lambda n, e, t: len({p for p in _pairs(e) if p[0] != p[1]}) > n - components(n, e),
    ),
    "joining-late": (
        "its last edge joins two components of two or more vertices",
        lambda n, e, t: all(len(c) >= 2 for c in parts(n, e[:-1]) if set(c) & set(e[-1]))
        and components(n, e) == components(n, e[:-1]) - 1,
    ),
    "star": (
        "the forest it builds a star, every other vertex hung below vertex 1",
        lambda n, e, t: _forest(n, e)[1:] == [0] + [1] * (n - 1) and n > 2,
    ),
    "chain-then-loop": (
        "a chain hung root below root, (i + 1, i), then a loop at its foot",
        lambda n, e, t: e == [(i + 1, i) for i in range(1, n)] + [(1, 1)],
    ),
    "two-searches": ("two components, so two searches", lambda n, e, t: components(n, e) == 2),
    "pairs-beyond-m": (
        "more pairs in its text than m",
        lambda n, e, t: len(t.split()) > 2 + 2 * len(e),
    ),
    "c-blanks-and-a-foreign-digit": (
        "every blank C skips between numbers, and a digit of another script after them",
        lambda n, e, t: all(b in t for b in " \t\n\v\f\r") and t.rstrip()[-1] == "\u0663",
    ),
    "path-127": (
        "the path (i, i + 1) on 127 vertices",
        lambda n, e, t: (n, e) == (127, [(i, i + 1) for i in range(1, 127)]),
    ),
    "reversed-path-127": (
        "the path (i + 1, i) on 127 vertices",
        lambda n, e, t: (n, e) == (127, [(i + 1, i) for i in range(1, 127)]),
    ),
    "isolated-127": ("127 vertices, no edge", lambda n, e, t: (n, e) == (127, [])),
}
