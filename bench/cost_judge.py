"""The counted work's judging: whether the counts of a run keep its method's cost rule
(<method>/rules.py, once for the Method tests and this), and how they grow: the
doubling ratios of the steps, of the times and of the floors' times."""

from bench.judge import spread
from tools import methods


NEAR = 0.01  # a doubling ratio within 1 % of 2 is taken as linear growth
APART = 0.2  # doubling ratios of the steps and of the floor this far apart tell apart


def rules(program, family, n, m, answer, c):
    """The rules that the counts of one run must follow exactly, [(text, holds)]: its
    method's cost rule (<method>/rules.py), whatever the input, and the totals a
    family's shape gives, where the method's shaped() says so."""
    joins = n - 1 - answer if n else 0  # components less one per edge that joined two
    rule = methods.rules(program)
    shaped = getattr(rule, "shaped", None)
    links = shaped(family, n, m) if shaped else None
    cost = rule.cost(n, m, joins, c, links)
    return [(text, c[word] == want) for text, word, want in cost]


def doubling(rows):
    """Adds to each row the ratios to the next row of its series, program and input:
    steps_x2 (exact), and time_x2 and floor_x2, the ratio of times taken within each
    round, as (median, q1, q3). The last row of a series has None."""
    groups = {}
    for r in rows:
        groups.setdefault((r["series"], r["input"], r["program"]), []).append(r)
    for group in groups.values():
        group.sort(key=lambda r: (r["n"], r["m"]))
        for r, after in zip(group, group[1:] + [None]):
            if after is None:
                r["steps_x2"] = r["time_x2"] = r["floor_x2"] = None
                continue
            r["steps_x2"] = after["steps"] / r["steps"] if r["steps"] else None
            for name, k in [("time_x2", "round_s"), ("floor_x2", "floor_round_s")]:
                if r.get(k) and after.get(k):
                    r[name] = spread([b / a for a, b in zip(r[k], after[k])])
                else:
                    r[name] = None
    return rows


def per_edge(r):
    return r["steps"] / r["m"] if r["m"] else 0.0


def linear_from(group):
    """The first m from which every doubling ratio of steps is 2 within NEAR, or None."""
    found = None
    for r in reversed([r for r in group if r["steps_x2"] is not None]):
        if abs(r["steps_x2"] - 2) > 2 * NEAR:
            break
        found = r["m"]
    return found
