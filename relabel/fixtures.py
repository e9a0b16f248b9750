"""comp_relabel's own fixtures of the Method tests (tests/test_method.py), beside the
graphs every method is run on (tests/fixtures.py): the rule that one of those has of
its own for this method, with another graph that must break it under its name, and
the traces written by hand that each break one rule of its check and no other.

    HAND_WORKED   [(fixture, a graph of another shape, the rule it must break)]
    TRACES        [(what the program does, the graph, the trace, the rule)]
"""

from base import reader
from base.reader import graph
from relabel import rules

# The rules worked out by hand from a fixture's shape, each with a graph of another
# shape whose right trace, checked under the fixture's name, must break the rule: a
# rule made dead would let a program that broke it pass.
# A path in order ends with every label 1, not 3.
HAND_WORKED = [("relabel-order", graph(4, [(1, 2), (2, 3), (3, 4)]), rules.R_EXAMPLE_3)]

# A rule no planted method breaks alone has a trace here, so that deleting its check
# fails method.Rules. Each is the trace a right program writes on the graph (its
# traced copy's, line numbers left out) but for the fault named, carried through
# every step after it as a program with that fault would. reader.R_COUNT is the
# answer's rule, every method's; rules.R_COUNT this method's count of its labels.
TRACES = [
    (
        "labels starting as the other vertex's number",
        graph(2, [(1, 2)]),
        "@labels 2 1\n@edge 1 1 2 2 1\n@scan 1\n@scan 2\n@rewrite 2\n@labels 2 2\n"
        "@count 1 2 1\n@count 2 2 0\n@answer 0\n",
        rules.R_START_LABELS,
    ),
    (
        "x and y read from the other ends, c[v] and c[u]",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 2 1\n@scan 1\n@rewrite 1\n@scan 2\n@labels 2 2\n"
        "@count 1 2 1\n@count 2 2 0\n@answer 0\n",
        rules.R_XY,
    ),
    (
        "the two loops taken last first, where both ends carry label 1",
        graph(2, [(1, 2), (1, 1), (2, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@edge 2 2 2 1 1\n@labels 1 1\n@edge 3 1 1 1 1\n@labels 1 1\n"
        "@count 1 1 1\n@count 2 1 0\n@answer 0\n",
        rules.R_ORDER,
    ),
    (
        "the count going over the slots from n down",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@count 2 1 1\n@count 1 1 0\n@answer 0\n",
        rules.R_COUNT,
    ),
    (
        "the answer the number of components",
        graph(2, [(1, 2)]),
        "@labels 1 2\n@edge 1 1 2 1 2\n@scan 1\n@scan 2\n@rewrite 2\n@labels 1 1\n"
        "@count 1 1 1\n@count 2 1 0\n@answer 1\n",
        reader.R_COUNT,
    ),
]
