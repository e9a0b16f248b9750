#!/usr/bin/env python3
"""Writes the page's data.json at build time: each program's own source, the words
of its counted copy's line, and the shipped examples.

    python3 -m web.pack --out page/data.json --program comp_forest forest/comp_forest.cpp \
            ... --example examples/two-components.txt ...

The words the page says of each method, its idea and what each counted word means,
are the method's own too (IDEA and MEANS of its rules.py). The page marks the line of the source that each step writes itself (the traced
hooks, <method>/traced_<method>.hpp, with the line their anchor gives in
<method>/variants.cmake): nothing here works a line out. The counted words are the
method's own, <method>/rules.py's COUNTED (tools/methods.py loads it).
"""

import argparse
import json
import os

from tools import methods


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument(
        "--program", nargs=2, action="append", default=[], metavar=("NAME", "SOURCE")
    )
    parser.add_argument("--example", action="append", default=[])
    args = parser.parse_args()
    # order: the programs in programs.txt's order, which the keys, sorted, lose
    data = {"programs": {}, "order": [name for name, _ in args.program], "examples": {}}
    for name, source in args.program:
        with open(source) as f:
            text = f.read()
        data["programs"][name] = {
            "file": os.path.basename(source),
            "source": text,
            "counted": list(methods.rules(name).COUNTED),
            "means": dict(methods.rules(name).MEANS),
            "idea": methods.rules(name).IDEA,
        }
    for path in sorted(args.example):
        with open(path) as f:
            data["examples"][os.path.basename(path)] = f.read()
    with open(args.out, "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
