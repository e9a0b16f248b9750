#!/usr/bin/env python3
"""Writes the page's data.json at build time: each program's own source, the words
of its counted copy's line, and the shipped examples.

    python3 -m web.pack --out page/data.json --program comp_forest forest/comp_forest.cpp \
            ... --example examples/two-components.txt ...

The words the page says of each method, its idea and what each counted word means,
are the method's own too (IDEA and MEANS of its rules.py), and so are the words of
each step (WORDS) and of the prediction mode's questions (QUESTIONS), filled in by the page as the pictures fill them in. What each message means is
the manual page's words (its DIAGNOSTICS list, --manual). The page marks the line of the source that each step writes itself (the traced
hooks, <method>/traced_<method>.hpp, with the line their anchor gives in
<method>/variants.cmake): nothing here works a line out. The counted words are the
method's own, <method>/rules.py's COUNTED (tools/methods.py loads it).
"""

import argparse
import json
import os
import re
import sys

# Run as python3 web/pack.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools import methods


# The placeholders of the manual page's messages: an edge's number, a vertex as read
# and the vertex count (its DIAGNOSTICS section says so).
PLACEHOLDER = {"K": r"\d+", "V": r"-?\d+", "n": r"\d+"}


def plain(line):
    """A line of mdoc as text: a macro's name dropped, Ns joining its neighbours,
    a lone punctuation mark put after the word before it; a placeholder (.Ar K) as
    {K}, for the page to fill in with the message's own number."""
    if not line.startswith("."):
        return line
    words = line.split()
    out = ""
    join = True
    for token in words[1:]:
        if words[0] == ".Ar" and token in PLACEHOLDER:
            token = "{" + token + "}"
        if token == "Ns":
            join = True
        elif join or token in {",", ";", ".", ":"}:
            out, join = out + token, False
        else:
            out += " " + token
    return out


def diagnostics(page, program):
    """[(pattern, what it means, placeholders)]: each message of the manual page's
    DIAGNOSTICS list, the program's name and ": " taken off, as a pattern of the whole
    message with a group for each placeholder, the manual's explanation of it (shared
    by the messages listed together, its placeholders written {K}), and the
    placeholders of the groups in order."""
    body = page.split(".Sh DIAGNOSTICS", 1)[1].split(".Bl -diag", 1)[1]
    found, items, words = [], [], []
    for line in body.splitlines():
        if line.startswith(".It ") or line.startswith(".El"):
            if words:
                found += [(item, " ".join(words), names) for item, names in items]
                items, words = [], []
            if line.startswith(".El"):
                break
            message = line[len(".It ") :].strip('"')
            prefix = program + ": "
            if not message.startswith(prefix):
                raise ValueError(f"{program}'s manual: a message not of {program}: {line}")
            parts = re.split(r"\b([KVn])\b", message[len(prefix) :])
            pattern = "".join(
                f"({PLACEHOLDER[part]})" if k % 2 else re.escape(part)
                for k, part in enumerate(parts)
            )
            items.append(("^" + pattern + "$", parts[1::2]))
        elif line.strip():
            words.append(plain(line))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument(
        "--program", nargs=2, action="append", default=[], metavar=("NAME", "SOURCE")
    )
    parser.add_argument("--manual", nargs=2, action="append", default=[], metavar=("NAME", "PAGE"))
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
            "tally": methods.rules(name).TALLY,
            "means": dict(methods.rules(name).MEANS),
            "idea": methods.rules(name).IDEA,
            "words": dict(methods.rules(name).WORDS),
            "questions": dict(methods.rules(name).QUESTIONS),
        }
    for name, path in args.manual:
        with open(path) as f:
            data["programs"][name]["diagnostics"] = diagnostics(f.read(), name)
    for path in sorted(args.example):
        with open(path) as f:
            data["examples"][os.path.basename(path)] = f.read()
    with open(args.out, "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
