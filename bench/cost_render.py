"""The counted work's rendering: its section of benchmark.md, the README's cost cells,
cost.csv and cost-rounds.csv, and cost.svg (by cost.gp)."""

import csv
import os
import subprocess
import tempfile

from bench import inputs, plotted
from tools import methods
from bench.cost_count import COUNT_FIELDS, FAMILIES, PROGRAMS
from bench.cost_judge import per_edge
from bench.cost_words import fmt, time_words, words


HERE = os.path.dirname(os.path.abspath(__file__))


def cell(triple, digits=2):
    if triple is None:
        return "-"
    med, q1, q3 = triple
    return f"{med:.{digits}f} [{q1:.{digits}f}, {q3:.{digits}f}]"


def markdown(rows, level="##"):
    """The section: for each method a table per series, both inputs side by side, and
    the words its counts give."""
    lines = [
        f"{level} How does each method's counted work grow?",
        "",
        "Each program's counting copy, made from its own source, runs the method as the "
        "program does and counts its unit steps: `comp_relabel`'s slots looked at by its "
        "scans and its table reads, 2 an edge; `comp_forest`'s tests of a parent link, one "
        "per link its walks follow and one at each root; `comp_dfs`'s list appends and the "
        "list entries its searches look at. The counts are exact, the same on any machine; "
        "`cost.csv` beside this file holds each one. `steps x2` is steps(2m)/steps(m) (or, "
        "as n doubles, steps at the next n over steps at this n; the last step is "
        "127/64). `time x2` is the same ratio of the program's wall time, and `floor x2` "
        "of its floor's (`comp_baseline`, reading alone; `comp_dfs_floor`, reading and "
        "storing the lists), each taken within a round of interleaved runs of every "
        "program on every input of the table: median [first, third quartile]. Where a "
        "program's time grows as its floor's, it is reading; where it grows as its steps, "
        "it is its method.",
    ]
    for program in [p for p in PROGRAMS if any(r["program"] == p for r in rows)]:
        lines += (
            [f"{level}# `{program}`", ""] if lines[-1] == "" else ["", f"{level}# `{program}`", ""]
        )
        for series in ["m", "n"]:
            mine = [r for r in rows if r["program"] == program and r["series"] == series]
            if not mine:
                continue
            size = "m" if series == "m" else "n"
            keys = sorted({(r["n"], r["m"]) for r in mine})
            by = {(r["input"], r["n"], r["m"]): r for r in mine}
            head = [size]
            for family in FAMILIES:
                head += [f"{family}: steps per edge", "steps x2", "time x2", "floor x2"]
            body = []
            for n, m in keys:
                line = [m if series == "m" else n]
                for family in FAMILIES:
                    r = by.get((family, n, m))
                    if r is None:
                        line += ["-"] * 4
                        continue
                    x2 = "-" if r["steps_x2"] is None else fmt(r["steps_x2"])
                    line += [fmt(per_edge(r)), x2, cell(r["time_x2"]), cell(r["floor_x2"])]
                body.append(line)
            fixed = f"{inputs.N} vertices" if series == "m" else f"m = {mine[0]['m']}"
            lines += [f"As {size} doubles ({fixed}):", ""]
            lines += ["| " + " | ".join(map(str, head)) + " |"]
            lines += ["| " + " | ".join(["---:"] * len(head)) + " |"]
            lines += ["| " + " | ".join(map(str, b)) + " |" for b in body]
            lines.append("")
            for family in FAMILIES:
                group = sorted(
                    [r for r in mine if r["input"] == family], key=lambda r: (r["n"], r["m"])
                )
                if group:
                    said = words(program, family, series, group) + [time_words(group, size)]
                    lines.append(f"- {family}: " + " ".join(t for t in said if t))
            lines.append("")
    lines += ["![Counted steps per edge against m](cost.svg)"]
    return lines


