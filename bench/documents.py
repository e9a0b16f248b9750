#!/usr/bin/env python3
"""The documents' sentences that state what the declarations say: how many programs
there are and which (programs.txt), what each method stores, its floor, its full
run's targets and its gate's limits (each <method>/method.json), each method's
sentence of the README's comparison (its "compared", with the figures of the
committed run it quotes, from docs/record.json), and the README's table of methods
(its "table", with the counted figures of docs/cost.csv). Each stands between two
marks in its document,

    <!-- rendered by python3 -m bench.documents from the declarations: NAME -->
    ...
    <!-- end of NAME -->

and is rendered there, with every other block and the table, by one command:

    python3 -m bench.documents

The test docs.Declared holds each committed document to its render, and
bench.Declared.Known the renderer to the hand-checked render of a small set of
declarations of its own (tests/declared/). Every document is rendered before any is
written, and each is written whole into a file beside it and moved into place: a
render that fails leaves the documents as they were. The packages' texts are
worded by CMake from the same declarations (cmake/said.cmake).
"""

import argparse
import os
import re
import sys
import tempfile
import textwrap

# Run as python3 bench/documents.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import cost_render, inputs, quotes, record
from tools import methods

REPO = methods.ROOT
START = "<!-- rendered by python3 -m bench.documents from the declarations: {} -->"
END = "<!-- end of {} -->"
MARK = re.compile(
    r"^( *)<!-- rendered by python3 -m bench\.documents from the declarations: (\S+) -->$"
)
WIDTH = 84  # the README's and benchmarking.md's lines
# What each floor is, as the README says it times a program against it: reading alone,
# and each floor that does more, in the words of the method it is the floor of.
FLOOR_WORDS = {"comp_baseline": "a program that only reads the input"}
FLOOR_WORDS.update({f: words["said"] for f, words in methods.FLOOR_WORDS.items()})
# The documents with blocks rendered here, each rendered whole.
DOCUMENTS = ["README.md", "docs/benchmarking.md", "web/page/index.html"]
NUMBERS = "zero one two three four five six seven eight nine ten".split()


def number(count):
    """A count as the documents write it: a word up to ten, digits past it."""
    return NUMBERS[count] if count < len(NUMBERS) else str(count)


def listed(items):
    """ "a", "a and b", "a, b and c"."""
    items = list(items)
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def code(names):
    return [f"`{name}`" for name in names]


def wrapped(text, width=WIDTH):
    return textwrap.wrap(text, width, break_long_words=False, break_on_hyphens=False)


def opening(declared):
    """README.md's title and first paragraph: the programs, counted and named."""
    count = number(len(declared))
    text = (
        f"{count.capitalize()} console programs, {listed(code(declared))}, read an undirected "
        "graph from standard input and print one line: the number of its connected "
        "components **minus one**. For a graph with at least one vertex that is the least "
        "number of edges that would connect it, so a connected graph prints `0`; a graph with "
        f"no vertices prints `-1`. The {count} print the same answer and differ in method, "
        "running time and memory."
    )
    return [f"# Counting the components of a graph, {count} ways", ""] + wrapped(text)


def floors(declared):
    """README.md's sentence of what each program is timed against: its floor."""
    by = {}
    for program, facts in declared.items():
        by.setdefault(facts["floor"], []).append(program)
    said = [f"{listed(code(programs))} against {FLOOR_WORDS[f]}" for f, programs in by.items()]
    return wrapped(
        "Each program is timed against a floor that does everything but its method, in the "
        f"same interleaved rounds: {', '.join(said)}."
    )


