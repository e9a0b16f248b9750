#!/usr/bin/env python3
"""The documents' sentences rendered from the declarations (programs.txt, each
method.json, bench/inputs.py's FAMILIES), by bench/documents.py and, for the packages'
texts, cmake/said.cmake.

- Committed: every document with marked blocks is what python3 -m bench.documents
  renders from the declarations: a declaration changed without the render, or a
  block edited by hand, fails; and a render that fails writes nothing.
- Known: the renderer against a known answer: tests/declared/declarations.json, two
  programs, two families and the figures of a run of its own, renders
  tests/declared/expected.txt, worked out by hand from the declarations (a count, a
  list, a per cent, a family named or not, a figure put into a sentence wrapped as a
  bullet), so that the renderer is held from outside, not by its own output.
- Said: cmake/said.cmake's words, run by cmake -P on the same declarations, against
  the answers worked out by hand here.

    test_declared.py [--cmake CMAKE] [Committed | Known | Said]
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_declared.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench import documents
from tests import runner

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HERE = os.path.join(REPO, "tests", "declared")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake", help="cmake, which runs cmake/said.cmake")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


def fixture():
    with open(os.path.join(HERE, "declarations.json"), encoding="utf-8") as f:
        return json.load(f)


class Committed(unittest.TestCase):
    def test_each_document_is_its_render(self):
        for path in documents.DOCUMENTS:
            with self.subTest(path):
                with open(os.path.join(REPO, path), encoding="utf-8") as f:
                    text = f.read()
                self.assertEqual(
                    text,
                    documents.rendered(path, text),
                    f"{path} is not what its declarations render: edit the declarations "
                    "(programs.txt, <method>/method.json, bench/inputs.py) or the committed "
                    "run (docs/record.json), not the marked blocks, then "
                    "python3 -m bench.documents",
                )

    def test_a_render_that_fails_writes_nothing(self):
        # README.md renders; benchmarking.md has lost its end mark: neither is written
        with tempfile.TemporaryDirectory() as tmp:
            for path in documents.DOCUMENTS:
                os.makedirs(os.path.join(tmp, os.path.dirname(path)), exist_ok=True)
                shutil.copy(os.path.join(REPO, path), os.path.join(tmp, path))
            readme = os.path.join(tmp, "README.md")
            with open(readme, encoding="utf-8") as f:
                stale = f.read().replace(" ways\n", " ways, by hand\n", 1)
            with open(readme, "w", encoding="utf-8") as f:
                f.write(stale)
            broken = os.path.join(tmp, "docs", "benchmarking.md")
            with open(broken, encoding="utf-8") as f:
                text = f.read().replace(documents.END.format("gate"), "")
            with open(broken, "w", encoding="utf-8") as f:
                f.write(text)
            with self.assertRaisesRegex(
                ValueError, "docs/benchmarking.md: block 'gate' has no end"
            ):
                documents.render(tmp)
            with open(readme, encoding="utf-8") as f:
                self.assertEqual(f.read(), stale)
            with open(broken, encoding="utf-8") as f:
                self.assertEqual(f.read(), text)
            self.assertEqual(
                [name for _, _, names in os.walk(tmp) for name in names if name.startswith(".")],
                [],
                "a render's unfinished files are left behind",
            )


def expected():
    """{(document, block): lines} of tests/declared/expected.txt."""
    out, key = {}, None
    with open(os.path.join(HERE, "expected.txt"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            head = re.fullmatch(r"== (\S+): (\S+)", line)
            if head:
                key = head.groups()
                out[key] = []
            else:
                out[key].append(line)
    return out


class Known(unittest.TestCase):
    def test_the_small_declarations_render_as_worked_out(self):
        decl = fixture()
        got = documents.blocks(decl["programs"], decl["families"], decl["figures"])
        want = expected()
        self.assertEqual(sorted((d, b) for d, blocks in got.items() for b in blocks), sorted(want))
        for (document, block), lines in want.items():
            with self.subTest(f"{document}: {block}"):
                self.assertEqual(got[document][block], lines)

    def test_a_figure_the_run_has_none_of_is_refused(self):
        # comp_lists, which the run did not measure, quoting a figure of its own run,
        # and comp_scan one of a family the run did not measure it on
        for program, said, missing in [
            ("comp_lists", "Its medians: {read_medians}.", "read_medians"),
            ("comp_scan", "On uniform: {read_largest[uniform]}.", "uniform"),
        ]:
            with self.subTest(program):
                decl = fixture()
                decl["programs"][program]["compared"] = said
                with self.assertRaisesRegex(
                    ValueError, rf"{program}'s compared quotes \{{{missing}\}}, a figure the"
                ):
                    documents.blocks(decl["programs"], decl["families"], decl["figures"])

    def test_the_marks_are_spliced(self):
        # each block replaced whole, indented as its mark, the text around it kept; a
        # block the text does not mark is refused, as is one that nothing renders
        start, end = documents.START.format("run"), documents.END.format("run")
        text = f"<p>\n  {start}\n  old line\n\n  {end}\n</p>"
        self.assertEqual(
            documents.spliced(text, {"run": ["one", "", "two"]}, "page"),
            f"<p>\n  {start}\n  one\n\n  two\n  {end}\n</p>",
        )
        with self.assertRaisesRegex(ValueError, "page: no marks of the blocks stale"):
            documents.spliced(text, {"run": [], "stale": []}, "page")
        with self.assertRaisesRegex(ValueError, "page: a block 'run' that nothing renders"):
            documents.spliced(text, {}, "page")


SAID = """
set(COMP_PROGRAMS {programs})
{declared}
function(comp_declared out program)
  string(JSON value GET "${{COMP_DECLARED_${{program}}}}" ${{ARGN}})
  set(${{out}} "${{value}}" PARENT_SCOPE)
