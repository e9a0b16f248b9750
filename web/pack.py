#!/usr/bin/env python3
"""Writes the page's data.json at build time: each program's own source, the line of
that source where each of its traced copy's steps is taken, and the shipped examples.

    pack.py --out page/data.json --program comp_forest forest/comp_forest.cpp \
            trace/src/traced_forest.cpp ... --example examples/two-components.txt ...

The traced copy is the program's source with the calls of its steps put in
(cmake/rewrite.cmake). The page shows the program's own source, so each call is
mapped back to a line of it: a line the rewrite changed (a call put into a loop's
test) is its own line; a call put in after a line of code stands for that line,
which it follows at once; a call put in before a loop, or at the end of a block,
stands for the next line that is not blank or a comment (the loop, or the brace
that ends the block). A step word with two calls (the walk
from each endpoint, the two appends of an edge, the table at the start and after
each edge) gets both lines, in the traced source's order.
"""

import argparse
import difflib
import json
import os
import re

CALL = re.compile(r"\bstep_([a-z]+)\(")
# step_lists writes @list lines; every other call writes its own word.
WORDS = {"lists": "list"}


def code(line):
    """Whether a line of the source does something: not blank, a comment or a brace."""
    text = line.strip()
    return bool(text) and not text.startswith("//") and text not in ("{", "}", "};")


def said(line):
    """Whether a line is more than blank or a comment: code, or a brace that ends a block."""
    text = line.strip()
    return bool(text) and not text.startswith("//")


def sites(original, traced):
    """{word: [1-based line of original, ...]} for every step call of traced."""
    found = {}
    matcher = difflib.SequenceMatcher(a=original, b=traced, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag == "equal":
            continue
        for j in range(j1, j2):
            match = CALL.search(traced[j])
            if not match or match.group(1) == "exit":
                continue
            word = WORDS.get(match.group(1), match.group(1))
            if tag == "replace" and i2 - i1 == j2 - j1:
                line = i1 + (j - j1)
            elif (
                i1 > 0
                and j == j1
                and code(original[i1 - 1])
                and not re.search(r"\breturn\b|\bexit\b", original[i1 - 1])
            ):
                line = i1 - 1
            else:
                line = next((k for k in range(i1, len(original)) if said(original[k])), i1)
            found.setdefault(word, []).append(line + 1)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument(
        "--program", nargs=3, action="append", default=[], metavar=("NAME", "SOURCE", "TRACED")
    )
    parser.add_argument("--example", action="append", default=[])
    args = parser.parse_args()
    data = {"programs": {}, "examples": {}}
    for name, source, traced in args.program:
        with open(source) as f:
            text = f.read()
        with open(traced) as f:
            rewritten = f.read()
        lines = text.splitlines()
        answer = next(k for k, line in enumerate(lines, 1) if "std::cout << cnt - 1" in line)
        data["programs"][name] = {
            "file": os.path.basename(source),
            "source": text,
            "sites": sites(lines, rewritten.splitlines()),
            "answer": answer,
        }
    for path in sorted(args.example):
        with open(path) as f:
            data["examples"][os.path.basename(path)] = f.read()
    with open(args.out, "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
