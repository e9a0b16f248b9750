"""comp_dfs's rules: the steps of its traced copy, the totals of its counted copy and
its cost, from the input alone. Loaded by tools/methods.py."""

import collections

from base.reader import Broken, tally


# The words of the counted copy's line, in order (counted_dfs.hpp), and how each
# is counted from the traced copy's steps (base/reader.py's tally).
TALLY = {
    "edges": {"step": "append", "most": 0},
    "appends": {"step": "append"},
    "looks": {"step": "look"},
    "searches": {"step": "search"},
}
COUNTED = list(TALLY)
# What each counted word counts, for a reader who does not know the method (the page).
MEANS = {
    "edges": "edges read into the lists",
    "appends": "entries appended to the adjacency lists, two an edge",
    "looks": "list entries the searches looked at, each exactly once",
    "searches": "searches main started, one per component",
}
# The method's idea in a few sentences, for a reader who does not know it (the page).
IDEA = (
    "First the program stores the graph: each edge (u, v) puts v in u's list and u in v's. "
    "Then main goes through the vertices in order, and from each one no search has reached it "
    "starts a depth-first search, which marks the vertex and searches every unmarked "
    "neighbour in turn. Each search main starts marks one whole component, so the answer is "
    "the number of searches minus one."
)

# What each step says, for a reader who does not know the method: the page's caption
# at the step and the committed picture's words for it. Each is filled in by name
# ({e} the edge, {u} a vertex, {i} a place in its list, {v} the entry there, {count}
# the list's length, {s} the searches started, {d} the depth), str.format here and
# the page's say() there.
WORDS = {
    "append": "Edge {e} puts {v} in the list of {u}'s neighbours, at a[{u}][{i}].",
    "list": "The list of {u}'s neighbours is complete: {count} long.",
    "search": "main: no earlier search reached {u}, so search number {s} starts at {u}: a "
    "new component",
    "pass": "main: vertex {u} was marked by an earlier search, so main passes over it.",
    "mark": "dfs({u}) marks {u} visited, {d} deep in the search.",
    "new": "dfs({u}) looks at a[{u}][{i}] = {v}: not visited yet, so it searches {v} at once",
    "marked": "dfs({u}) looks at a[{u}][{i}] = {v}: visited already, so it passes by",
    "done": "dfs({u}) has looked at its whole list: it returns to dfs({c}), which called it.",
    "finished": "dfs({u}) has looked at its whole list: it returns to main, which goes on to "
    "the vertices after {u}.",
}

# What the page's prediction mode asks before each decision the method makes, the
# choices it offers and what the run did, filled in as WORDS are: at each look,
# whether the search searches the entry or passes it by; at the end of each list,
# whom the search returns to.
QUESTIONS = {
    "look": "dfs({u}) looks at a[{u}][{i}] = {v}: does it search {v}, or pass it by?",
    "search": "search {v}",
    "pass": "pass it by",
    "searched": "{v} was not visited yet, so dfs({u}) searched it",
    "passed": "{v} was visited already, so dfs({u}) passed it by",
    "done": "dfs({u}) has looked at its whole list: whom does it return to? Click the vertex "
    "of that search, or main.",
    "main": "main",
    "search-of": "dfs({w})",
    "to-main": "dfs({u}) returned to main, which started it",
    "to-search": "dfs({u}) returned to dfs({c}), which called it",
}

# The statement each step that changes the marks or passes over one stands for, as the source writes
# it, and the first step's, if it stands for one (comp_<method>.Method holds each
# step's line to it): the lists' appends are two statements, one per end.
STATEMENTS = {"mark": "visited[u] = 1;", "pass": "if (!visited[u]) {"}
START = None

# The rules of the method, as the failure messages name them.
R_LISTS = "the lists hold every edge twice, in input order, and a loop twice in its own list"
R_SEARCHES = "the searches start in ascending order at unmarked vertices"
R_IN_ORDER = "a search looks at its vertex's list entry by entry, from the first"
R_ONCE = "every list entry is looked at exactly once over all searches"
R_NEW = "an entry is new exactly when its vertex is unmarked, and a new vertex is searched at once, one level deeper"
R_DEEP = "a path of 127 vertices is searched 127 levels deep"

