"""What bench/plot.gp and bench/cost.gp draw, from the declarations: the gnuplot
variables that their loops run over, passed with gnuplot -e. The scripts name no
program; a method added to programs.txt gets its lines, styles and key entries here.

    programs       the programs, in programs.txt's order; a line style by the index
    reading        the floor of reading alone, the line at 1 of ratio.svg
    floors         the other floors, each once
    worst_time     the programs whose time on forest-worst time.svg draws too
    worst_memory   the programs whose memory on forest-worst memory.svg draws too
    fixed          the programs whose memory is the process's own, as a phrase
    said_FLOOR     the words of each floor in `floors`, in the keys
    steps_PROGRAM  the words of what cost.svg counts of each program
"""

from tools import methods

READING = "comp_baseline"


def phrase(names):
    """'a', 'a and b', 'a, b and c'."""
    return " and ".join(filter(None, [", ".join(names[:-1]), names[-1]]))


def variables():
    """{name: value} of the gnuplot variables of the module's docstring."""
    found = {
        "programs": " ".join(methods.PROGRAMS),
        "reading": READING,
        "floors": " ".join(f for f in methods.FLOORS if f != READING),
        "worst_time": " ".join(methods.WORST_LINES["time"]),
        "worst_memory": " ".join(methods.WORST_LINES["memory"]),
        "fixed": phrase([READING] + [p for p in methods.PROGRAMS if p not in methods.STORES_EDGES]),
    }
    found.update({f"said_{f}": words["key"] for f, words in methods.FLOOR_WORDS.items()})
    found.update({f"steps_{p}": methods.PLOTS[p]["steps"] for p in methods.PROGRAMS})
    return found


def assignments(**more):
    """The gnuplot -e text that sets variables() and more, each a string."""
    given = {**variables(), **more}
    for name, value in given.items():
        if "'" in value:
            raise ValueError(f"{name}: a quote in {value!r} would end gnuplot's string")
    return "; ".join(f"{name}='{value}'" for name, value in given.items())
