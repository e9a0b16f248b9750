"""comp_relabel's rules: the steps of its traced copy, the totals of its counted copy
and its cost, from the input alone. Loaded by tools/methods.py."""

from base.reader import R_ORDER, Broken, tally


# The words of the counted copy's line, in order (counted_relabel.hpp), and how each
# is counted from the traced copy's steps (base/reader.py's tally).
TALLY = {
    "edges": {"step": "edge"},
    "joins": {"step": "edge", "differ": [3, 4]},
    "slots": {"step": "scan"},
    "reads": {"step": "edge", "times": 2},
}
COUNTED = list(TALLY)
# What each counted word counts, for a reader who does not know the method (the page).
MEANS = {
    "edges": "edges read so far",
    "joins": "edges whose two labels differed, each joining two components into one",
    "slots": "label slots looked at by the scans, n for every join",
    "reads": "labels read to compare an edge's endpoints, two an edge",
}
# The method's idea in a few sentences, for a reader who does not know it (the page).
IDEA = (
    "Every vertex carries a label, at first its own number: vertices with the same label "
    "are, so far, in one component. An edge whose endpoints carry different labels joins "
    "two components, so a scan of all n vertices gives every vertex of the second label the "
    "first. At the end the program counts the distinct labels."
)

# What each step says, for a reader who does not know the method: the page's caption
# at the step and, for the edge's end, the committed picture's words for the edge.
# Each is filled in by name ({e} the edge, {u} {v} its ends, {x} {y} their labels, {i}
# a slot, {label} its label, {count} the slots rewritten), str.format here and the
# page's say() there.
WORDS = {
    "start": "At the start every vertex has its own number as label: each vertex is a "
    "component of its own.",
    "differ": "Edge {e} joins {u} and {v}, whose labels differ ({x} and {y}): two components "
    "meet, so the program scans all the slots and gives label {x} to each one labelled {y}.",
    "same": "Edge {e} joins {u} and {v}, both labelled {x}: they are in one component already, "
    "so nothing changes.",
    "loop": "Edge {e} joins {u} to itself: a loop joins nothing, so nothing changes.",
    "becomes": "Slot {i}: vertex {i} is labelled {y}, in the second component, so it is "
    "rewritten.",
    "rewrite": "c[{i}] = {x}: vertex {i} now carries label {x}, the label of {u}'s component.",
    "keeps": "Slot {i}: vertex {i} is labelled {label}, not {y}: it keeps its label.",
    "count": "The count: slot {i} carries label {label}, not seen before, so cnt becomes " "{cnt}.",
    "counted": "The count: slot {i} carries label {label}, counted already: cnt stays {cnt}.",
    "joined": "label {y} became {x} ({count} rewritten): one component fewer",
    "unchanged": "same label {x}: nothing changed",
    "looped": "a loop: nothing changed",
}

# What the page's prediction mode asks before each decision the method makes, the
# choices it offers and what the run did, filled in as WORDS are: at each slot a scan
# reaches, whether it is rewritten.
QUESTIONS = {
    "slot": "The scan of edge {e} reaches slot {i}, labelled {label}: is it rewritten to {x}, "
    "or kept?",
    "rewritten": "rewritten",
    "kept": "kept",
    "was-rewritten": "slot {i} was labelled {y}, so it was rewritten to {x}",
    "was-kept": "slot {i} was labelled {label}, not {y}, so it kept its label",
}

# The statement each step that changes the labels or the count stands for, as the source writes
# it, and the first step's (comp_<method>.Method holds each step's line to it).
STATEMENTS = {"rewrite": "c[i] = x;", "count": "if (++s[c[i]] == 1)"}
START = "c[i] = i;"

# The rules of the method, as the failure messages name them.
R_START_LABELS = "every vertex starts with its own number as label"
R_XY = "x and y are the labels of u and v before the edge"
R_SCAN = "an edge whose labels differ scans all of 1..n, in order"
R_REWRITE = "the scan rewrites exactly the slots labelled y, to x"
R_NO_SCAN = "any other edge scans nothing and changes nothing"
R_COUNT = "the end counts the slots in order, each label the first time it is seen"
R_EXAMPLE_3 = "(3, 4), (1, 2), (4, 1) ends with every label 3"

# The cost of the method, in its unit steps, from the input alone.
COST = (
    "cost: the scans look at n slots for each edge that joins two components and at none "
    "for any other edge, and every edge reads two labels"
)

# Its planted methods (plant_relabel_<name> in variants.cmake): the rule of its steps
# each must break, and the cost rule it must fail where it costs otherwise (else None).
PLANTED = {
    "swapped": (R_REWRITE, None),
    "descending": (R_SCAN, None),
    "rescanning": (R_NO_SCAN, COST),
    "stopping": (R_SCAN, COST),
}

# The benchmark's plants of it (plant_bench_relabel_<name> in variants.cmake): the check
# of bench/run.py that must fail each, "gate" or "regression", and the verdicts it
# must miss there, each (figure, input family): the inputs it is made to fail on. It
# may miss others besides.
BENCH_PLANTED = {
    "rescan": ("gate", [("instructions", "random"), ("instructions", "forest-worst")]),
}


