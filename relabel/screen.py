"""What comp_relabel's panel of the page must show at a step, from the trace alone
(web/screen.py puts it in the panel; the page's Browser test holds the page to it):
the label table, the caption and edge line, the graph's colours and marks.

A label has a colour while it labels two or more vertices: from the step that gives
it its second vertex to the one that rewrites its last away. Those stretches take
the colours of PALETTE in the order they start, each the lowest one no other label
holds then; a label that finds none left is grey and named under the graph. A
vertex alone in its component is white.
"""

import os
import re

from base.screen import element, last

# The page's colours, as its legend names them: read from the method's part of the
# page, where they are set, so that only their order and use are held here.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "web.js")) as f:
    _js = f.read()
PALETTE = re.findall(r"#[0-9A-Fa-f]{6}", re.search(r"palette: \[([^\]]*)\]", _js)[1])
GREY = re.search(r'grey: "(#[0-9A-Fa-f]{6})"', _js)[1]


# Captions of the panel written out by hand, {input: [caption, in order]}, among the
# ones it shows (web.Browser holds the page to them): the count at the end, slot by
# slot, with cnt so far.
SAID = {
    "3 2\n1 2\n3 3\n": [
        "The count: slot 1 carries label 1, not seen before, so cnt becomes 1.",
        "The count: slot 2 carries label 1, counted already: cnt stays 1.",
        "The count: slot 3 carries label 3, not seen before, so cnt becomes 2.",
    ]
}


def prepare(trace):
    """What the drawing of every step needs of the whole trace, worked out once: the
    stretch of each label, {label: (first step coloured, first step not, colour index
    or None)}."""
    size, span = {}, {}
    labels, x = None, None

    def grow(label, by, k):
        size[label] = size.get(label, 0) + by
        if size[label] >= 2 and label not in span:
            span[label] = [k, float("inf")]
        if size[label] == 0 and label in span:
            span[label][1] = k

    for k, (word, args) in enumerate(trace):
        if word == "labels" and labels is None:
            labels = list(args)
            for label in labels:
                grow(label, 1, k)
        elif word == "edge":
            x = args[3]
        elif word == "rewrite":
            grow(labels[args[0] - 1], -1, k)
            grow(x, 1, k)
            labels[args[0] - 1] = x
    held = {}  # colour index: the step its label lets it go
    out = {}
    for label, (start, stop) in sorted(span.items(), key=lambda item: item[1][0]):
        free = [c for c in range(len(PALETTE)) if held.get(c, -1) <= start]
        colour = free[0] if free else None
        if colour is not None:
            held[colour] = stop
        out[label] = (start, stop, colour)
    return out


def fill(stretch, label, k):
    got = stretch.get(label)
    if got and got[0] <= k < got[1]:
        return GREY if got[2] is None else PALETTE[got[2]]
    return "white"


def draw(trace, k, refused, words, n, prepared):
    """Step k's facts: {caption, edge, drawing, view} (web/screen.py's); prepared:
    prepare(trace)'s."""
    say = lambda key, **f: words[key].format(**f)  # noqa: E731
    at = last(trace, "labels", k)
    edge_at = last(trace, "edge", k)
    word, args = trace[k]
    handling = not refused and edge_at > at  # within an edge, its table not yet written
    closing = not refused and edge_at >= 0 and at == k and edge_at < at  # its table
    labels = list(trace[at][1])
    before = None
    if closing:
        before = trace[last(trace, "labels", at - 1)][1]
    e = u = v = x = y = None
    if handling or closing:
        e, u, v, x, y = trace[edge_at][1]
    if handling:
        for w, a in trace[edge_at + 1 : k + 1]:
            if w == "rewrite":
                labels[a[0] - 1] = x
    scan = args[0] if word == "scan" else 0
    rewrite = args[0] if word == "rewrite" else 0
    count = args[0] if word == "count" else 0
    drawing = [element("div", "cells")]
    for i, label in enumerate(labels, 1):
        classes = ["cell"]
        if handling and x != y and label == y:
            classes.append("y")
        if handling and scan and i < scan:
            classes.append("scanned")
        if i in (scan, count):
            classes.append("at")
        if (closing and before[i - 1] != label) or i == rewrite:
            classes.append("rewritten")
        drawing.append(element("div", " ".join(classes), i=i, label=label))
        drawing.append(element("span", "i", f"c[{i}]"))
        drawing.append(element("span", "v", str(label)))
    fills = [fill(prepared, label, k) for label in labels]
    grey = []
    for label, f in zip(labels, fills):
        if f == GREY and label not in grey:
            grey.append(label)
    if grey:
        named = "; ".join(
            f"label {g} ({', '.join(str(i) for i, l in enumerate(labels, 1) if l == g)})"
            for g in grey
        )
        drawing.append(
            element(
                "p",
                "names",
                f"Grey, as more than {len(PALETTE)} components of two or more vertices are "
                f"here at once: {named}.",
            )
        )
    edge, caption = "", ""
    if count:
        cnt = sum(trace[j][1][2] for j in range(at + 1, k + 1))
        caption = say("count" if args[2] else "counted", i=count, label=args[1], cnt=cnt)
    elif handling or closing:
        edge = f"edge {e}: ({u}, {v}), x = c[{u}] = {x}, y = c[{v}] = {y}"
        if closing:
            scanned = any(w == "scan" for w, _ in trace[edge_at:at])
            rewritten = sum(1 for b, a in zip(before, labels) if b != a)
            caption = (
                say("joined", x=x, y=y, count=rewritten)
                if scanned
                else say("looped")
                if u == v
                else say("unchanged", x=x)
            )
        elif rewrite:
            caption = say("rewrite", i=rewrite, x=x, u=u)
        elif scan:
            label = labels[scan - 1]
            caption = say("becomes" if label == y else "keeps", i=scan, x=x, y=y, label=label)
        else:
            caption = say(
                "differ" if x != y else "loop" if u == v else "same", e=e, u=u, v=v, x=x, y=y
            )
    else:
        caption = say("start")
    view = {
        "read": trace[edge_at][1][0] if edge_at >= 0 else 0,
        "current": (u, v) if handling or closing else None,
        "fill": dict(enumerate(fills, 1)),
        "ring": [i for i in (scan, rewrite, count) if i],
    }
    return {"caption": caption, "edge": edge, "drawing": drawing, "view": view}


def decisions(trace):
    """{step: the answer}: each decision the prediction mode asks before, as a learner
    predicts it from the steps: at each slot a scan reaches, "rewritten" when the
    next step rewrites it, else "kept"."""
    want = {}
    for k, (word, args) in enumerate(trace):
        if word == "scan":
            after = trace[k + 1] if k + 1 < len(trace) else None
            want[k] = "rewritten" if after == ("rewrite", [args[0]]) else "kept"
    return want


def known(trace):
    """What the page's graph must show of what the method knows, at each step, worked
    out step by step apart from draw() (web.Browser's graph test reads it): "current",
    the pair of the edge being handled, at the steps that handle it; "labels", the
    label table, once there is one, whose components the graph tells apart by colour."""
    out, labels, edge, x = [], None, None, None
    for word, args in trace:
        if word == "labels":
            labels = list(args)
        elif word == "edge":
            edge, x = (args[1], args[2]), args[3]
        elif word == "rewrite":
            labels[args[0] - 1] = x  # the x of the edge being handled
        facts = {"current": edge} if word in ("edge", "scan", "rewrite") else {}
        if labels:
            facts["labels"] = list(labels)
        out.append(facts)
    return out
