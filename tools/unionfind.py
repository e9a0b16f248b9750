"""The apparatus's one union-find, for what the programs must answer: the joins of an
input, and components minus one of inputs too large to keep. The tests hold an oracle
of their own (tests/oracle.py), apart on purpose: a check made with the code it checks
proves nothing."""


class UnionFind:
    """The components of the vertices 1..n as edges are added, by path halving."""

    def __init__(self, n):
        self.parent = list(range(n + 1))
        self.count = n

    def find(self, x):
        parent = self.parent
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    def add(self, u, v):
        """Adds the edge (u, v); True when it joined two components."""
        ru, rv = self.find(u), self.find(v)
        if ru == rv:
            return False
        self.parent[rv] = ru
        self.count -= 1
        return True


def joining(n, edges):
    """How many of the edges join two components."""
    found = UnionFind(n)
    return sum(1 for u, v in edges if found.add(u, v))
