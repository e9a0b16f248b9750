"""comp_forest's rules: the steps of its traced copy, the totals of its counted copy
and its cost, from the input alone. Loaded by tools/methods.py."""

from base.reader import R_ORDER, Broken, tally


# The words of the counted copy's line, in order (counted_forest.hpp), and how each
# is counted from the traced copy's steps (base/reader.py's tally).
TALLY = {
    "edges": {"step": "edge"},
    "joins": {"step": "roots", "differ": [0, 1]},
    "links": {"step": "walk", "nonzero": 2},
    "looks": {"step": "walk"},
}
COUNTED = list(TALLY)
# What each counted word counts, for a reader who does not know the method (the page).
MEANS = {
    "edges": "edges read so far",
    "joins": "edges whose two roots differed, each hanging one tree below another",
    "links": "parent links the walks followed up towards a root",
    "looks": "tests of a parent link p[w] by the walks: one per link followed and one at each root",
}
# The method's idea in a few sentences, for a reader who does not know it (the page).
IDEA = (
    "The vertices form a forest: each has a parent link p[v], and a vertex with none (0) is "
    "a root, so each tree is one component so far. An edge walks up from both endpoints to "
    "their roots; if the roots differ, the second root is hung below the first, joining the "
    "two trees. At the end the program counts the roots. Nothing keeps the trees short, so a "
    "walk can take n - 1 steps."
)

# What each step says, for a reader who does not know the method: the page's caption
# at the step and, for the edge's end, the committed picture's words for the edge.
# Each is filled in by name ({e} the edge, {u} {v} its ends, {from} the end a walk
# started at, {w} where it is, {pw} its parent, {ru} {rv} the roots reached),
# str.format here and the page's say() there.
WORDS = {
    "start": "At the start every vertex is a root with no parent (p[i] = 0): each vertex is "
    "a tree, a component, of its own.",
    "edge": "Edge {e} joins {u} and {v}: to find their components the program walks from "
    "each up the parent links to its tree's root.",
    "loop": "Edge {e} is a loop at {u}: the program still walks from {u} up to its tree's "
    "root, once for each end.",
    "up": "The walk from {from} is at {w}, whose parent is {pw}: it goes up one link.",
    "root": "The walk from {from} is at {w}, which has no parent: {w} is the root of the tree "
    "of {from}.",
    "differ": "The roots {ru} and {rv} differ, so {u} and {v} are in two trees: root {rv} is "
    "hung below {ru}, joining them.",
    "same": "Both walks reached root {ru}: {u} and {v} are in one tree already, so nothing "
    "changes.",
    "link": "p[{rv}] = {ru}: root {rv} now hangs below {ru}, and its tree is part of {ru}'s.",
    "count-root": "The count: vertex {i} has no parent, so it is a root: cnt becomes {cnt}.",
    "count-child": "The count: vertex {i} has parent {pi}, so it is no root: cnt stays {cnt}.",
    "joined": "roots {ru} and {rv} differ: {rv} now hangs below {ru}",
    "unchanged": "both reached root {ru}: nothing changed",
}

# What the page's prediction mode asks before each decision the method makes, the
# choices it offers and what the run did, filled in as WORDS are: at each edge, the
# root each walk reaches, then whether the two roots differ, so that the edge joins.
QUESTIONS = {
    "walk": "Edge {e}: the walk from {from} goes up the parent links. Which root does it "
    "reach? Click the vertex, or a root below.",
    "root": "root {r}",
    "reached": "the walk from {from} reached root {r}",
    "join": "The walks reached roots {ru} and {rv}: does edge {e} join two trees?",
    "joins": "it joins: the roots differ",
    "stays": "no join: one root",
    "joined": "roots {ru} and {rv} differ: edge {e} joins two trees",
    "same": "both walks reached root {ru}: edge {e} joins nothing new",
}

# The statement each step that changes the links or the count stands for, as the source writes
# it, and the first step's (comp_<method>.Method holds each step's line to it).
STATEMENTS = {"link": "p[v] = u;", "count": "if (p[i] == 0)"}
START = "std::memset(p, 0, sizeof p);"

# The rules of the method, as the failure messages name them.
R_START_ROOTS = "every vertex starts as a root"
R_WALK = "a walk goes up from its endpoint one link at a time, as the links stand, to a root"
R_NO_CHANGE = "no walk changes a link"
R_LINK = "only the second root gets a parent, and it is the first root"
R_SAME_ROOT = "an edge whose roots are the same changes nothing"
R_COUNT = "the end looks at every vertex in order, with the link it has, for the roots"
R_CHAIN = "the chain (2, 1), (3, 2), (4, 3), then (1, 1), walks 3 links twice and changes nothing"