def readme_cells(rows):
    """The README's cost figures, from the counts of the m-doubling series at 127
    vertices: {program: text}. The README quotes them as they are."""
    m_rows = [r for r in rows if r["series"] == "m"]

    def at(program, family):
        return sorted(
            [r for r in m_rows if r["program"] == program and r["input"] == family],
            key=lambda r: r["m"],
        )

    def each(rows, ratio, digits=0):
        """The figure over every row: one value, or its range."""
        values = sorted({f"{ratio(r):.{digits}f}" for r in rows}, key=float)
        return values[0] if len(values) == 1 else f"{values[0]} to {values[-1]}"

    # Each method words its own cell (<method>/rules.py, readme_cost), from its rows
    # of each family: None until they are counted.
    out = {}
    for program in PROGRAMS:
        rows_of = {family: at(program, family) for family in FAMILIES}
        text = methods.rules(program).readme_cost(rows_of, each, fmt, per_edge)
        if text:
            out[program] = text
    return out


# The README's table of methods, between these two lines: written by
# python3 -m bench.documents (or bench.cost --readme), each row from its method.json's "table" and its
# counted figures from docs/cost.csv, and held to that render by cost.Readme.
TABLE_START = (
    '<!-- written by python3 -m bench.documents, from each method.json\'s "table" and '
    "docs/cost.csv: edit those, not this table -->"
)
TABLE_END = "<!-- end of the table of methods -->"


def readme_table(cells):
    """The README's table of methods, between its two marks: a row a program, its
    time cell ending with its counted figures (cells, readme_cells') once counted."""
    lines = [TABLE_START, "| program | method | time | memory |", "| --- | --- | --- | --- |"]
    for program in PROGRAMS:
        table = methods.DECLARED[program]["table"]
        time = table["time"] + (f"; {cells[program]}" if program in cells else "")
        lines.append(f"| `{program}` | {table['method']} | {time} | {table['memory']} |")
    return "\n".join(lines + [TABLE_END]) + "\n"


def with_table(readme, cells):
    """readme's text with its table of methods rendered anew."""
    start, end = readme.index(TABLE_START), readme.index(TABLE_END) + len(TABLE_END) + 1
    return readme[:start] + readme_table(cells) + readme[end:]


# cost.csv's columns: a row's own values as they are, then the figures worked out
AS_THEY_ARE = ["series", "input", "n", "m", "program", "answer", "last_join", *COUNT_FIELDS]
AS_THEY_ARE += ["steps"]
CSV_FIELDS = AS_THEY_ARE + ["steps_per_edge", "steps_x2", "broken"]
CSV_FIELDS += [f"{k}_{q}" for k in ["time_x2", "floor_x2"] for q in ["median", "q1", "q3"]]