# The cost of the method, in its unit steps, from the input alone.
COST = "cost: the lists get 2m appends, and the searches look at each entry exactly once"

# Its planted methods (plant_dfs_<name> in variants.cmake): the rule of its steps each
# must break, and the cost rule it must fail where it costs otherwise (else None).
PLANTED = {
    "reversed": (R_IN_ORDER, None),
    "descending": (R_SEARCHES, None),
    "second_first": (R_LISTS, None),
    "early": (R_ONCE, COST),
    "twice_over": (R_IN_ORDER, COST),
    "loop_once": (R_LISTS, COST),
}

# The benchmark's plants of it (plant_bench_dfs_<name> in variants.cmake): the check
# of bench/run.py that must fail each, "gate" or "regression", and the verdicts it
# must miss there, each (figure, input family): the inputs it is made to fail on. It
# may miss others besides.
BENCH_PLANTED = {
    "copy": ("gate", [("instructions", "random"), ("instructions", "forest-worst")]),
    "twice": ("gate", [("D1 misses", "random"), ("D1 misses", "forest-worst")]),
    "tied": ("regression", [("instructions", "random"), ("instructions", "forest-worst")]),
}


# The rules that no trace breaks alone, whose every fault another rule's check sees too
# (method.Planted holds a planted method to each first, and to none alone).
NEVER_ALONE = set()


# The check reads the whole trace, raises Broken at the first step that breaks a
# rule, and returns the number of components the method ends with and what the
# pictures draw of it. fixture names the tests' fixtures that have rules of their own.


def check(n, edges, steps, fixture=None):
    """(components, (the lists, each entry with the edge that appended it, as
    {u: [(v, e)]}, and the searches' steps, [(word, args)] from the first @search on))."""
    a = [[] for _ in range(n + 1)]
    lists = {}
    for e, (u, v) in enumerate(edges, 1):
        for w, x in ((u, v), (v, u)):
            if steps.take("append", R_LISTS) != [e, w, len(a[w]), x]:
                raise Broken(steps.k, R_LISTS, f"edge {e} ({u}, {v}) appends {x} to a[{w}] next")
            a[w].append(x)
            lists.setdefault(w, []).append((x, e))
    for w in range(1, n + 1):
        got = steps.take("list", R_LISTS)
        if got != [w] + a[w]:
            raise Broken(steps.k, R_LISTS, f"a[{w}] should be {a[w]}")
    searching = steps.k
    marked, stack, looked = set(), [], collections.Counter()
    last, expect, searches, deepest = 0, None, 0, 0
    while steps.peek() is not None:
        word = steps.peek()
        if word == "search":
            (s,) = steps.take("search", R_SEARCHES)
            skipped = [w for w in range(last + 1, s) if w not in marked]
            if stack or expect or s <= last or s in marked or skipped or s > n:
                raise Broken(
                    steps.k, R_SEARCHES, f"after the search from {last}, marked {sorted(marked)}"
                )
            last, expect, searches = s, (s, 1), searches + 1
        elif word == "pass":
            (s,) = steps.take("pass", R_SEARCHES)
            skipped = [w for w in range(last + 1, s) if w not in marked]
            if stack or expect or s <= last or s not in marked or skipped or s > n:
                raise Broken(
                    steps.k, R_SEARCHES, f"main passes {s} after {last}, marked {sorted(marked)}"
                )
            last = s
        elif word == "mark":
            u, d = steps.take("mark", R_NEW)
            if (u, d) != expect:
                raise Broken(steps.k, R_NEW, f"expected the mark {expect}")
            marked.add(u)
            stack.append([u, 0])
            expect, deepest = None, max(deepest, d)
        elif word == "look":
            u, i, v, found = steps.take("look", R_IN_ORDER)
            if expect:
                raise Broken(steps.k, R_NEW, f"{expect[0]} found new but not searched")
            if not stack or stack[-1][0] != u:
                raise Broken(
                    steps.k, R_NEW, f"the search at {stack[-1][0] if stack else None} runs"
                )
            if i != stack[-1][1] or not 0 <= i < len(a[u]) or a[u][i] != v:
                raise Broken(steps.k, R_IN_ORDER, f"a[{u}] = {a[u]}, next index {stack[-1][1]}")
            looked[(u, i)] += 1
            if looked[(u, i)] > 1:
                raise Broken(steps.k, R_ONCE, f"a[{u}][{i}] looked at again")
            if found != ("marked" if v in marked else "new"):
                raise Broken(steps.k, R_NEW, f"{v} is {'marked' if v in marked else 'unmarked'}")
            stack[-1][1] += 1
            if found == "new":
                expect = (v, len(stack) + 1)
        elif word == "done":
            (u,) = steps.take("done", R_NEW)
            if expect or not stack or stack[-1][0] != u:
                raise Broken(
                    steps.k, R_NEW, f"the search at {stack[-1][0] if stack else None} runs"
                )
            if stack[-1][1] != len(a[u]):
                raise Broken(
                    steps.k, R_ONCE, f"a[{u}] has {len(a[u])} entries, {stack[-1][1]} looked at"
                )
            stack.pop()
        else:
            steps.take("search", R_SEARCHES)
    # main goes over every vertex, searching from it or passing it
    if stack or expect or last != n or any(w not in marked for w in range(1, n + 1)):
        raise Broken(steps.k + 1, R_SEARCHES, f"the searches end with {sorted(marked)} marked")
    missed = [(u, i) for u in range(1, n + 1) for i in range(len(a[u])) if not looked[(u, i)]]
    if missed:
        raise Broken(steps.k + 1, R_ONCE, f"a[{missed[0][0]}][{missed[0][1]}] never looked at")
    if fixture and fixture.startswith("path-127") and deepest != 127:
        raise Broken(steps.k, R_DEEP, f"{deepest} levels deep")
    return searches, (lists, steps.trace[searching:])