# The cost of the method, in its unit steps, from the input alone.
COST = (
    "cost: the walks follow the links the input's shape gives, and each walk tests one link "
    "more than it follows, at its root"
)

# Its planted methods (plant_forest_<name> in variants.cmake): the rule of its steps
# each must break, and the cost rule it must fail where it costs otherwise (else None).
PLANTED = {
    "reversed": (R_LINK, COST),
    "halving": (R_NO_CHANGE, COST),
    "skipping": (R_WALK, COST),
}

# The benchmark's plants of it (plant_bench_forest_<name> in variants.cmake): the check
# of bench/run.py that must fail each, "gate" or "regression", and the verdicts it
# must miss there, each (figure, input family): the inputs it is made to fail on. It
# may miss others besides.
BENCH_PLANTED = {
    "loops": ("gate", [("memory", "forest-worst")]),
}


# The rules that no trace breaks alone, whose every fault another rule's check sees too
# (method.Planted holds a planted method to each first, and to none alone): a link a walk
# changes is not a root's, so the parents after the edge differ from its one new link,
# which R_LINK's or R_SAME_ROOT's check sees; R_NO_CHANGE's names the fault.
NEVER_ALONE = {R_NO_CHANGE}


# The check reads the whole trace, raises Broken at the first step that breaks a
# rule, and returns the number of components the method ends with and what the
# pictures draw of it. fixture names the tests' fixtures that have rules of their own.


def check(n, edges, steps, fixture=None):
    """(components, [(u, v, walk from u, walk from v, links the edge set, parents
    after)]): a walk is the vertices it passed, root last; parents[i] = the parent of
    i, index 0 unused."""
    p = [0] + steps.take("parents", R_START_ROOTS)
    if p[1:] != [0] * n:
        raise Broken(steps.k, R_START_ROOTS, f"parents {p[1:]}")
    record = []
    for e, (u, v) in enumerate(edges, 1):
        if steps.take("edge", R_ORDER) != [e, u, v]:
            raise Broken(steps.k, R_ORDER, f"edge {e} of the input is ({u}, {v})")
        walks = {1: [], 2: []}
        first = steps.k + 1
        while steps.peek() == "walk":
            end, w, pw = steps.take("walk", R_WALK)
            if end not in walks:
                raise Broken(steps.k, R_WALK, f"a walk from endpoint {end}")
            walks[end].append((steps.k, w, pw))
        roots = steps.take("roots", R_WALK)
        # a link is made, at its assignment, exactly when the roots differ: the second
        # root below the first
        linked = steps.take("link", R_LINK) if steps.peek() == "link" else None
        if (linked is not None) != (roots[0] != roots[1]) or linked not in (None, roots[::-1]):
            rule = R_LINK if roots[0] != roots[1] else R_SAME_ROOT
            raise Broken(steps.k, rule, f"roots {roots[0]} and {roots[1]}: link {linked}")
        after = [0] + steps.take("parents", R_ORDER)
        # A link that was there and is not the same after the edge: a walk changed it.
        for i in range(1, n + 1):
            if p[i] != 0 and after[i] != p[i]:
                raise Broken(steps.k, R_NO_CHANGE, f"p[{i}] was {p[i]}, is {after[i]}")
        for end, start in ((1, u), (2, v)):
            w, ends = start, None
            for k, at, pw in walks[end]:
                if ends is not None or at != w or pw != p[w]:
                    raise Broken(
                        k, R_WALK, f"the walk from {start} is at {w}, whose parent is {p[w]}"
                    )
                if pw == 0:
                    ends = w
                w = pw
            if ends is None:
                raise Broken(first, R_WALK, f"the walk from {start} never reached a root")
            if roots[end - 1] != ends:
                raise Broken(steps.k - 1, R_WALK, f"the walk from {start} ended at {ends}")
        ru, rv = roots
        want = p[:]
        if ru != rv:
            want[rv] = ru
        if after != want:
            i = next(i for i in range(1, n + 1) if after[i] != want[i])
            rule = R_LINK if ru != rv else R_SAME_ROOT
            raise Broken(steps.k, rule, f"roots {ru} and {rv}: p[{i}] became {after[i]}")
        if fixture == "chain-then-loop" and e == 4:
            links = [len(walks[end]) - 1 for end in (1, 2)]
            if links != [3, 3] or after != p:
                raise Broken(steps.k, R_CHAIN, f"links walked {links}, parents {after[1:]}")
        links = {(i, after[i]) for i in range(1, n + 1) if after[i] != p[i]}
        path = {end: [w for _, w, _ in walks[end]] for end in walks}
        record.append((u, v, path[1], path[2], links, after))
        p = after
    # the count: each vertex in order, with its link as the edges left it
    for i in range(1, n + 1):
        if steps.take("count", R_COUNT) != [i, p[i]]:
            raise Broken(steps.k, R_COUNT, f"vertex {i}, whose parent is {p[i]}")
    steps.end(R_ORDER)
    return sum(1 for i in range(1, n + 1) if p[i] == 0), record


