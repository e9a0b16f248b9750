"""The tests' own answer for a graph, independent of the programs and of the
apparatus's union-find (tools/unionfind.py): kept apart on purpose, so that a fault
in what the benchmark and the rules use cannot hide the same fault in the programs."""


def parts(n, edges):
    """The components of the graph on 1..n, each the sorted list of its vertices, in
    order of their first vertex: a union-find with path halving."""
    parent = list(range(n + 1))

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    for u, v in edges:
        parent[find(u)] = find(v)
    found = {}
    for i in range(1, n + 1):
        found.setdefault(find(i), []).append(i)
    return sorted(found.values())


def components(n, edges):
    """The number of components of the graph on 1..n."""
    return len(parts(n, edges))
