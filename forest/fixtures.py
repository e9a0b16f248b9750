"""comp_forest's own fixtures of the Method tests (tests/test_method.py), beside the
graphs every method is run on (tests/fixtures.py): the parent links its walks follow
on those whose shape gives them, the rules that one of those has of its own for this
method, each with another graph that must break it under its name, and the traces
written by hand that each break one rule of its check and no other.

    LINKS         {fixture: the links its walks follow}
    HAND_WORKED   [(fixture, a graph of another shape, the rule it must break)]
    TRACES        [(what the program does, the graph, the trace, the rule)]
"""

from base import reader
from base.reader import graph
from forest import rules

# Worked out from the shape: (i + 1, i) hangs the tree of 1..i below i + 1, whose
# endpoints are both roots, so the chain 4 -> 3 -> 2 -> 1 costs nothing to build and
# the loop at its foot walks its 3 links twice; the path (i, i + 1) hangs each new
# vertex below 1, so every edge after the first walks one link, from i to 1.
LINKS = {"chain-then-loop": 2 * 3, "reversed-path-127": 0, "path-127": 127 - 2}

# The rules worked out by hand from a fixture's shape, each with a graph of another
# shape whose right trace, checked under the fixture's name, must break the rule: a
# rule made dead would let a program that broke it pass.
# The chain's loop taken before its last link; a last link that hangs 4 below 1,
# whose walks follow other links than the chain's.
HAND_WORKED = [
    ("chain-then-loop", graph(4, [(2, 1), (3, 2), (1, 1), (4, 3)]), rules.R_CHAIN),
    ("chain-then-loop", graph(4, [(2, 1), (3, 2), (4, 1), (1, 1)]), rules.COST),
]

# A rule no planted method breaks alone has a trace here, so that deleting its check
# fails method.Rules. Each is the trace a right program writes on the graph (its
# traced copy's, line numbers left out) but for the fault named, carried through
# every step after it as a program with that fault would. reader.R_COUNT is the
# answer's rule, every method's; rules.R_COUNT this method's count of its roots.
TRACES = [
    (
        "2 starting below 1, where the one edge joins them anyway",
        graph(2, [(2, 1)]),
        "@parents 0 1\n@edge 1 2 1\n@walk 1 2 1\n@walk 1 1 0\n@walk 2 1 0\n@roots 1 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 0\n",
        rules.R_START_ROOTS,
    ),
    (
        "p[v] = u with the roots the same (its test deleted): the root of a loop below itself",
        graph(1, [(1, 1)]),
        "@parents 0\n@edge 1 1 1\n@walk 1 1 0\n@walk 2 1 0\n@roots 1 1\n@link 1 1\n"
        "@parents 1\n@count 1 1\n@answer -1\n",
        rules.R_SAME_ROOT,
    ),
    (
        "the edges numbered from 0",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 0 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 0\n",
        rules.R_ORDER,
    ),
    (
        "the count going over the vertices from n down",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 1 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 2 1\n@count 1 0\n@answer 0\n",
        rules.R_COUNT,
    ),
    (
        "the answer the number of components",
        graph(2, [(1, 2)]),
        "@parents 0 0\n@edge 1 1 2\n@walk 1 1 0\n@walk 2 2 0\n@roots 1 2\n@link 2 1\n"
        "@parents 0 1\n@count 1 0\n@count 2 1\n@answer 1\n",
        reader.R_COUNT,
    ),
]
