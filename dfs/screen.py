"""What comp_dfs's panel of the page must show at a step, from the trace alone
(web/screen.py puts it in the panel; the page's Browser test holds the page to it):
the path of searches running, the lists, the visited marks, the caption and edge
line, the graph's marks.

An entry of a list is shown from the step that appends it, tagged eK (the edge K
that put it there) until a search looks at it, then #k (the kth entry the searches
looked at); the entry of this step is "now". A list longer than WINDOW shows the
WINDOW entries around the one the method is at in it, centred on it where the list
allows, with how many are left out before and after. The searches running are a stack: each
mark pushes its vertex, each done pops it, and the path runs from the vertex main
started at to the one on top.
"""

import os
import re

from base.screen import element, last

SHADE = "#cfe3f1"  # a vertex marked visited
# A list shows at most this many entries at once (the page's WINDOW, dfs/web.js).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "web.js")) as f:
    WINDOW = int(re.search(r"WINDOW: (\d+),", f.read())[1])


# Captions of the panel written out by hand, {input: [caption, in order]}, among the
# ones it shows (web.Browser holds the page to them): on a path and a loop, who called
# a search and where it returns, and main passing over a marked vertex.
SAID = {
    "3 2\n1 2\n3 3\n": [
        "main: no earlier search reached 1, so search number 1 starts at 1: a new component",
        "dfs(2) has looked at its whole list: it returns to dfs(1), which called it.",
        "dfs(1) has looked at its whole list: it returns to main, which goes on to the "
        "vertices after 1.",
        "main: vertex 2 was marked by an earlier search, so main passes over it.",
        "main: no earlier search reached 3, so search number 2 starts at 3: a new component",
        "dfs(3) has looked at its whole list: it returns to main, which goes on to the "
        "vertices after 3.",
    ]
}
# Words the panel's legend must hold: what an entry's tags mean.
LEGEND = ["eK, the edge K that put it there", "#k: the kth entry the searches looked at"]


