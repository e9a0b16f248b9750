"""The fixtures of the Method tests (test_method.py), which the page's Reader test
(web/test_web.py) reads every trace of too: small graphs by name, the programs' own
cases and those that show each method at its edges, and the links comp_forest's walks
follow on those whose shape gives them, and the rules worked out by hand for some,
each with a graph that must break it. Data and the one function that writes a
graph, and no test of its own, so that no test script imports another's.
"""

import os

from tests.oracle import components, parts
from tools import methods
from tools.steps import (
    R_CHAIN,
    R_COST_FOREST,
    R_COUNT,
    R_DEEP,
    R_EXAMPLE_3,
    R_NEW,
    R_ORDER,
    R_SAME_ROOT,
    R_START_LABELS,
    R_START_ROOTS,
    R_XY,
)


def graph(n, edges):
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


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


# The parent links comp_forest's walks follow on the fixtures whose shape gives them,
# worked out from the shape: (i + 1, i) hangs the tree of 1..i below i + 1, whose
# endpoints are both roots, so the chain 4 -> 3 -> 2 -> 1 costs nothing to build and
# the loop at its foot walks its 3 links twice; the path (i, i + 1) hangs each new
# vertex below 1, so every edge after the first walks one link, from i to 1.
LINKS = {"chain-then-loop": 2 * 3, "reversed-path-127": 0, "path-127": 127 - 2}

# The fixtures whose rules are worked out by hand from their shape, each with a graph
# of another shape and the rule that a right trace of it must break under the
# fixture's name: a rule made dead would let a program that broke it pass.
HAND_WORKED = [
    ("comp_relabel", "relabel-order", graph(4, [(1, 2), (2, 3), (3, 4)]), R_EXAMPLE_3),
    ("comp_forest", "chain-then-loop", graph(4, [(2, 1), (3, 2), (1, 1), (4, 3)]), R_CHAIN),
    ("comp_dfs", "path-127", graph(127, [(1, i) for i in range(2, 128)]), R_DEEP),
    ("comp_forest", "chain-then-loop", graph(4, [(2, 1), (3, 2), (4, 1), (1, 1)]), R_COST_FOREST),
]

# Traces written by hand, each of a program that breaks one rule of its method's
# check and no other: (program, what it does, the graph, the trace, the rule). A rule
# no planted method breaks alone has one here, so that deleting its check fails
# method.Rules. Each is the trace a right program writes on the graph (its traced
# copy's, line numbers left out) but for the fault named, carried through every step
# after it as a program with that fault would.
RELABEL_COUNT = methods.rules("comp_relabel").R_COUNT
FOREST_COUNT = methods.rules("comp_forest").R_COUNT
TRACES = [
    (
        "comp_relabel",
        "labels starting as the other vertex's number",
        graph(2, [(1, 2)]),
        "@labels 2 1\n@edge 1 1 2 2 1\n@scan 1\n@scan 2\n@rewrite 2\n@labels 2 2\n"
        "@count 1 2 1\n@count 2 2 0\n@answer 0\n",
        R_START_LABELS,
    ),
    (
        "comp_relabel",
        "x and y read from the other ends, c[v] and c[u]",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 2 1\n@scan 1\n@rewrite 1\n@scan 2\n@labels 2 2\n"
        "@count 1 2 1\n@count 2 2 0\n@answer 0\n",
        R_XY,
    ),
    (
        "comp_relabel",
        "the two loops taken last first, where both ends carry label 1",
        graph(2, [(1, 2), (1, 1), (2, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@edge 2 2 2 1 1\n@labels 1 1\n@edge 3 1 1 1 1\n@labels 1 1\n"
        "@count 1 1 1\n@count 2 1 0\n@answer 0\n",
        R_ORDER,
    ),
    (
        "comp_relabel",
        "the count going over the slots from n down",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@count 2 1 1\n@count 1 1 0\n@answer 0\n",
        RELABEL_COUNT,
    ),
    (
        "comp_relabel",
        "the answer the number of components",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@count 1 1 1\n@count 2 1 0\n@answer 1\n",
        R_COUNT,
    ),
    (
        "comp_forest",
        "2 starting below 1, where the one edge joins them anyway",
        graph(2, [(2, 1)]),
        "@parents 0 1\n@edge 1 2 1\n@walk 1 2 1\n@walk 1 1 0\n@walk 2 1 0\n@roots 1 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 0\n",
        R_START_ROOTS,
    ),
    (
        "comp_forest",
        "p[v] = u with the roots the same (its test deleted): the root of a loop below itself",
        graph(1, [(1, 1)]),
        "@parents 0\n@edge 1 1 1\n@walk 1 1 0\n@walk 2 1 0\n@roots 1 1\n@link 1 1\n"
        "@parents 1\n@count 1 1\n@answer -1\n",
        R_SAME_ROOT,
    ),
    (
        "comp_forest",
        "the edges numbered from 0",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 0 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 0\n",
        R_ORDER,
    ),
    (
        "comp_forest",
        "the count going over the vertices from n down",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 1 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 2 1\n@count 1 0\n@answer 0\n",
        FOREST_COUNT,
    ),
    (
        "comp_forest",
        "the answer the number of components",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 1 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 1\n",
        R_COUNT,
    ),
    (
        "comp_dfs",
        "a vertex searched at its caller's depth",
        graph(2, [(1, 2)]),
        "@append 1 1 0 2\n@append 1 2 0 1\n@list 1 2\n@list 2 1\n@search 1\n@mark 1 1\n"
        "@look 1 0 2 new\n@mark 2 1\n@look 2 0 1 marked\n@done 2\n@done 1\n@pass 2\n"
        "@answer 0\n",
        R_NEW,
    ),
    (
        "comp_dfs",
        "the answer the number of searches",
        graph(2, [(1, 2)]),
        "@append 1 1 0 2\n@append 1 2 0 1\n@list 1 2\n@list 2 1\n@search 1\n@mark 1 1\n"
        "@look 1 0 2 new\n@mark 2 2\n@look 2 0 1 marked\n@done 2\n@done 1\n@pass 2\n"
        "@answer 1\n",
        R_COUNT,
    ),
]
