"""comp_dfs's own fixtures of the Method tests (tests/test_method.py), beside the
graphs every method is run on (tests/fixtures.py): the rule that one of those has of
its own for this method, with another graph that must break it under its name, and
the traces written by hand that each break one rule of its check and no other.

    HAND_WORKED   [(fixture, a graph of another shape, the rule it must break)]
    TRACES        [(what the program does, the graph, the trace, the rule)]
"""

from base import reader
from base.reader import graph
from dfs import rules

# The rules worked out by hand from a fixture's shape, each with a graph of another
# shape whose right trace, checked under the fixture's name, must break the rule: a
# rule made dead would let a program that broke it pass.
# The star around 1 on 127 vertices is searched 2 levels deep, not 127.
HAND_WORKED = [("path-127", graph(127, [(1, i) for i in range(2, 128)]), rules.R_DEEP)]

# A rule no planted method breaks alone has a trace here, so that deleting its check
# fails method.Rules. Each is the trace a right program writes on the graph (its
# traced copy's, line numbers left out) but for the fault named, carried through
# every step after it as a program with that fault would. reader.R_COUNT is the
# answer's rule, every method's.
TRACES = [
    (
        "a vertex searched at its caller's depth",
        graph(2, [(1, 2)]),
        "@append 1 1 0 2\n@append 1 2 0 1\n@list 1 2\n@list 2 1\n@search 1\n@mark 1 1\n"
        "@look 1 0 2 new\n@mark 2 1\n@look 2 0 1 marked\n@done 2\n@done 1\n@pass 2\n"
        "@answer 0\n",
        rules.R_NEW,
    ),
    (
        "the answer the number of searches",
        graph(2, [(1, 2)]),
        "@append 1 1 0 2\n@append 1 2 0 1\n@list 1 2\n@list 2 1\n@search 1\n@mark 1 1\n"
        "@look 1 0 2 new\n@mark 2 2\n@look 2 0 1 marked\n@done 2\n@done 1\n@pass 2\n"
        "@answer 1\n",
        reader.R_COUNT,
    ),
]
