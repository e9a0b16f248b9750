"""What a panel of the page must show at each position of a run, worked out from the
native traced copy's output and the input alone, apart from the page's code: the
page's Browser test (web/test_web.py) reads the same facts off the page and holds
them to these. Each method's own part (its drawing, its captions, its graph's marks)
is its folder's screen.py; this module is the part every panel shares: where the
run is, the unit steps so far, the line marked, a refusal, the answer and the end.

    shown = screen.screens(program, text, run, own)   # run: {stdout, stderr, status}
    shown[k]   # position k: k < len(trace) a step, len(trace) the end

A position's facts, each as the page must show it:
    count, line, units, edge, caption   the texts of those parts of the panel
    source                              the number of the source line marked
    outcome                             the lines shown under it, at the end
    drawing                             the method's drawing, element by element:
                                        base.screen.element()s, those shown only
    pairs                               {"u,v": the classes of its line on the graph}
    vertices                            [[classes, fill]] of vertices 1 to n
"""

import functools
import importlib
import re

from base import reader
from tests import messages
from tools import methods, steps


@functools.lru_cache(None)
def method(program):
    return importlib.import_module(f"{methods.method(program)}.screen")


def graph(text):
    """n and the edges the page draws: the numbers as the programs' streams read them
    (C's blanks before each, a sign, ASCII digits, within int), n and m and then the
    pairs up to the first number that fails; None where n or m fails, or n is outside
    the programs' 0..127, for which no graph is drawn."""
    at, numbers = 0, []
    while True:
        found = reader.NUMBER.match(text, at)
        if not found or not messages.INT_MIN <= int(found[1]) <= messages.INT_MAX:
            break
        numbers.append(int(found[1]))
        at = found.end()
    if len(numbers) < 2 or not 0 <= numbers[0] <= messages.LARGEST_N:
        return None
    n, m = numbers[0], numbers[1]
    pairs = numbers[2 : 2 + 2 * max(m, 0)]
    return n, list(zip(pairs[0::2], pairs[1::2]))


def ordinal(number):
    n = int(number)
    last = n % 10
    suffix = "th" if n // 10 % 10 == 1 or not 1 <= last <= 3 else ["st", "nd", "rd"][last - 1]
    return f"{number}{suffix}"


def refusal(program, message, status, diagnostics):
    """The caption of a refusal: what the manual page says the message means, its
    placeholders filled with the message's numbers, and what the program then does;
    and those numbers by placeholder."""
    means, value = "", {}
    for pattern, meaning, names in diagnostics:
        found = re.search(pattern, message)
        if found:
            value = dict(zip(names, found.groups()))
            means = re.sub(
                r"\{(\w+)\}(th)?",
                lambda f: ordinal(value[f[1]]) if f[2] else value[f[1]],
                meaning,
            )
            break
    said = (
        f"The check at the marked line failed, so the program stops here: {means} It writes "
        f'one line on standard error, "{program}: {message}", nothing on standard output, '
        f"and exits with status {status}."
    )
    return said, value


def status(runs):
    """The line over the panels once the programs ran: runs, each program's native
    run, in the page's order."""
    refused = [r for r in runs if r["status"] != 0]
    if refused:
        said = [line for line in refused[0]["stderr"].splitlines() if not line.startswith("@")]
        return "the programs refuse this input: " + (
            said[0] if said else f"exit status {refused[0]['status']}"
        )
    answers = list(dict.fromkeys(r["stdout"].strip() for r in runs))
    parts = ""
    if len(answers) == 1:
        components = int(answers[0]) + 1
        parts = (
            f" ({components} connected component{'' if components == 1 else 's'}, minus one: "
            "the edges still needed to connect the graph)"
        )
    return f"each program prints {' / '.join(answers)}{parts}; step through each below"


