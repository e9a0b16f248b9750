"""The benchmark's verdicts: a figure held to a limit by the quartiles of its rounds.

A verdict is met when the third quartile of the figure's rounds lies at or below the
limit, missed when the first lies above it, and inconclusive otherwise: the middle
half of the rounds straddles the limit, and more rounds may settle it. The median
alone never decides: a figure of 1.30 [1.275, 1.37] against 1.3 is inconclusive,
not met.

Two figures are judged. "time" is a program's wall time over another's in the same
round (its floor, or for the regression check its own reference build), so that a
machine that slows down for a while slows both alike; "memory" is its peak above the
reading floor's in the same peak run, in bytes per edge.

A time verdict still inconclusive after the last rounds is unsettled: the spread of
its rounds, which the machine's load widens, straddles the limit, and no number of
rounds on a busy machine need settle it. It is reported, with its spread, and fails
nothing: what a method costs against its floor is settled by counts, which no load
moves. A memory verdict still inconclusive fails.

Counted figures (bench/instructions.py) are exact, so they have no spread and are
never inconclusive: "instructions", "D1 misses" and "LL misses" are a program's count
over another's on the same input (its floor's, or its reference build's), met at or
below the limit and missed above it.
"""

import statistics


def spread(values):
    """(median, first quartile, third quartile)."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    q1, med, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return med, q1, q3


def outcome(q1, q3, limit):
    return "met" if q3 <= limit else "missed" if q1 > limit else "inconclusive"


def judge(times, peaks, family, m, limits, floor_of, reading):
    """The verdict on each limit from the rounds of one input (family, m): times and
    peaks are {name: [seconds or KiB, one per round]}; limits [(what, program,
    limit)]; a program's time is taken over floor_of[program]'s, its peak less
    reading's. Each verdict's keys: what, program, input, m, floor, figure (the
    median), spread (first and third quartiles), limit, rounds, outcome ("met",
    "missed" or "inconclusive") and met (outcome == "met")."""
    out = []
    for what, program, limit in limits:
        if what == "time":
            floor = floor_of[program]
            values = [t / f for t, f in zip(times[program], times[floor])]
        else:
            floor = reading
            values = [(k - f) * 1024 / m for k, f in zip(peaks[program], peaks[floor])]
        figure, q1, q3 = spread(values)
        verdict = outcome(q1, q3, limit)
        out.append(
            dict(
                what=what,
                program=program,
                input=family,
                m=m,
                floor=floor,
                figure=figure,
                spread=(q1, q3),
                limit=limit,
                rounds=len(values),
                outcome=verdict,
                met=verdict == "met",
            )
        )
    return out


COUNTED = ("instructions", "D1 misses", "LL misses")


def judge_counts(counts, limits, floor_of, m, change=False):
    """The verdicts on counted figures: counts is {(name, family): {figure: count}};
    limits [(figure, program, limit, [families])], each judged on every family named,
    program's count over floor_of[program]'s. Keys as judge's, with count and
    floor_count, spread the figure itself, rounds 1, and change: whether the line
    gives the figure as a change in per cent (against a reference build) or as a
    ratio (against a floor)."""
    out = []
    for what, program, limit, families in limits:
        floor = floor_of[program]
        for family in families:
            have, base = counts[(program, family)][what], counts[(floor, family)][what]
            figure = have / base if base else float("inf") if have else 1.0
            verdict = "met" if figure <= limit else "missed"
            out.append(
                dict(
                    what=what,
                    program=program,
                    input=family,
                    m=m,
                    floor=floor,
                    figure=figure,
                    spread=(figure, figure),
                    limit=limit,
                    rounds=1,
                    count=have,
                    floor_count=base,
                    change=change,
                    outcome=verdict,
                    met=verdict == "met",
                )
            )
    return out


def faster(verdicts, by):
    """The lines of counted verdicts whose program counts more than by (a fraction)
    less than its floor: a speed-up worth moving the reference for."""
    return [
        f"{v['program']}: {100 * (1 - v['figure']):.1f} % fewer {v['what']} than "
        f"{v['floor']} at {v['input']} m = {v['m']} ({v['count']:,} against {v['floor_count']:,})"
        for v in verdicts
        if v["what"] in COUNTED and v["figure"] < 1 - by
    ]


def settle(judged, extend, more, progress):
    """The verdicts, taking more rounds while the spread leaves one open, up to more
    times: judged() judges the rounds so far; extend(open_, k) takes more rounds of
    what is open (a set of "time", "memory"), the k-th time, pooled with the earlier
    ones. What is still inconclusive after the last rounds stays so: memory fails,
    time is unsettled."""
    for k in range(more + 1):
        verdicts = judged()
        open_ = {v["what"] for v in verdicts if v["outcome"] == "inconclusive"}
        if not open_ or k == more:
            return verdicts
        for v in verdicts:
            if v["outcome"] == "inconclusive":
                progress(f"{verdict_line(v)}: more rounds")
        extend(open_, k)


def unsettled(v):
    """Is v a time verdict that its rounds left open?"""
    return v["what"] == "time" and v["outcome"] == "inconclusive"


def count_line(v):
    if v["change"]:
        # rounded first: a few instructions fewer is "+0.00 %", not "-0.00 %"
        change = f"{round(100 * (v['figure'] - 1), 2) + 0.0:+.2f} %, limit {100 * (v['limit'] - 1):+.1f} %"
    else:
        change = f"{v['figure']:.3f}x, limit {v['limit']}x"
    outcome = "met" if v["met"] else "MISSED"
    return (
        f"{v['program']} {v['what']} at {v['input']} m = {v['m']}: {v['count']:,} against "
        f"{v['floor']}'s {v['floor_count']:,} ({change}): {outcome}"
    )


def verdict_line(v):
    if v["what"] in COUNTED:
        return count_line(v)
    q1, q3 = v["spread"]
    if v["what"] == "time":
        figure = f"{v['figure']:.3f}x {v['floor']} [{q1:.3f}, {q3:.3f}], limit {v['limit']}x"
    else:
        figure = (
            f"{v['figure']:.2f} [{q1:.2f}, {q3:.2f}] bytes per edge above {v['floor']}, "
            f"limit {v['limit']}"
        )
    outcome = {"met": "met", "missed": "MISSED"}.get(v["outcome"], "INCONCLUSIVE")
    if unsettled(v):
        outcome = "UNSETTLED"
    return (
        f"{v['program']} {v['what']} at {v['input']} m = {v['m']}: {figure}: {outcome} "
        f"({v['rounds']} rounds)"
    )


def failed(verdicts):
    """The lines of the verdicts that fail: missed, or of memory inconclusive after the
    last rounds. An unsettled time verdict fails nothing."""
    return [verdict_line(v) for v in verdicts if v["outcome"] != "met" and not unsettled(v)]