def memory(declared):
    """README.md's sentence of whose memory grows with m: the programs that store their
    edges."""
    stores = [p for p, facts in declared.items() if facts["stores_edges"]]
    others = [p for p in declared if p not in stores]
    if not stores:
        said = "No program stores the graph"
    elif len(stores) == 1:
        said = f"{listed(code(stores))} alone stores the graph, and its memory grows with m"
    else:
        said = f"{listed(code(stores))} store the graph, and their memory grows with m"
    if others:
        stay = "stays" if len(others) == 1 else "stay"
        said += f"; {listed(code(others))} {stay} at the process's own few MiB at every m"
    return wrapped(said + ".")


def limit_words(entries, families, figure):
    """A program's limits of entries ([what, limit[, families]]), each as figure(what,
    limit) words it, with the families it holds on where it names some."""
    said = []
    for entry in entries:
        on = ""
        if len(entry) > 2 and list(entry[2]) != list(families):
            on = " on " + listed(code(entry[2]))
        said.append(figure(entry[0], entry[1]) + on)
    return listed(said)


def quoted(program, key, text, figures):
    """text, a sentence of program's declaration key, with each {name} in it the figure
    of that name of the program's own run, and each {program[name]} another program's
    (figures: {program: {name: figure}}, bench/quotes.py's program_figures)."""
    try:
        # its own figures by name, a peer's under the peer's name
        return text.format(**{**figures, **figures.get(program, {})})
    except (KeyError, IndexError) as error:
        raise ValueError(
            f"{program}'s {key} quotes {{{error.args[0]}}}, a figure the committed run "
            "has none of for it (bench/quotes.py's program_figures names each figure; a "
            "program before its first full run quotes none)"
        ) from None


def compared(declared, figures):
    """README.md's list of the methods compared: each program's "compared", a bullet,
    its figures quoted()."""
    lines = []
    for program, facts in declared.items():
        said = quoted(program, "compared", facts["compared"], figures)
        # a bullet: its lines indented under its "- ", to the same width
        lines += [("  " if i else "- ") + line for i, line in enumerate(wrapped(said, WIDTH - 2))]
    return lines


def counted(declared):
    """Each program's gate entries of counted figures, and of memory."""
    for program, facts in declared.items():
        yield program, [e for e in facts["gate"] if e[0] != "memory"], [
            e for e in facts["gate"] if e[0] == "memory"
        ]


def gate_percent(declared, families):
    """README.md's sentence of the gate's counted limits, in per cent over the floor."""
    said = [
        f"`{p}` at most "
        + limit_words(entries, families, lambda what, x: f"{100 * (x - 1):.0f} % more {what}")
        for p, entries, _ in counted(declared)
        if entries
    ]
    return wrapped(
        "The gate holds each program's counted figures to its floor's, on every input unless "
        f"one is named: {'; '.join(said)}."
    )


def gate_ratio(declared, families):
    """docs/benchmarking.md's sentences of the gate's limits: each program's counted
    figures over its floor's, and its memory in bytes per edge."""
    said = [
        f"`{p}` " + limit_words(entries, families, lambda what, x: f"{what} {x:g}x")
        for p, entries, _ in counted(declared)
        if entries
    ]
    held = [
        f"`{p}` " + limit_words(entries, families, lambda what, x: f"{x:g}")
        for p, _, entries in counted(declared)
        if entries
    ]
    return wrapped(
        "The limits, each over the floor's figure and on every family unless one is named: "
        f"{'; '.join(said)}. The memory limits, in bytes per edge: {', '.join(held)}."
    )


def targets(declared, families, figures):
    """docs/benchmarking.md's sentences of the full run's targets: each program's time
    over its floor's and its memory in bytes per edge, then the reason of each that
    gives one (a target's fourth item), with the figures of its run it names, as a
    method's "compared" names them."""
    said = [
        f"`{p}` "
        + limit_words(
            facts["targets"],
            families,
            # a time is a ratio to the floor's, a memory bytes an edge
            lambda what, x: f"{what} {x:g}x" if what == "time" else f"{what} {x:g}",
        )
        for p, facts in declared.items()
    ]
    text = (
        "The targets, time as a ratio to the floor's and memory in bytes an edge, the "
        f"memory on every family unless one is named: {'; '.join(said)}."
    )
    for program, facts in declared.items():
        for entry in facts["targets"]:
            if len(entry) > 3:
                text += " " + quoted(program, "targets", entry[3], figures)
    return wrapped(text)