def screens(program, text, run, own):
    """Every position's facts for program's panel, its run on text being run (the
    native traced copy's stdout, stderr and status); own: the page's data.json entry
    of program, for the words of its steps and its manual's diagnostics."""
    trace, other = steps.parse(run["stderr"])
    lines = steps.lines(run["stderr"])
    drawn = graph(text)
    n = drawn[0] if drawn else None
    edges = drawn[1] if drawn else []
    first = {}  # each pair's first edge number
    for e, (u, v) in enumerate(edges, 1):
        if 1 <= u <= n and 1 <= v <= n:
            first.setdefault(f"{min(u, v)},{max(u, v)}", e)
    words = own["words"]
    counted = steps.COUNTED[program]
    mine = method(program)
    # what a method's drawing needs of the whole trace, as the page's prepare
    prepared = mine.prepare(trace) if hasattr(mine, "prepare") else None
    out = []
    for k in range(len(trace) + 1):
        end = k == len(trace)
        shown = k - 1 if end else k
        totals = steps.totals(program, trace[: shown + 1])
        screen = {
            "count": (
                f"end, after {len(trace)} step{'' if len(trace) == 1 else 's'}:"
                if end
                else f"step {k + 1} of {len(trace)}:"
            ),
            "line": (
                ("answer" if run["status"] == 0 else f"exit {run['status']}")
                if end
                else "@" + " ".join([trace[k][0]] + [str(a) for a in trace[k][1]])
            ),
            "units": "unit steps so far: "
            + " · ".join(f"{word} {totals[word]}" for word in counted),
            "source": str(lines[shown]),
            "outcome": [],
        }
        refused = trace[shown][0] == "refused"
        state = shown - 1 if refused else shown
        got = {"caption": "", "edge": "", "drawing": [], "view": {}}
        if state >= 0:
            got = mine.draw(trace, state, refused, words, n, prepared)
        screen["caption"], screen["edge"], screen["drawing"] = (
            got["caption"],
            got["edge"],
            got["drawing"],
        )
        view = got["view"]
        if refused:
            message = other[0][len(program) + 2 :] if other else ""
            said, value = refusal(program, message, run["status"], own["diagnostics"])
            # the pair refused, where the programs read it whole
            at = int(value.get("K", 0))
            pair = edges[at - 1] if 0 < at <= len(edges) else None
            screen["edge"] = f"edge {value['K']}: ({pair[0]}, {pair[1]}), refused" if pair else ""
            screen["caption"] = said
            view["current"] = pair
        if trace[shown][0] == "answer":
            answer = trace[shown][1][0]
            screen["edge"] = ""
            screen["caption"] = (
                f"the method ends with {answer + 1} component{'' if answer == 0 else 's'}: "
                f"the answer printed is {answer + 1} - 1 = {answer}, the edges still needed "
                "to connect the graph"
            )
        if end:
            if run["stdout"]:
                screen["outcome"].append(f"{program} prints {run['stdout'].strip()}")
            if other:
                screen["outcome"].append("\n".join(other))
            screen["outcome"].append(f"exit status {run['status']}")
        screen["pairs"], screen["vertices"] = marks(n, first, view) if drawn else ({}, [])
        out.append(screen)
    return out


def marks(n, first, view):
    """The graph's marks: each pair's line, each vertex's classes and fill. The
    view, as each method's draw gives it: read, the edges counted as read (the
    others faint); current, the pair handled; path, the pairs of the searches
    running; fill, ring and strong, by vertex."""
    read = view.get("read", float("inf"))
    current = view.get("current")
    now = f"{min(current)},{max(current)}" if current else None
    path = {f"{min(a, b)},{max(a, b)}" for a, b in view.get("path", [])}
    pairs = {}
    for key, e in first.items():
        if key == now:
            pairs[key] = "current pair"
        elif key in path:
            pairs[key] = "pair path"
        else:
            pairs[key] = "pair" if e <= read else "pair unread"
    fill = view.get("fill") or {}
    vertices = []
    for v in range(1, n + 1):
        classes = ["vertex"]
        if current and v in current:
            classes.append("end")
        if v in view.get("ring", ()):
            classes.append("at")
        if v in view.get("strong", ()):
            classes.append("strong")
        vertices.append([" ".join(sorted(classes)), fill.get(v) or "white"])
    return pairs, vertices
