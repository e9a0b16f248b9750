"""The traced and counted copies' output, read (base/reader.py) and checked against
the rules of each method (<method>/rules.py, found by tools/methods.py): the one
place that puts the two together. tests/test_method.py checks the programs with it;
tools/draw_methods.py draws only from a trace that passed it.

    trace, other = steps.parse(stderr)          # [(word, [numbers or words])], [lines]
    n, edges = steps.read(data)                 # the graph the programs read
    record = steps.check("comp_forest", n, edges, trace)   # raises steps.Broken
    steps.cost_failure("comp_forest", n, edges, steps.totals("comp_forest", trace))

Each method's steps are listed in its hooks header, <method>/traced_<method>.hpp;
the counted copies write one line at exit, "@count" and the words of COUNTED[program]
each with its total.
"""

from base import reader
from base.reader import (
    ANSWER,
    R_COUNT,
    R_COUNTED,
    R_ORDER,
    Broken,
    Steps,
    describe,
    graph,
    lines,
    parse,
    read,
)
from tools import methods
from tools.unionfind import joining

# What tests/test_method.py, tools/draw_methods.py and web/ import from here, besides
# the rules each method's module adds below (R_*, R_COST_<METHOD>, check_<method>).
__all__ = ["R_COUNT", "R_COUNTED", "R_ORDER", "Broken", "Steps", "describe", "lines", "parse"]
__all__ += ["read", "graph"]
__all__ += ["joining", "PROGRAMS", "COUNTED", "check", "totals", "counted", "cost_failure"]

PROGRAMS = methods.PROGRAMS

# The words of each counted copy's line, in order.
COUNTED = {p: methods.rules(p).COUNTED for p in PROGRAMS}


def _export_rules():
    # Each method's rules under the names the tests have always imported them by:
    # R_<name> as they are, its cost rule as R_COST_<METHOD>.
    for p in PROGRAMS:
        module = methods.rules(p)
        for name in dir(module):
            if name.startswith("R_") and name not in globals():
                globals()[name] = getattr(module, name)
        globals()[f"R_COST_{methods.method(p).upper()}"] = module.COST
        globals()[f"check_{methods.method(p)}"] = module.check


_export_rules()


def check(program, n, edges, trace, fixture=None):
    """The trace of program's traced copy on the graph n, edges, checked against the
    rules of its method: (components, what the pictures draw). Raises Broken, whose
    step is a step number of the trace; describe() words it. Every method's trace ends
    with the answer it prints, which is checked here, once for all."""
    if not trace or trace[-1][0] != ANSWER:
        raise Broken(len(trace) + 1, R_COUNT, f"the trace does not end with @{ANSWER}")
    components, record = methods.rules(program).check(n, edges, Steps(trace[:-1]), fixture)
    if trace[-1][1] != [components - 1]:
        raise Broken(len(trace), R_COUNT, f"it ends with {components} components")
    return components, record


def totals(program, trace):
    """The unit steps of a trace, counted, as the counted copy of program counts them:
    {word: number}, the words of COUNTED[program]."""
    return methods.rules(program).totals(trace)


def counted(program, trace):
    """The totals of a counted copy's one @count line, {word: number}; None when its
    trace is not exactly that line, with the words of COUNTED[program] in order."""
    try:
        return reader.counted(COUNTED[program], trace)
    except reader.Miscounted:
        return None


def cost_failure(program, n, edges, got, links=None):
    """None when the totals got keep the cost rule of program's method on the graph
    n, edges; else a line naming the rule and the totals that break it. links: the
    parent links comp_forest's walks must follow on this input, where its shape says."""
    rules = methods.rules(program)
    m, joins = len(edges), joining(n, edges)
    shape = None if links is None else ("links as the input's shape gives", links)
    want = {word: value for _, word, value in rules.cost(n, m, joins, got, shape)}
    wrong = [f"{word} {got[word]}, not {want[word]}" for word in want if got[word] != want[word]]
    if not wrong:
        return None
    return f"{rules.COST}: n = {n}, m = {m}, {joins} joining: " + ", ".join(wrong)
