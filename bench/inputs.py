"""The benchmark's inputs, generated with fixed seeds and written as they are
generated: no input's edges are held at once, only a chunk of them."""

import glob
import os
import random

from tools import unionfind

N = 127
CHUNK = 1 << 16  # edges generated and written at a time
HERE = os.path.dirname(os.path.abspath(__file__))


def random_edges(m, seed, n=N):
    """m edges with endpoints drawn uniformly from 1..n, a chunk at a time."""
    rng = random.Random(seed)
    vertices = range(1, n + 1)
    for start in range(0, m, CHUNK):
        ends = rng.choices(vertices, k=2 * min(CHUNK, m - start))
        yield from zip(ends[0::2], ends[1::2])


def forest_worst(m, n=N):
    """The chain (2, 1), (3, 2), ..., (n, n-1), whose root is n and whose vertex 1 is
    n - 1 links deep, then loops (1, 1): every further edge walks the chain twice."""
    for i in range(1, min(n, m + 1)):
        yield i + 1, i
    for _ in range(m - (n - 1)):
        yield 1, 1


class Family:
    """An input family: family(m[, n]) gives its m edges over n vertices (N unless
    given); words, what benchmark.md says it is. Every list of the benchmark's inputs,
    its gate's, its regression check's and its counted work's, is FAMILIES'."""

    def __init__(self, edges, words):
        self.edges, self.words = edges, words

    def __call__(self, m, n=N):
        return self.edges(m, n)


# The families by name, for what is said of one of them (comp_forest's worst case is
# forest-worst's own); a list of the inputs is FAMILIES.
RANDOM, FOREST_WORST = "random", "forest-worst"
FAMILIES = {
    RANDOM: Family(lambda m, n: random_edges(m, seed=m, n=n), "edges drawn uniformly"),
    FOREST_WORST: Family(
        forest_worst,
        f"the chain (2, 1), (3, 2), ..., ({N}, {N - 1}) and then the loop (1, 1) over and "
        "over, which makes `comp_forest` walk the whole chain twice on every edge",
    ),
}


class Answer(unionfind.UnionFind):
    """Components minus one of the edges seen, by the apparatus's union-find."""

    def add(self, u, v):
        if self.count > 1:  # once all is one component, no edge can change the answer
            super().add(u, v)

    def value(self):
        return self.count - 1


def write_graph(path, n, m, edges):
    """Writes the graph as it is generated and returns its answer line."""
    answer = Answer(n)
    with open(path, "w") as f:
        f.write(f"{n} {m}\n")
        chunk = []
        for u, v in edges:
            answer.add(u, v)
            chunk.append(f"{u} {v}\n")
            if len(chunk) == CHUNK:
                f.writelines(chunk)
                chunk.clear()
        f.writelines(chunk)
    return f"{answer.value()}\n"


def write_families(folder, families, m, prefix=""):
    """Writes m edges of each family, over N vertices, into folder/PREFIXFAMILY-M.txt:
    [(family, path, answer line)], as the counted runs take them."""
    written = []
    for family in families:
        path = os.path.join(folder, f"{prefix}{family}-{m}.txt")
        written.append((family, path, write_graph(path, N, m, FAMILIES[family](m))))
    return written


def small_graphs(folder, count, seed=1):
    """The shipped examples, then random graphs of up to N vertices and a few hundred
    edges, count files in all: [(path, answer line)]."""
    out = []
    for example in sorted(glob.glob(os.path.join(HERE, "..", "examples", "*.txt"))):
        with open(example) as f:
            numbers = f.read().split()
        n, m = int(numbers[0]), int(numbers[1])
        ends = list(map(int, numbers[2 : 2 + 2 * max(m, 0)]))
        out.append((example, write_graph(os.devnull, n, m, zip(ends[0::2], ends[1::2]))))
    rng = random.Random(seed)
    for i in range(count - len(out)):
        n = rng.randint(1, N)
        m = rng.randint(0, 400)
        edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(m)]
        path = os.path.join(folder, f"small-{i}.txt")
        out.append((path, write_graph(path, n, m, edges)))
    return out
