"""The counted work's words: what the counts of one program's series say, in
sentences written from them, and what its times say of method and reading."""

from bench.cost_judge import APART, NEAR, linear_from, per_edge, rules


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
    if program == "comp_relabel":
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
    elif program == "comp_forest":
        if family == "forest-worst":
            out.append(
                "Steps = links + 2m, and links = 2(n - 1)(m - n + 1): the chain's n - 1 edges "
                "walk no link, and every loop after them walks the whole chain twice."
            )
        else:
            lk = [r["links"] / r["m"] for r in group]
            worst = max(r["links"] / (2 * (r["n"] - 1) * r["m"]) for r in group)
            out.append(
                "Steps = links + 2m; on random edges no formula gives the links, the trees' "
                f"depths do: {ratios_text(lk)} links an edge, at most {worst:.0%} of the "
                "worst case's 2(n - 1)."
            )
        spread_ = [per_edge(r) for r in group]
        if series == "m" and (family == "forest-worst" or max(spread_) > 1.5 * min(spread_)):
            linear = linear_from(group)
            out.append(
                f"As m doubles, {span}, and steps(2m)/steps(m) goes {ratios_text(x2)}"
                + (f": linear in m from m = {linear} on." if linear else ".")
            )
        elif series == "m":
            # each m is a draw of its own: the ratios scatter with the trees each draws,
            # and steps per edge that stay within a band are steps that grow as m
            mean = (last["steps"] / first["steps"]) ** (1 / (len(group) - 1))
            out.append(
                f"As m doubles, steps per edge stay within {ratios_text(spread_)}"
                f" (each m is a draw of its own, its trees set by its first edges), and "
                f"steps(2m)/steps(m) goes {ratios_text(x2)}, {fmt(mean)} a doubling from "
                f"m = {first['m']} to {last['m']}"
                + (
                    ": linear in m, at a rate set by the trees."
                    if abs(mean - 2) <= 2 * NEAR
                    else "."
                )
            )
        else:
            out.append(
                f"As n doubles at m = {first['m']}, {span}: steps(2n)/steps(n) "
                f"{ratios_text(x2)}"
                + (
                    ", the n of O(n m)."
                    if family == "forest-worst"
                    else ", as the trees deepen with n."
                )
            )
    else:
        out.append(
            "Steps = appends + looks = 4m: one append per endpoint, and every list entry "
            "looked at once; the searches, one per component, add none."
        )
        growth = "steps(2m)/steps(m)" if series == "m" else "steps(2n)/steps(n)"
        out.append(f"As {size} doubles, {span}; {growth} is {ratios_text(x2)}.")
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
