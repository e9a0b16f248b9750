"""What comp_forest's panel of the page must show at a step, from the trace alone
(web/screen.py puts it in the panel; the page's Browser test holds the page to it):
the forest of parent links, the caption and edge line, the graph's marks.

Below the graph the forest is drawn link by link, child to parent: a link the walks
of the edge being handled followed dashed blue, the link it made bold vermilion, the
others ink; each vertex a circle, a root shaded with a thick ring, and ringed blue
where a walk or the count is, or where the walks ended (the edge's roots).
"""

from base.screen import element, last

# The legend's colours: ink, the walk's blue, the new link's vermilion, a root's shade.
INK, BLUE, VERMILION, SHADE = "#222", "#0072b2", "#d55e00", "#cfe3f1"
LINKS = {
    "ink": dict(stroke=INK, stroke_width="1.2"),
    "walk": dict(stroke=BLUE, stroke_width="2.2", stroke_dasharray="5,3"),
    "new": dict(stroke=VERMILION, stroke_width="3"),
}


# Captions of the panel written out by hand, {input: [caption, in order]}, among the
# ones it shows (web.Browser holds the page to them): a loop still walked, and the
# count at the end, vertex by vertex, with cnt so far.
SAID = {
    "3 2\n1 2\n3 3\n": [
        "Edge 2 is a loop at 3: the program still walks from 3 up to its tree's root, "
        "once for each end.",
        "The count: vertex 1 has no parent, so it is a root: cnt becomes 1.",
        "The count: vertex 2 has parent 1, so it is no root: cnt stays 1.",
        "The count: vertex 3 has no parent, so it is a root: cnt becomes 2.",
    ]
}


def draw(trace, k, refused, words, n, prepared):
    """Step k's facts: {caption, edge, drawing, view} (web/screen.py's); prepared:
    None, as it has no prepare(trace)."""
    say = lambda key, **f: words[key].format(**f)  # noqa: E731
    at = last(trace, "parents", k)
    edge_at = last(trace, "edge", k)
    word, args = trace[k]
    parents = [0] + list(trace[at][1])
    size = len(parents) - 1
    handling = not refused and edge_at > at
    closing = not refused and edge_at >= 0 and not handling and at == k
    walks, roots, made = {1: [], 2: []}, None, []
    if handling or closing:
        for w, a in trace[edge_at + 1 : (k if handling else at) + 1]:
            if w == "walk":
                walks[a[0]].append(a[1])
            elif w == "roots":
                roots = list(a)
            elif w == "link":
                parents[a[0]] = a[1]
                made = [(a[0], a[1])]
    counting = word == "count"
    current = args[1] if word == "walk" else args[0] if counting else None
    followed = {(w[j], w[j + 1]) for w in walks.values() for j in range(len(w) - 1)}
    ringed = roots if roots and not closing else []
    drawing = [element("svg", "forest")]
    for i in range(1, size + 1):
        if parents[i]:
            link = (i, parents[i])
            kind = "new" if link in made else "walk" if link in followed else "ink"
            drawing.append(
                element("line", f"link {kind}", child=i, parent=parents[i], **LINKS[kind])
            )
    for i in range(1, size + 1):
        root = not parents[i]
        ring = i in ringed or i == current
        drawing.append(
            element(
                "circle",
                "vertex at" if i == current else "vertex",
                v=i,
                fill=SHADE if root else "white",
                stroke=BLUE if ring else INK,
                stroke_width=4 if ring else 2 if root else 1,
            )
        )
        drawing.append(element("text", "", str(i)))
    edge, caption = "", ""
    if counting:
        cnt = sum(1 for j in range(at + 1, k + 1) if trace[j][1][1] == 0)
        caption = say(
            "count-root" if args[1] == 0 else "count-child", i=args[0], pi=args[1], cnt=cnt
        )
    elif handling or closing:
        e, u, v = trace[edge_at][1]
        edge = f"edge {e}: ({u}, {v})"
        ru, rv = roots or (0, 0)
        if closing:
            caption = say("joined" if made else "unchanged", ru=ru, rv=rv)
        elif word == "link":
            caption = say("link", ru=ru, rv=rv)
        elif word == "roots":
            caption = say("differ" if ru != rv else "same", ru=ru, rv=rv, u=u, v=v)
        elif word == "walk":
            end, w, pw = args
            caption = say("root" if pw == 0 else "up", w=w, pw=pw, **{"from": u if end == 1 else v})
        else:
            caption = say("loop" if u == v else "edge", e=e, u=u, v=v)
    else:
        caption = say("start")
    view = {
        "read": trace[edge_at][1][0] if edge_at >= 0 else 0,
        "current": tuple(trace[edge_at][1][1:3]) if handling or closing else None,
        "fill": {i: "white" if parents[i] else SHADE for i in range(1, size + 1)},
        "strong": [i for i in range(1, size + 1) if not parents[i]],
        "ring": [current] if current is not None else roots or [],
    }
    return {"caption": caption, "edge": edge, "drawing": drawing, "view": view}


def decisions(trace):
    """{step: the answer}: each decision the prediction mode asks before, as a learner
    predicts it from the steps: at each walk's first step the root it ends at (the
    vertex whose parent is 0), at each @roots "joins" when the two differ, else
    "stays"."""
    want = {}
    for k, (word, args) in enumerate(trace):
        if word == "walk" and not (trace[k - 1][0] == "walk" and trace[k - 1][1][0] == args[0]):
            j = k
            while trace[j][1][2] != 0:
                j += 1
            want[k] = str(trace[j][1][1])
        elif word == "roots":
            want[k] = "joins" if args[0] != args[1] else "stays"
    return want


def known(trace):
    """What the page's graph must show of what the method knows, at each step, worked
    out step by step apart from draw() (web.Browser's graph test reads it): "current",
    the pair of the edge being handled, at the steps that handle it; "strong", the
    roots of the forest, once there is one."""
    out, parents, edge = [], None, None
    for word, args in trace:
        if word == "parents":
            parents = list(args)
        elif word == "link":
            parents[args[0] - 1] = args[1]
        elif word == "edge":
            edge = (args[1], args[2])
        facts = {"current": edge} if word in ("edge", "walk", "roots", "link") else {}
        if parents:
            facts["strong"] = [i for i, p in enumerate(parents, 1) if p == 0]
        out.append(facts)
    return out
