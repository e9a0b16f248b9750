"""The one reader of the traced and counted copies (trace/, made at build time from
each program's own source): it parses what they write on standard error, and it
holds the rules of each method, step by step and in cost. tests/test_method.py
checks the programs with it; tools/draw_methods.py draws only from a trace that
passed it.

    trace, other = steps.parse(stderr)          # [(word, [numbers or words])], [lines]
    n, edges = steps.read(data)                 # the graph the programs read
    record = steps.check("comp_forest", n, edges, trace)   # raises steps.Broken
    steps.cost_failure("comp_forest", n, edges, steps.totals("comp_forest", trace))

The trace, one step a line, numbers separated by blanks (trace/traced_*.hpp):
  comp_relabel  @labels c[1] .. c[n]    after the labels are set, and after each edge
                @edge e u v x y         edge e read, and the labels it compares
                @scan i                 slot i looked at by a scan, before it is rewritten
  comp_forest   @parents p[1] .. p[n]   before the first edge, and after each edge
                @edge e u v             edge e read
                @walk k w p[w]          the walk from the k-th endpoint (1 or 2) is at w;
                                        p[w] = 0: w is its root
                @roots u v              the two roots the walks reached
  comp_dfs      @append e u k w         edge e appended w to a[u], at index k
                @list u a[u][0] ..      each list after init
                @search u               main starts a search at u
                @mark u d               u is marked, d searches deep (1 at the start)
                @look u i v new|marked  the search at u looks at a[u][i] = v
                @done u                 the search at u returns
The counted copies (trace/counted_*.hpp) write one line at exit instead, the totals
of the same steps:
  comp_relabel  @count edges E joins J slots S reads R
  comp_forest   @count edges E joins J links L looks K
  comp_dfs      @count edges E appends A looks K searches S
"""

import collections
import re

PROGRAMS = ["comp_relabel", "comp_forest", "comp_dfs"]

# The words of each counted copy's line, in order.
COUNTED = {
    "comp_relabel": ["edges", "joins", "slots", "reads"],
    "comp_forest": ["edges", "joins", "links", "looks"],
    "comp_dfs": ["edges", "appends", "looks", "searches"],
}


def parse(stderr):
    """The steps of a trace, [(word, [numbers or words])], and the other lines of
    stderr (a diagnostic), from the text a traced or counted copy wrote."""
    trace, other = [], []
    for line in stderr.replace("\r\n", "\n").splitlines():
        if line.startswith("@"):
            word, *rest = line[1:].split()
            trace.append((word, [int(x) if x.lstrip("-").isdigit() else x for x in rest]))
        else:
            other.append(line)
    return trace, other


def read(data):
    """n and the edges that the programs read from data, which they accepted: each
    number as the C++ stream reads it, its leading digits; nothing after the m-th pair."""
    text = data.decode() if isinstance(data, bytes) else data
    numbers, at = [], 0
    number = re.compile(r"\s*([+-]?\d+)")

    def take():
        nonlocal at
        match = number.match(text, at)
        at = match.end()
        return int(match.group(1))

    n, m = take(), take()
    for _ in range(2 * max(m, 0)):
        numbers.append(take())
    return n, list(zip(numbers[0::2], numbers[1::2]))


class Broken(Exception):
    """A step of the trace that breaks a rule of the method."""

    def __init__(self, step, rule, detail):
        super().__init__(step, rule, detail)
        self.step, self.rule, self.detail = step, rule, detail


class Steps:
    """The trace, read step by step; step numbers count from 1."""

    def __init__(self, trace):
        self.trace, self.k = trace, 0

    def peek(self):
        return self.trace[self.k][0] if self.k < len(self.trace) else None

    def take(self, word, rule):
        if self.peek() != word:
            got = " ".join(map(str, self.trace[self.k][1])) if self.peek() else ""
            raise Broken(self.k + 1, rule, f"expected @{word}, got @{self.peek() or 'end'} {got}")
        self.k += 1
        return self.trace[self.k - 1][1]

    def line(self, k):
        if not 1 <= k <= len(self.trace):
            return "end of trace"
        word, args = self.trace[k - 1]
        return "@" + " ".join([word] + list(map(str, args)))

    def end(self, rule):
        if self.peek() is not None:
            raise Broken(self.k + 1, rule, "more steps after the last")


