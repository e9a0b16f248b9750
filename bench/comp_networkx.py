#!/usr/bin/env python3
"""comp_networkx: the answer of the counters, written as a user of networkx would
write it: a Graph and number_connected_components. A peer for the benchmark, not
one of the programs.

    $ printf '4 2\\n1 2\\n3 4\\n' | python3 bench/comp_networkx.py
    1
"""

import sys

import networkx as nx


def main():
    data = sys.stdin.buffer.read().split()
    n, m = int(data[0]), int(data[1])
    ends = map(int, data[2 : 2 + 2 * max(m, 0)])
    g = nx.Graph()
    g.add_nodes_from(range(1, n + 1))
    g.add_edges_from(zip(ends, ends))
    print(nx.number_connected_components(g) - 1)


if __name__ == "__main__":
    main()
