"""The counted work's words: what the counts of one program's series say, in
sentences written from them, and what its times say of method and reading."""

import collections

from bench.cost_judge import APART, NEAR, linear_from, per_edge, rules
from tools import methods

# What a method's count_words writes its sentences with: the figures' format, the
# growth of a series, and the series' first and last rows, its span of steps per edge
# ("steps per edge go from ... to ..."), its doubling ratios and its size, m or n.
Said = collections.namedtuple(
    "Said", "fmt ratios_text linear_from per_edge near first last span x2 size"
)


def fmt(x, digits=3):
    return f"{x:.{digits}f}"


def ratios_text(values):
    """ "1.112 to 2.000", or "2.000" where every value rounds the same."""
    low, high = fmt(min(values)), fmt(max(values))
    return low if low == high else f"{low} to {high}"


def words(program, family, series, group):
    """What the counts of one program on one input's series say, in sentences written
    from them: the rules they follow or break, the formula they follow, and where
    their growth departs from it. group: the series' rows, smallest first."""
    if not group:
        return []
    name = f"`{program}`"
    first, last = group[0], group[-1]
    broken = [r for r in group if r["broken"]]
    checked = sorted({t for r in group for t, _ in rules(program, family, r["n"], r["m"], 0, r)})
    out = []
    if broken:
        out.append(
            f"{name} departs from its rules on {len(broken)} of {len(group)} inputs: "
            + "; ".join(f"n = {r['n']}, m = {r['m']}: not {r['broken']}" for r in broken)
            + "."
        )
    else:
        kept = [t for t in checked if t != "edges = m"]
        out.append(f"{name} follows {', '.join(kept)} exactly on all {len(group)} inputs counted.")
    x2 = [r["steps_x2"] for r in group if r["steps_x2"] is not None]
    size = "m" if series == "m" else "n"
    span = (
        f"steps per edge go from {fmt(per_edge(first))} at {size} = {first[size]} to "
        f"{fmt(per_edge(last))} at {size} = {last[size]}"
    )
    # Each method says what its counts follow in its own words (<method>/rules.py's
    # count_words), written with these.
    said = Said(fmt, ratios_text, linear_from, per_edge, NEAR, first, last, span, x2, size)
    out += methods.rules(program).count_words(family, series, group, said)
    return out


def time_words(group, size):
    """Where a program's steps and its floor grow apart, does its time grow as the one
    or the other? Each doubling whose ratios of steps and of the floor's time differ by
    APART or more goes to the one its time's median ratio lies nearer. A sentence, or
    None where the series was not timed."""
    timed = [r for r in group if r.get("time_x2") and r.get("floor_x2") and r["steps_x2"]]
    if not timed:
        return None
    floor_like, steps_like = [], []
    for r in timed:
        time, floor, steps = r["time_x2"][0], r["floor_x2"][0], r["steps_x2"]
        if abs(steps - floor) >= APART:
            near = floor_like if abs(time - floor) < abs(time - steps) else steps_like
            near.append(str(r[size]))
    if not floor_like and not steps_like:
        return (
            f"Time: at every {size} the steps and the floor's time grow alike, within "
            f"{APART} a doubling, so time cannot tell the method from reading."
        )
    said = (
        [f"as its floor's (not the method) at {size} = {', '.join(floor_like)}"]
        if floor_like
        else []
    )
    said += [f"as its steps (the method) at {size} = {', '.join(steps_like)}"] if steps_like else []
    return (
        "Time: where the steps and the floor's time grow apart, the time grows "
        + " and ".join(said)
        + "."
    )