endfunction()
include("{said}")
comp_listed(three a b c)
comp_listed(one a)
comp_wrapped(short 7 "aa bbb cc  dddd e")
comp_wrapped(long 5 "abcdefghij k")
foreach(name COMP_PROGRAM_COUNT COMP_PROGRAM_COUNT_LOWER COMP_FIRST_PROGRAM
        COMP_METHODS_SAID three one short long)
  message("${{name}}=[${{${{name}}}}]")
endforeach()
"""


class Said(unittest.TestCase):
    def test_the_words_of_the_packages_texts(self):
        programs = fixture()["programs"]
        with tempfile.TemporaryDirectory() as tmp:
            declared = []
            for program, facts in programs.items():
                path = os.path.join(tmp, f"{program}.json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(facts, f)
                declared.append(f"file(READ [[{path}]] COMP_DECLARED_{program})")
            script = os.path.join(tmp, "said.cmake")
            with open(script, "w", encoding="utf-8") as f:
                f.write(
                    SAID.format(
                        programs=" ".join(programs),
                        declared="\n".join(declared),
                        said=os.path.join(REPO, "cmake", "said.cmake").replace("\\", "/"),
                    )
                )
            p = subprocess.run([ARGS.cmake, "-P", script], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(
            dict(re.findall(r"^(\w+)=\[(.*?)\]$", p.stderr, re.M | re.S)),
            {
                "COMP_PROGRAM_COUNT": "Two",
                "COMP_PROGRAM_COUNT_LOWER": "two",
                "COMP_FIRST_PROGRAM": "comp_scan",
                # each summary up to its ";"
                "COMP_METHODS_SAID": "comp_scan rescans its labels and comp_lists walks "
                "adjacency lists",
                "three": "a, b and c",
                "one": "a",
                # "cc dddd" is 7 columns, at the width; a word longer than it stands alone
                "short": "aa bbb\ncc dddd\ne",
                "long": "abcdefghij\nk",
            },
        )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