# The rules that no trace breaks alone, whose every fault another rule's check sees too
# (method.Planted holds a planted method to each first, and to none alone).
NEVER_ALONE = set()


# The check reads the whole trace, raises Broken at the first step that breaks a
# rule, and returns the number of components the method ends with and what the
# pictures draw of it. fixture names the tests' fixtures that have rules of their own.


def check(n, edges, steps, fixture=None):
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
            # the slot just scanned is rewritten, at its assignment, if it is labelled y
            i = scanned[-1]
            rewritten = steps.peek() == "rewrite"
            if rewritten and steps.take("rewrite", R_REWRITE) != [i]:
                raise Broken(steps.k, R_REWRITE, f"slot {i} scanned, another rewritten")
            if rewritten != (1 <= i <= n and c[i] == y):
                said = "rewritten" if rewritten else "not rewritten"
                raise Broken(steps.k, R_REWRITE, f"x = {x}, y = {y}: slot {i} {said}")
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
    # the count: each slot in order, its label counted the first time it is seen
    seen = set()
    for i in range(1, n + 1):
        got = steps.take("count", R_COUNT)
        if got != [i, c[i], int(c[i] not in seen)]:
            raise Broken(
                steps.k, R_COUNT, f"slot {i}, labelled {c[i]}, after labels {sorted(seen)}"
            )
        seen.add(c[i])
    steps.end(R_ORDER)
    if fixture == "relabel-order" and c[1:] != [3] * n:
        raise Broken(steps.k, R_EXAMPLE_3, f"labels {c[1:]}")
    return len(set(c[1:])), (start, record)


def totals(trace):
    """The unit steps of a trace, counted, as the counted copy counts them: {word:
    number}, the words of COUNTED."""
    return tally(TALLY, trace)


def cost(n, m, joins, got, links=None):
    """The totals the cost rule fixes on an input of n vertices and m edges, joins of
    which join two components: [(formula, word, the total it must be)]. got: the
    totals counted, for a formula that ties one total to another."""
    return [
        ("edges = m", "edges", m),
        ("joins = n - components", "joins", joins),
        ("slots = n x joins", "slots", n * got["joins"]),
        ("reads = 2m", "reads", 2 * m),
    ]


def steps(c):
    """The unit steps of the counted totals c, what the cost formula counts: the slots its scans look at and its two table reads an edge."""
    return c["slots"] + c["reads"]


def readme_cost(rows, each, fmt, per_edge):
    """The README's cost cell, from the counted rows of each family as m doubles."""
    rel = rows["random"]
    joined = [r for r in rel if r["joins"]]
    if not joined:
        return None
    big = rel[-1]
    return (
        f"counted: {each(joined, lambda r: r['slots'] / r['joins'])} slots per joining edge, "
        f"{each(rel, lambda r: r['reads'] / r['m'])} reads per edge; on random edges "
        f"{each(rel, lambda r: r['joins'])} joins, all by edge "
        f"{max(r['last_join'] for r in rel)}, and {fmt(per_edge(big))} steps per edge at "
        f"m = {big['m']}"
    )


def count_words(family, series, group, said):
    """What this method's counts of one series say, in sentences written from them
    with said (bench/cost_words.py's Said): the formula they follow, and where their
    growth departs from it. group: the series' rows, smallest first."""
    fmt, ratios_text, linear_from, per_edge, NEAR = said[:5]
    first, last, span, x2, size = said[5:]
    out = []
    joins = sorted({r["joins"] for r in group})
    scans = f"{joins[0]}" if len(joins) == 1 else f"{joins[0]} to {joins[-1]}"
    out.append(
        f"Steps = n x joins + 2m: {scans} joins, at most n - 1, each a scan of n slots, "
        "and every edge 2 reads."
    )
    if series == "m":
        lasts = sorted({r["last_join"] for r in group})
        by = f"edge {lasts[-1]}" if len(lasts) == 1 else f"edges {lasts[0]} to {lasts[-1]}"
        linear = linear_from(group)
        out.append(
            f"Each input's last join is at {by} (by the input's own union-find), "
            f"so the n x joins = {first['slots']} slots are paid once and the rest is reads: "
            f"{span}, toward 2, and steps(2m)/steps(m) goes {ratios_text(x2)}"
            + (
                f", 2 within {NEAR:.0%} only from m = {linear} on: the O(n^2 + m) bound's n^2 "
                "is paid at the start, not spread over the edges."
                if linear
                else ", never within 1 % of 2 here: the scans outweigh the reads."
            )
        )
    else:
        slots = [b["slots"] / a["slots"] for a, b in zip(group, group[1:]) if a["slots"]]
        share = 100 * last["slots"] / last["steps"]
        out.append(
            f"As n doubles at m = {first['m']}, the slots grow {ratios_text(slots)} times "
            f"a doubling, as n(n - 1), and the steps {ratios_text(x2)} times: at n = {last['n']} the "
            f"scans are {share:.2f} % of the steps, the rest reads."
        )
    return out