# The rules of each method, as the failure messages name them.
R_ORDER = "the edges are taken one by one, in input order"
R_START_LABELS = "every vertex starts with its own number as label"
R_XY = "x and y are the labels of u and v before the edge"
R_SCAN = "an edge whose labels differ scans all of 1..n, in order"
R_REWRITE = "the scan rewrites exactly the slots labelled y, to x"
R_NO_SCAN = "any other edge scans nothing and changes nothing"
R_EXAMPLE_3 = "(3, 4), (1, 2), (4, 1) ends with every label 3"
R_COUNT = "the answer is the number of components the method ends with, minus one"

R_START_ROOTS = "every vertex starts as a root"
R_WALK = "a walk goes up from its endpoint one link at a time, as the links stand, to a root"
R_NO_CHANGE = "no walk changes a link"
R_LINK = "only the second root gets a parent, and it is the first root"
R_SAME_ROOT = "an edge whose roots are the same changes nothing"
R_CHAIN = "the chain (2, 1), (3, 2), (4, 3), then (1, 1), walks 3 links twice and changes nothing"

R_LISTS = "the lists hold every edge twice, in input order, and a loop twice in its own list"
R_SEARCHES = "the searches start in ascending order at unmarked vertices"
R_IN_ORDER = "a search looks at its vertex's list entry by entry, from the first"
R_ONCE = "every list entry is looked at exactly once over all searches"
R_NEW = "an entry is new exactly when its vertex is unmarked, and a new vertex is searched at once, one level deeper"
R_DEEP = "a path of 127 vertices is searched 127 levels deep"

# The cost of each method, in its unit steps, from the input alone.
R_COST_RELABEL = (
    "cost: the scans look at n slots for each edge that joins two components and at none "
    "for any other edge, and every edge reads two labels"
)
R_COST_FOREST = (
    "cost: the walks follow the links the input's shape gives, and each walk tests one link "
    "more than it follows, at its root"
)
R_COST_DFS = "cost: the lists get 2m appends, and the searches look at each entry exactly once"
R_COUNTED = "the counted copy's totals are the traced copy's steps, counted"


# Each check reads the whole trace, raises Broken at the first step that breaks a
# rule, and returns the number of components the method ends with and what the
# pictures draw of it. fixture names the tests' fixtures that have rules of their own.


def check_relabel(n, edges, steps, fixture=None):
    """(components, (the labels at the start, [(e, u, v, x, y, slots scanned, labels
    after, slots rewritten)]))."""
    c = [0] + steps.take("labels", R_START_LABELS)
    if c[1:] != list(range(1, n + 1)):
        raise Broken(steps.k, R_START_LABELS, f"labels {c[1:]}")
    start, record = c[1:], []
    for e, (u, v) in enumerate(edges, 1):
        got = steps.take("edge", R_ORDER)
        if got[:3] != [e, u, v]:
            raise Broken(steps.k, R_ORDER, f"edge {e} of the input is ({u}, {v})")
        x, y = got[3:]
        if (x, y) != (c[u], c[v]):
            raise Broken(steps.k, R_XY, f"c[{u}] = {c[u]}, c[{v}] = {c[v]}")
        scanned = []
        while steps.peek() == "scan":
            scanned.append(steps.take("scan", R_SCAN)[0])
            if x != y and scanned != list(range(1, len(scanned) + 1)):
                raise Broken(steps.k, R_SCAN, f"slots scanned so far: {scanned}")
            if x == y:
                raise Broken(steps.k, R_NO_SCAN, f"x = y = {x}, and slot {scanned[-1]} scanned")
        if x != y and scanned != list(range(1, n + 1)):
            raise Broken(steps.k, R_SCAN, f"slots scanned: {scanned}")
        after = [0] + steps.take("labels", R_ORDER)
        if x != y:
            want = [x if label == y else label for label in c]
            if after != want:
                bad = [i for i in range(1, n + 1) if after[i] != want[i]]
                raise Broken(
                    steps.k,
                    R_REWRITE,
                    f"x = {x}, y = {y}: slot {bad[0]} was {c[bad[0]]}, is " f"{after[bad[0]]}",
                )
        elif after != c:
            raise Broken(steps.k, R_NO_SCAN, f"labels {c[1:]} became {after[1:]}")
        rewritten = {i for i in range(1, n + 1) if after[i] != c[i]}
        record.append((e, u, v, x, y, len(scanned), after[1:], rewritten))
        c = after
    steps.end(R_ORDER)
    if fixture == "relabel-order" and c[1:] != [3] * n:
        raise Broken(steps.k, R_EXAMPLE_3, f"labels {c[1:]}")
    return len(set(c[1:])), (start, record)


