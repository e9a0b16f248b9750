"""The one reader of what the traced and counted copies write on standard error
(trace/, made at build time from each program's own source), and of the graph the
programs read; the rules of each method are in its folder, <method>/rules.py, and
tools/steps.py puts the two together.

    trace, other = reader.parse(stderr)          # [(word, [numbers or words])], [lines]
    at = reader.lines(stderr)                    # the source line of each step
    n, edges = reader.read(data)                 # the graph the programs read
    data = reader.graph(n, edges)                # and written for them
    totals = reader.counted(words, trace)        # a counted copy's @count line

The trace, one step a line, numbers separated by blanks: each method's steps are
listed in its hooks header, <method>/traced_<method>.hpp. A traced step's word
carries the line of the program's own source it stands for, "@edge:84 7 6 5 6 5";
parse() leaves it out of the step, lines() gives it. A counted copy
(<method>/counted_<method>.hpp) writes one line at exit instead, the totals of the
same steps: "@count" and, for each word of its method's COUNTED, the word and its
number.
"""

import re

# The rules that every method's check names.
R_ORDER = "the edges are taken one by one, in input order"
R_COUNT = "the answer is the number of components the method ends with, minus one"
# The word of the last step of every trace: the answer printed.
ANSWER = "answer"
R_COUNTED = "the counted copy's totals are the traced copy's steps, counted"


def parse(stderr):
    """The steps of a trace, [(word, [numbers or words])], and the other lines of
    stderr (a diagnostic), from the text a traced or counted copy wrote."""
    trace, other = [], []
    for line in stderr.replace("\r\n", "\n").splitlines():
        if line.startswith("@"):
            word, *rest = line[1:].split()
            word = word.partition(":")[0]
            trace.append((word, [int(x) if x.lstrip("-").isdigit() else x for x in rest]))
        else:
            other.append(line)
    return trace, other


def lines(stderr):
    """The line of the program's own source each step of a trace stands for, in the
    order of parse()'s steps: a number, or None where a step carries none."""
    found = []
    for line in stderr.replace("\r\n", "\n").splitlines():
        if line.startswith("@"):
            at = line[1:].split()[0].partition(":")[2]
            found.append(int(at) if at.isdigit() else None)
    return found


# A number as the programs' streams read one: C's blanks before it, a sign, ASCII
# digits, where \s and \d would take any script's as well.
NUMBER = re.compile(r"[ \t\n\v\f\r]*([+-]?[0-9]+)")


def read(data):
    """n and the edges that the programs read from data, which they accepted: each
    number as the C++ stream reads it, its leading digits; nothing after the m-th pair."""
    text = data.decode() if isinstance(data, bytes) else data
    numbers, at = [], 0

    def take():
        nonlocal at
        match = NUMBER.match(text, at)
        at = match.end()
        return int(match.group(1))

    n, m = take(), take()
    for _ in range(2 * max(m, 0)):
        numbers.append(take())
    return n, list(zip(numbers[0::2], numbers[1::2]))


def graph(n, edges):
    """The text of the graph n, edges as the programs read it, one edge a line: what
    read() reads back."""
    return f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges)


class Miscounted(Exception):
    """A counted copy's output that is not one @count line of its method's words: one
    line, which says what it printed."""


def counted(words, trace):
    """The totals of a counted copy's one @count line, {word: number}, from its trace:
    the line must be the trace's only step and carry exactly words, in order, each
    with a whole number. Raises Miscounted."""
    lines = [args for word, args in trace if word == "count"]
    if len(lines) != 1:
        raise Miscounted(f"printed {len(lines)} @count lines, not 1")
    if len(trace) != 1:
        raise Miscounted(f"printed {len(trace) - 1} other steps beside its @count line")
    args = lines[0]
    line = "@count " + " ".join(map(str, args))
    names, values = args[0::2], args[1::2]
    if names != list(words) or len(args) != 2 * len(words):
        raise Miscounted(f"printed {line!r}, not the fields {list(words)}")
    if not all(isinstance(x, int) for x in values):
        raise Miscounted(f"printed {line!r}: not whole numbers")
    return dict(zip(names, values))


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


def describe(trace, broken):
    """One line for a Broken: the step, its line, the rule and what broke it."""
    return f"step {broken.step} ({Steps(trace).line(broken.step)}): {broken.rule}: {broken.detail}"


def tally(counts, trace):
    """The totals a method's TALLY gives of a trace, {word: number}, the words in
    TALLY's order. Each entry counts the steps of one word ("step"): all of them, or
    those whose two numbers "differ" names differ, or whose number "nonzero" names
    is not 0, each "times" times; or, with "most", the largest of the number it
    names, 0 with none. web/page/reader.js counts them the same way."""
    got = {}
    for word, how in counts.items():
        args = [a for w, a in trace if w == how["step"]]
        if "most" in how:
            got[word] = max((a[how["most"]] for a in args), default=0)
            continue
        if "differ" in how:
            i, j = how["differ"]
            args = [a for a in args if a[i] != a[j]]
        if "nonzero" in how:
            args = [a for a in args if a[how["nonzero"]] != 0]
        got[word] = how.get("times", 1) * len(args)
    return got