def totals(trace):
    """The unit steps of a trace, counted, as the counted copy counts them: {word:
    number}, the words of COUNTED."""
    return tally(TALLY, trace)


def cost(n, m, joins, got, links=None):
    """The totals the cost rule fixes on an input of n vertices and m edges, joins of
    which join two components: [(formula, word, the total it must be)]. got: the
    totals counted, for a formula that ties one total to another. links: (formula,
    number), the parent links the walks must follow where the input's shape says."""
    out = [("edges = m", "edges", m), ("joins = n - components", "joins", joins)]
    if links is not None:
        out.append((links[0], "links", links[1]))
    return out + [("looks = links + 2m", "looks", got["links"] + 2 * m)]


def shaped(family, n, m):
    """The links that a benchmark family's shape fixes, (formula, number), for cost's
    links, or None: on forest-worst the chain's n - 1 edges each join two roots, and
    every loop after them walks the chain's n - 1 links twice."""
    if family == "forest-worst" and m >= n - 1:
        return ("links = 2(n - 1)(m - n + 1)", 2 * (n - 1) * (m - n + 1))
    return None


def steps(c):
    """The unit steps of the counted totals c, what the cost formula counts: its tests of p[w], one for each link its walks follow and one at each root."""
    return c["looks"]


def readme_cost(rows, each, fmt, per_edge):
    """The README's cost cell, from the counted rows of each family as m doubles."""
    worst, rand = rows["forest-worst"], rows["random"]
    if not (worst and rand):
        return None
    big = worst[-1]
    return (
        f"counted: {fmt(per_edge(big), 1)} parent tests per edge on forest-worst at "
        f"m = {big['m']} ({fmt(big['links'] / big['m'], 1)} links, "
        f"{fmt((big['looks'] - big['links']) / big['m'], 0)} roots), "
        f"{fmt(per_edge(rand[-1]), 1)} on random edges"
    )


def count_words(family, series, group, said):
    """What this method's counts of one series say, in sentences written from them
    with said (bench/cost_words.py's Said): the formula they follow, and where their
    growth departs from it. group: the series' rows, smallest first."""
    fmt, ratios_text, linear_from, per_edge, NEAR = said[:5]
    first, last, span, x2, size = said[5:]
    out = []
    if family == "forest-worst":
        out.append(
            "Steps = links + 2m, and links = 2(n - 1)(m - n + 1): the chain's n - 1 edges "
            "walk no link, and every loop after them walks the whole chain twice."
        )
    else:
        lk = [r["links"] / r["m"] for r in group]
        worst = max(r["links"] / (2 * (r["n"] - 1) * r["m"]) for r in group)
        out.append(
            "Steps = links + 2m; on random edges no formula gives the links, the trees' "
            f"depths do: {ratios_text(lk)} links an edge, at most {worst:.0%} of the "
            "worst case's 2(n - 1)."
        )
    spread_ = [per_edge(r) for r in group]
    if series == "m" and (family == "forest-worst" or max(spread_) > 1.5 * min(spread_)):
        linear = linear_from(group)
        out.append(
            f"As m doubles, {span}, and steps(2m)/steps(m) goes {ratios_text(x2)}"
            + (f": linear in m from m = {linear} on." if linear else ".")
        )
    elif series == "m":
        # each m is a draw of its own: the ratios scatter with the trees each draws,
        # and steps per edge that stay within a band are steps that grow as m
        mean = (last["steps"] / first["steps"]) ** (1 / (len(group) - 1))
        out.append(
            f"As m doubles, steps per edge stay within {ratios_text(spread_)}"
            f" (each m is a draw of its own, its trees set by its first edges), and "
            f"steps(2m)/steps(m) goes {ratios_text(x2)}, {fmt(mean)} a doubling from "
            f"m = {first['m']} to {last['m']}"
            + (": linear in m, at a rate set by the trees." if abs(mean - 2) <= 2 * NEAR else ".")
        )
    else:
        out.append(
            f"As n doubles at m = {first['m']}, {span}: steps(2n)/steps(n) "
            f"{ratios_text(x2)}"
            + (
                ", the n of O(n m)."
                if family == "forest-worst"
                else ", as the trees deepen with n."
            )
        )
    return out