def check_forest(n, edges, steps, fixture=None):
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
    steps.end(R_ORDER)
    return sum(1 for i in range(1, n + 1) if p[i] == 0), record


def check_dfs(n, edges, steps, fixture=None):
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
    if stack or expect or any(w not in marked for w in range(1, n + 1)):
        raise Broken(steps.k + 1, R_SEARCHES, f"the searches end with {sorted(marked)} marked")
    missed = [(u, i) for u in range(1, n + 1) for i in range(len(a[u])) if not looked[(u, i)]]
    if missed:
        raise Broken(steps.k + 1, R_ONCE, f"a[{missed[0][0]}][{missed[0][1]}] never looked at")
    if fixture and fixture.startswith("path-127") and deepest != 127:
        raise Broken(steps.k, R_DEEP, f"{deepest} levels deep")
    return searches, (lists, steps.trace[searching:])


CHECKS = {"comp_relabel": check_relabel, "comp_forest": check_forest, "comp_dfs": check_dfs}


def check(program, n, edges, trace, fixture=None):
    """The trace of program's traced copy on the graph n, edges, checked against the
    rules of its method: (components, what the pictures draw). Raises Broken, whose
    step is a step number of the trace; describe() words it."""
    return CHECKS[program](n, edges, Steps(trace), fixture)


def describe(trace, broken):
    """One line for a Broken: the step, its line, the rule and what broke it."""
    return f"step {broken.step} ({Steps(trace).line(broken.step)}): {broken.rule}: {broken.detail}"


# Cost: the totals of the unit steps, counted from a trace, and the rule of each
# method for them, from the input alone.


def totals(program, trace):
    """The unit steps of a trace, counted, as the counted copy of program counts them:
    {word: number}, the words of COUNTED[program]."""
    words = collections.Counter(word for word, _ in trace)
    if program == "comp_relabel":
        joins = sum(1 for word, args in trace if word == "edge" and args[3] != args[4])
        return {
            "edges": words["edge"],
            "joins": joins,
            "slots": words["scan"],
            "reads": 2 * words["edge"],
        }
    if program == "comp_forest":
        return {
            "edges": words["edge"],
            "joins": sum(1 for word, args in trace if word == "roots" and args[0] != args[1]),
            "links": sum(1 for word, args in trace if word == "walk" and args[2] != 0),
            "looks": words["walk"],
        }
    appended = [args[0] for word, args in trace if word == "append"]
    return {
        "edges": max(appended, default=0),
        "appends": words["append"],
        "looks": words["look"],
        "searches": words["search"],
    }


def counted(program, trace):
    """The totals of a counted copy's one @count line, {word: number}; None when its
    trace is not exactly that line, with the words of COUNTED[program] in order."""
    if len(trace) != 1 or trace[0][0] != "count":
        return None
    args = trace[0][1]
    names, values = args[0::2], args[1::2]
    if names != COUNTED[program] or not all(isinstance(x, int) for x in values):
        return None
    return dict(zip(names, values))


def joining(n, edges):
    """How many of the edges join two components, by a union-find of its own."""
    parent = list(range(n + 1))

    def root(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    joins = 0
    for u, v in edges:
        ru, rv = root(u), root(v)
        if ru != rv:
            parent[rv] = ru
            joins += 1
    return joins


def cost_failure(program, n, edges, got, links=None):
    """None when the totals got keep the cost rule of program's method on the graph
    n, edges; else a line naming the rule and the totals that break it. links: the
    parent links comp_forest's walks must follow on this input, where its shape says."""
    m, joins = len(edges), joining(n, edges)
    if program == "comp_relabel":
        rule = R_COST_RELABEL
        want = {"edges": m, "joins": joins, "slots": n * joins, "reads": 2 * m}
    elif program == "comp_forest":
        rule = R_COST_FOREST
        want = {"edges": m, "joins": joins, "links": got["links"], "looks": got["links"] + 2 * m}
        if links is not None:
            want["links"] = links
    else:
        rule = R_COST_DFS
        want = {"edges": m, "appends": 2 * m, "looks": 2 * m, "searches": n - joins}
    wrong = [f"{word} {got[word]}, not {want[word]}" for word in want if got[word] != want[word]]
    if not wrong:
        return None
    return f"{rule}: n = {n}, m = {m}, {joins} joining: " + ", ".join(wrong)
