#!/usr/bin/env python3
"""comp_igraph: the answer of the counters, written as a user of python-igraph would
write it: a Graph and connected_components. A peer for the benchmark, not one of
the programs.

    $ printf '4 2\\n1 2\\n3 4\\n' | python3 bench/comp_igraph.py
    1

igraph numbers vertices from 0, so vertex v of the input is v - 1.
"""

import sys

import igraph as ig


def main():
    data = sys.stdin.buffer.read().split()
    n, m = int(data[0]), int(data[1])
    ends = (int(x) - 1 for x in data[2 : 2 + 2 * max(m, 0)])
    g = ig.Graph(n=n, edges=list(zip(ends, ends)))
    print(len(g.connected_components()) - 1)


if __name__ == "__main__":
    main()