def totals(trace):
    """The unit steps of a trace, counted, as the counted copy counts them: {word:
    number}, the words of COUNTED."""
    return tally(TALLY, trace)


def cost(n, m, joins, got, links=None):
    """The totals the cost rule fixes on an input of n vertices and m edges, joins of
    which join two components: [(formula, word, the total it must be)]."""
    return [
        ("edges = m", "edges", m),
        ("appends = 2m", "appends", 2 * m),
        ("looks = 2m", "looks", 2 * m),
        ("searches = components", "searches", n - joins),
    ]


def steps(c):
    """The unit steps of the counted totals c, what the cost formula counts: its appends and the list entries its searches look at."""
    return c["appends"] + c["looks"]


def readme_cost(rows, each, fmt, per_edge):
    """The README's cost cell, from the counted rows of each family as m doubles."""
    dfs = rows["random"] + rows["forest-worst"]
    if not dfs:
        return None
    return (
        f"counted: {each(dfs, lambda r: r['appends'] / r['m'])} appends and "
        f"{each(dfs, lambda r: r['looks'] / r['m'])} looks per edge, at every m from "
        f"{dfs[0]['m']} to {dfs[-1]['m']} on both inputs"
    )


def count_words(family, series, group, said):
    """What this method's counts of one series say, in sentences written from them
    with said (bench/cost_words.py's Said): the formula they follow, and where their
    growth departs from it. group: the series' rows, smallest first."""
    fmt, ratios_text, linear_from, per_edge, NEAR = said[:5]
    first, last, span, x2, size = said[5:]
    out = []
    out.append(
        "Steps = appends + looks = 4m: one append per endpoint, and every list entry "
        "looked at once; the searches, one per component, add none."
    )
    growth = "steps(2m)/steps(m)" if series == "m" else "steps(2n)/steps(n)"
    out.append(f"As {size} doubles, {span}; {growth} is {ratios_text(x2)}.")
    return out
