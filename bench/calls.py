"""The cost of a call: a script's loop over many small graphs, one process per graph,
for each package's programs as shipped and for empty programs, each read against an
empty static process timed in the same rounds. Its rows, and its table and sentences
in benchmark.md."""

from bench import judge
from bench.tables import quartiles, table
from tools import methods


# The cost-per-call workload: each program, the package it ships in and how it is
# linked, read against the empty static process in the same rounds.
CALL_REFERENCE = "comp_empty_static"
DEB, TARBALL = "the .deb", "the tarballs"
LINKED = {p: (DEB, "shared C and C++ libraries") for p in methods.PROGRAMS}
LINKED.update({p + "_static": (TARBALL, "fully static") for p in methods.PROGRAMS})
LINKED.update(
    {
        "comp_empty": ("floor: does nothing", "shared C library only"),
        "comp_empty_streams": ("floor: constructs the streams", "shared C and C++ libraries"),
        "comp_empty_streams_static": ("floor: constructs the streams", "fully static"),
        "comp_empty_static": ("the reference: does nothing", "fully static"),
        "comp_empty_static_twin": ("A/A: a second build of the reference", "fully static"),
    }
)
EMPTY = [p for p in LINKED if p.startswith("comp_empty")]  # print nothing to check


def row(program, times, reference, calls):
    """The cost of one call of a program, its ratio to the reference's in the same
    round, and what it adds to the reference's, per round."""
    own = times[program]
    ratios = [t / f for t, f in zip(own, times[reference])]
    above = [(t - f) * 1e3 for t, f in zip(own, times[reference])]
    med, q1, q3 = judge.spread([t * 1e3 for t in own])
    ratio, ratio_q1, ratio_q3 = judge.spread(ratios)
    extra, extra_q1, extra_q3 = judge.spread(above)
    return dict(
        program=program,
        floor=reference,
        calls=calls,
        rounds=len(own),
        ms=med,
        ms_q1=q1,
        ms_q3=q3,
        ratio=ratio,
        ratio_q1=ratio_q1,
        ratio_q3=ratio_q3,
        above_ms=extra,
        above_q1=extra_q1,
        above_q3=extra_q3,
        round_s=list(own),
    )


def summary(r):
    return (
        f"{r['ms']:.3f} ms a call, {r['ratio']:.3f}x [{r['ratio_q1']:.3f}, {r['ratio_q3']:.3f}] "
        f"{r['floor']}, {r['above_ms']:+.3f} ms [{r['above_q1']:+.3f}, {r['above_q3']:+.3f}]"
    )


def markdown(call_rows):
    lines = [
        "",
        "## What does one call cost?",
        "",
        "A script's loop: one call per small graph (the shipped examples and random graphs of "
        "up to 127 vertices and 400 edges), each started with its input file as standard "
        "input and its answer read and checked. Each program is read against "
        f"`{CALL_REFERENCE}`, an empty fully static process, in the same rounds: its time "
        "over the reference's, and what it adds to it. `comp_empty` does nothing and is "
        "linked as the release build links; g++ passes `--as-needed`, so it loads the C "
        "library only. `comp_empty_streams` only constructs the standard streams, so that "
        "it loads the C++ library and runs its start-up. `comp_empty_static_twin` is a "
        "second build of the reference: its row is the noise of the measurement.",
        "",
    ]
    body = []
    for r in call_rows:
        package, linked = LINKED.get(r["program"], ("peer", "Python"))
        if r["program"] == "comp_bgl":
            package, linked = "peer", "shared C and C++ libraries"
        ratio = f"{quartiles(r, 'ratio')}"
        above = f"{r['above_ms']:+.3f} [{r['above_q1']:+.3f}, {r['above_q3']:+.3f}]"
        if r["program"] == r["floor"]:
            ratio, above = "1", "0"
        ms = f"{r['ms']:.3f} [{r['ms_q1']:.3f}, {r['ms_q3']:.3f}]"
        body.append(
            [f"`{r['program']}`", package, linked, r["calls"], r["rounds"], ms, ratio, above]
        )
    head = ["program", "ships in", "linked", "calls a round", "rounds", "ms a call"]
    head += [f"over `{CALL_REFERENCE}`", "ms above it"]
    lines += table(head, body, ["---", "---", "---", "---:", "---:", "---:", "---:", "---:"])
    return lines + ["", in_words(call_rows)]


def in_words(call_rows):
    """Each package's range of median ratios to the reference, and how much of what
    the .deb's programs cost above the tarball's is loading the shared libraries,
    from the figures taken within each round."""
    ratio = {r["program"]: r["ratio"] for r in call_rows}

    def span(package):
        found = [ratio[p] for p, (where, _) in LINKED.items() if where == package and p in ratio]
        if not found:
            return None
        low, high = min(found), max(found)
        return f"{low:.2f}x" if f"{low:.2f}" == f"{high:.2f}" else f"{low:.2f}x to {high:.2f}x"

    parts = [
        f"{what} programs {span(p)}"
        for p, what in [(TARBALL, "the tarballs'"), (DEB, "the .deb's")]
        if span(p)
    ]
    text = f"A call costs, over `{CALL_REFERENCE}`: " + "; ".join(parts) + "."
    ms = {r["program"]: r["above_ms"] for r in call_rows}
    # Any program would do: each is linked as the others are, and what the libraries
    # cost to load does not depend on the method. The first of programs.txt.
    program = methods.PROGRAMS[0]
    pairs = [
        ("comp_empty_streams", "comp_empty_streams_static"),
        (program, program + "_static"),
    ]
    if all(p in ms for pair in pairs for p in pair):
        loading = ms["comp_empty_streams"] - ms["comp_empty_streams_static"]
        shared = ms[program] - ms[program + "_static"]
        text += (
            f" Linked with shared libraries, an empty program that constructs the streams costs "
            f"{loading:.3f} ms a call more than the same linked statically; the .deb's "
            f"`{program}` costs {shared:.3f} ms more than the tarball's. The first is "
            "loading the shared C and C++ libraries and nothing else: "
            f"{100 * loading / shared:.0f} % of the second."
        )
    return text