def draw(trace, k, refused, words, n, prepared):
    """Step k's facts: {caption, edge, drawing, view} (web/screen.py's); prepared:
    None, as it has no prepare(trace)."""
    say = lambda key, **f: words[key].format(**f)  # noqa: E731
    word, args = trace[k]
    lists = sum(1 for w, _ in trace if w == "list")
    vertices = lists or max((a[1] for w, a in trace if w == "append"), default=0)
    appended, looked, marked, caller = {}, {}, {}, {}
    stack, looks, searches = [], 0, 0
    for j, (w, a) in enumerate(trace[: k + 1]):
        if w == "append":
            appended[(a[1], a[2])] = (a[3], a[0])
        elif w == "look":
            looks += 1
            looked[(a[0], a[1])] = looks
        elif w == "mark":
            marked[a[0]] = j
            caller[a[0]] = stack[-1] if stack else 0
            stack.append(a[0])
        elif w == "done":
            stack.pop()
        elif w == "search":
            searches += 1
    # the list entry of this step, (u, i), and the pair of the graph it stands for
    now = current = None
    if word == "look":
        now, current = (args[0], args[1]), (args[0], args[2])
    elif word == "append" and not refused:
        now, current = (args[1], args[2]), (args[1], args[3])
    path = []
    u = stack[-1] if stack else 0
    while u:
        path.insert(0, u)
        u = caller[u]
    listed = last(trace, "list", k) >= 0
    drawing = [
        element(
            "p",
            "path",
            "running: " + " → ".join(f"dfs({u})" for u in path)
            if path
            else "no search running"
            if listed
            else "reading the edges into the lists",
        ),
        element("div", "lists"),
    ]
    for u in range(1, vertices + 1):
        drawing.append(element("div", "list", u=u))
        drawing.append(element("span", "u", f"a[{u}]"))
        entries = sorted(i for (w, i) in appended if w == u)
        # the window: WINDOW entries around the one the method is at in this list
        # (looked at now, else the last looked at, else the last appended)
        seen = [i for i in entries if (u, i) in looked]
        at = now[1] if now and now[0] == u else max(seen) if seen else len(entries) - 1
        start = max(0, min(at - WINDOW // 2, len(entries) - WINDOW))
        shown = entries[start : start + WINDOW]
        if start:
            drawing.append(element("span", "more", f"… {start} before", u=u))
        for i in shown:
            v, e = appended[(u, i)]
            state = (
                "entry"
                + (" looked" if (u, i) in looked else "")
                + (" now" if now == (u, i) else "")
            )
            drawing.append(element("span", state, str(v), u=u, i=i))
            drawing.append(
                element("small", "", f"#{looked[(u, i)]}" if (u, i) in looked else f"e{e}")
            )
        if len(entries) > start + WINDOW:
            drawing.append(element("span", "more", f"{len(entries) - start - WINDOW} more …", u=u))
        if not entries:
            drawing.append(element("span", "empty entry", "(empty)"))
    drawing.append(element("div", "cells visited"))
    for i in range(1, vertices + 1):
        on = i in marked
        cell = "cell rewritten" if word == "mark" and args[0] == i else "cell"
        drawing.append(element("div", cell, i=i, visited=int(on)))
        drawing.append(element("span", "i", f"visited[{i}]"))
        drawing.append(element("span", "v", "1" if on else "0"))
    edge, caption = "", ""
    if word == "append":
        edge = f"edge {args[0]}"
        caption = say("append", e=args[0], u=args[1], i=args[2], v=args[3])
    elif word == "list":
        caption = say("list", u=args[0], count=len(args) - 1)
    elif word == "pass":
        caption = say("pass", u=args[0])
    elif word == "search":
        caption = say("search", u=args[0], s=searches)
    elif word == "mark":
        caption = say("mark", u=args[0], d=args[1])
    elif word == "look":
        caption = say(args[3], u=args[0], i=args[1], v=args[2])
    elif word == "done":
        c = caller[args[0]]
        caption = say("done", u=args[0], c=c) if c else say("finished", u=args[0])
    appended_at = last(trace, "append", k)
    view = {
        "read": float("inf") if listed else trace[appended_at][1][0] if appended_at >= 0 else 0,
        "current": current,
        "fill": {i: SHADE if i in marked else "white" for i in range(1, vertices + 1)},
        "strong": sorted(marked),
        "ring": [args[0]] if word == "pass" else [stack[-1]] if stack else [],
        "path": list(zip(path, path[1:])),
    }
    return {"caption": caption, "edge": edge, "drawing": drawing, "view": view}


def decisions(trace):
    """{step: the answer}: each decision the prediction mode asks before, as a learner
    predicts it from the steps: at each look "search" when its vertex is new, else
    "pass"; at each search's end whom it returns to, the search below it on the
    stack of marks, or "main"."""
    want, stack = {}, []
    for k, (word, args) in enumerate(trace):
        if word == "look":
            want[k] = "search" if args[3] == "new" else "pass"
        elif word == "mark":
            stack.append(args[0])
        elif word == "done":
            stack.pop()
            want[k] = str(stack[-1]) if stack else "main"
    return want


def known(trace):
    """What the page's graph must show of what the method knows, at each step, worked
    out step by step apart from draw() (web.Browser's graph test reads it): "current",
    the pair of the entry appended or looked at; "strong", the vertices marked; and,
    but while an entry is looked at, "path", the pairs from the vertex main started at
    to the search on top, each mark pushing its vertex and each done popping it."""
    out, marked, stack = [], set(), []
    for word, args in trace:
        if word == "mark":
            marked.add(args[0])
            stack.append(args[0])
        elif word == "done":
            stack.pop()
        facts = {"strong": sorted(marked)}
        if word == "look":
            facts["current"] = (args[0], args[2])
        else:
            facts["path"] = list(zip(stack, stack[1:]))
            if word == "append":
                facts["current"] = (args[1], args[3])
        out.append(facts)
    return out