def blocks(declared, families, figures):
    """{document: {block: its lines}}: every block of every document, rendered from
    declared ({program: its method.json}, in programs.txt's order), families (the
    input families' names) and figures (each program's figures of the committed run,
    {program: {name: text}})."""
    count = number(len(declared))
    return {
        "README.md": {
            "opening": opening(declared),
            "floors": floors(declared),
            "memory": memory(declared),
            "compared": compared(declared, figures),
            "gate": gate_percent(declared, families),
        },
        "docs/benchmarking.md": {
            "targets": targets(declared, families, figures),
            "gate": gate_ratio(declared, families),
        },
        "web/page/index.html": {
            "title": [
                f"<title>{count.capitalize()} ways to count components, step by step</title>"
            ],
            "heading": [f"<h1>{count.capitalize()} ways to count components, step by step</h1>"],
            "run": [
                f'<button id="run" type="button" class="primary">Run the {count} programs</button>'
            ],
            "stale": [
                '<p class="stale-note">The graph was edited: this is the run of the graph '
                f"before. Run the {count} programs again.</p>"
            ],
        },
    }


def spliced(text, rendered, where):
    """text with each of its marked blocks replaced by rendered's lines of it, each
    indented as its start mark is. A block rendered that text does not mark, or one it
    marks that none renders, or a start without its end, is refused, naming where."""
    lines = text.split("\n")
    out, found, i = [], set(), 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        out.append(lines[i])
        i += 1
        if not mark:
            continue
        indent, name = mark.groups()
        if name not in rendered:
            raise ValueError(f"{where}: a block {name!r} that nothing renders")
        end = indent + END.format(name)
        try:
            i = lines.index(end, i)
        except ValueError:
            raise ValueError(f"{where}: block {name!r} has no end, {end.strip()!r}") from None
        out += [indent + line if line else line for line in rendered[name]]
        found.add(name)
    missing = sorted(set(rendered) - found)
    if missing:
        raise ValueError(f"{where}: no marks of the blocks {', '.join(missing)}")
    return "\n".join(out)


def rendered(path, text, declared=None, families=None, cells=None, figures=None):
    """The text of the document path (relative to the repository) as the declarations
    and the committed run render it: the repository's own unless given."""
    declared = methods.DECLARED if declared is None else declared
    families = list(inputs.FAMILIES) if families is None else families
    figures = quotes.program_figures(record.load()) if figures is None else figures
    out = spliced(text, blocks(declared, families, figures)[path], path)
    if path == "README.md":
        if cells is None:
            cells = cost_render.readme_cells(
                cost_render.read_csv(os.path.join(REPO, "docs", "cost.csv"))
            )
        out = cost_render.with_table(out, cells)
    return out


def render(root=REPO):
    """Renders every document of root in place: all of them, or none if one fails."""
    texts = {}
    for path in DOCUMENTS:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            texts[path] = rendered(path, f.read())
    for path, text in texts.items():
        target = os.path.join(root, path)
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(target), prefix=".render-")
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                f.write(text)
            os.chmod(tmp, os.stat(target).st_mode & 0o777)
            os.replace(tmp, target)
        except BaseException:
            os.unlink(tmp)
            raise
    return list(texts)


def main():
    parser = argparse.ArgumentParser(prog="documents.py", description=__doc__.split("\n\n")[0])
    parser.parse_args()
    try:
        written = render()
    except (OSError, ValueError, KeyError, record.Missing) as error:
        sys.exit(f"documents.py: {error}; nothing written")
    print(f"rendered {', '.join(written)} from the declarations")


if __name__ == "__main__":
    main()