def write_csv(path, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(CSV_FIELDS)
        for r in rows:
            line = [r[k] for k in AS_THEY_ARE]
            line += [f"{per_edge(r):.6g}", "" if r["steps_x2"] is None else f"{r['steps_x2']:.6g}"]
            line.append(r["broken"])
            for k in ["time_x2", "floor_x2"]:
                line += [""] * 3 if r[k] is None else [f"{v:.6g}" for v in r[k]]
            w.writerow(line)


# The words of each program's counted line (<method>/rules.py's COUNTED).
COUNTED = {p: methods.rules(p).COUNTED for p in PROGRAMS}


def every_word(counted):
    """The words counted's programs count, each once, in the programs' order."""
    return list(dict.fromkeys(w for own in counted.values() for w in own))


def with_counts(row, where, counted=None):
    """row (of cost.csv, or of a record's counted work) with every word that the
    declarations count (counted, {program: its words}, the tree's unless given): a
    word its own program does not count is 0, and may be absent, as it is from a
    file or record made before a method with a word of its own was declared, whose
    program it has no row of; a word its program counts must be there."""
    counted = COUNTED if counted is None else counted
    lacks = [w for w in counted.get(row["program"], []) if w not in row]
    if lacks:
        raise ValueError(
            f"{where}: no {', '.join(lacks)}, which {row['program']}'s counted line holds"
        )
    return dict(row, **{w: row.get(w, 0) for w in every_word(counted)})


def read_csv(path, counted=None):
    """The rows of a cost.csv, as markdown and readme_cells take them, each with
    every counted word of the declarations (with_counts): a column of a word that no
    program of the file counts may be missing. Any other column missing, a row cut
    short or a figure that is not a number fails, naming the file and the line."""
    counted = COUNTED if counted is None else counted
    words = every_word(counted)
    with open(path, newline="") as f:
        lines = csv.DictReader(f)
        head = lines.fieldnames or []
        numbers = ["n", "m", "answer", "last_join", "steps"]
        needed = ["series", "input", "program", "broken", *numbers, "steps_x2"]
        needed += [f"{k}_{x}" for k in ["time_x2", "floor_x2"] for x in ["median", "q1", "q3"]]
        lost = [k for k in needed if k not in head]
        if lost:
            raise ValueError(f"{path}: no column {', '.join(lost)}")
        out = []
        for line in lines:
            where = f"{path}, line {lines.line_num}"
            if None in line or None in line.values():
                got = [v for k, v in line.items() if k is not None and v is not None]
                got += line.get(None, [])
                raise ValueError(f"{where}: {len(got)} fields, where the header has {len(head)}")

            def number(k, read):
                try:
                    return read(line[k])
                except ValueError:
                    raise ValueError(f"{where}: {k} is {line[k]!r}, not a number") from None

            r = {k: line[k] for k in ["series", "input", "program", "broken"]}
            for k in numbers + [w for w in words if w in head]:
                r[k] = number(k, int)
            r["steps_x2"] = number("steps_x2", float) if line["steps_x2"] else None
            for k in ["time_x2", "floor_x2"]:
                q = [f"{k}_{x}" for x in ["median", "q1", "q3"]]
                r[k] = tuple(number(x, float) for x in q) if all(line[x] for x in q) else None
            out.append(with_counts(r, where, counted))
    return out


def write_rounds(path, rows, floors):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["series", "input", "n", "m", "program", "round", "seconds"])
        for r in rows:
            for i, t in enumerate(r.get("round_s") or [], 1):
                w.writerow([r["series"], r["input"], r["n"], r["m"], r["program"], i, f"{t:.6g}"])
        for p, family, series, n, m, times in floors:
            for i, t in enumerate(times, 1):
                w.writerow([series, family, n, m, p, i, f"{t:.6g}"])


def plot(out, rows):
    """cost.svg: steps per edge against m, each method on both inputs, by cost.gp."""
    with tempfile.TemporaryDirectory(prefix="comp-cost-") as data:
        for family in FAMILIES:
            for program in PROGRAMS:
                mine = [
                    r
                    for r in rows
                    if r["series"] == "m" and r["input"] == family and r["program"] == program
                ]
                with open(os.path.join(data, f"{family}-{program}.dat"), "w") as f:
                    for r in sorted(mine, key=lambda r: r["m"]):
                        f.write(f"{r['m']} {per_edge(r)}\n")
        subprocess.run(
            [
                "gnuplot",
                "-e",
                plotted.assignments(data=data, out=out),
                os.path.join(HERE, "cost.gp"),
            ],
            check=True,
        )


def write_all(out, rows, floors):
    """cost.csv, cost-rounds.csv and cost.svg into out; returns the section's lines,
    written from cost.csv as read back, so that its figures and words are the file's
    to the last digit (a ratio that the file rounds can print otherwise)."""
    path = os.path.join(out, "cost.csv")
    write_csv(path, rows)
    write_rounds(os.path.join(out, "cost-rounds.csv"), rows, floors)
    plot(out, rows)
    return markdown(read_csv(path))
