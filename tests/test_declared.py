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
- Counted: tests/declared/counted.json, the tree's declarations and a method more
  whose counted line has a word of its own, against the committed docs/cost.csv and
  the renderer's record, which have no figure of it: the counted work is read and
  rendered, the word 0 where it is not counted, and a fault of a file (a column a
  counted row needs, a row cut short, a figure not a number) is named with its line.
- Said: cmake/said.cmake's words, run by cmake -P on the same declarations, against
  the answers worked out by hand here.

    test_declared.py [--cmake CMAKE] [Committed | Known | Counted | Said]
"""

import argparse
import csv
import io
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

from bench import cost_render, documents, render
from tests import runner
from tools import methods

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


def edited(text, line=None, column=None, value=None, cut=False):
    """A CSV's text with one fault: a column taken out of every line, one line's field
    of column given value, or that line's last field cut off."""
    rows = list(csv.reader(io.StringIO(text)))
    if column is not None and line is None:
        at = rows[0].index(column)
        rows = [r[:at] + r[at + 1 :] for r in rows]
    elif cut:
        rows[line - 1] = rows[line - 1][:-1]
    elif column is not None:
        rows[line - 1][rows[0].index(column)] = value
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    return out.getvalue()


class Counted(unittest.TestCase):
    """A program declared before its first full run, whose counted line has a word of
    its own: docs/cost.csv and the committed record have no column or count of it, and
    every renderer of the counted work takes it as 0 in the rows of the programs that
    do not count it (its own program has no row yet); a file or record that lacks what
    a counted program's row needs fails, naming the file, the line and what is wrong."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(HERE, "counted.json"), encoding="utf-8") as f:
            extra = json.load(f)["programs"]
        tree = {p: methods.rules(p).COUNTED for p in methods.PROGRAMS}
        cls.counted = dict(tree, **extra)
        own = set(extra["comp_queue"]) - {w for own in tree.values() for w in own}
        if len(own) != 1:
            raise AssertionError(
                f"tests/declared/counted.json: comp_queue counts {sorted(own)} of its own, "
                "where it must count one word that no method of programs.txt counts"
            )
        (cls.word,) = own
        with open(os.path.join(REPO, "docs", "cost.csv"), newline="") as f:
            cls.committed = f.read()

    def read(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cost.csv")
            with open(path, "w", newline="") as f:
                f.write(text)
            try:
                return cost_render.read_csv(path, self.counted)
            except ValueError as error:
                # the file is named first, as the renderers print it
                self.assertTrue(str(error).startswith(path), str(error))
                raise

    def test_the_committed_figures_are_read_with_the_word_they_lack(self):
        self.assertNotIn(self.word, next(csv.reader(io.StringIO(self.committed))))
        got = self.read(self.committed)
        tree = cost_render.read_csv(os.path.join(REPO, "docs", "cost.csv"))
        self.assertEqual(got, [dict(r, **{self.word: 0}) for r in tree])
        # the programs counted keep their cells; comp_queue is not counted yet
        self.assertEqual(cost_render.readme_cells(got), cost_render.readme_cells(tree))
        self.assertNotIn("comp_queue", {r["program"] for r in got})

    def test_a_fault_of_the_file_is_named(self):
        first = next(csv.DictReader(io.StringIO(self.committed)))
        # comp_queue counted: a row of its own, in a file with no column of its word
        queued = self.committed + ",".join(
            "comp_queue" if k == "program" else v for k, v in first.items()
        )
        queued += "\n"
        lines = len(self.committed.splitlines())
        heads = len(first)
        cases = [
            (
                "a counted program's word",
                queued,
                rf"line {lines + 1}: no {self.word}, which comp_queue's",
            ),
            (
                "a word of the programs counted",
                edited(self.committed, column="looks"),
                r"line 3: no looks, which comp_forest's",
            ),
            (
                "a column every row needs",
                edited(self.committed, column="m"),
                r"cost\.csv: no column m$",
            ),
            (
                "a count",
                edited(self.committed, 2, "slots", "16002x"),
                r"line 2: slots is '16002x', not a number",
            ),
            (
                "a ratio",
                edited(self.committed, 4, "steps_x2", "-"),
                r"line 4: steps_x2 is '-', not a number",
            ),
            (
                "a row cut short",
                edited(self.committed, 5, cut=True),
                rf"line 5: {heads - 1} fields, where the header has {heads}",
            ),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                with self.assertRaisesRegex(ValueError, message):
                    self.read(text)

    def test_a_record_made_before_the_word(self):
        # the renderer's own record: comp_relabel's rows, made before comp_queue
        with open(os.path.join(REPO, "tests", "render", "record.json"), encoding="utf-8") as f:
            rows = json.load(f)["cost"]["rows"]
        for row in rows:
            with self.subTest(row["m"]):
                self.assertNotIn(self.word, row)
                got = cost_render.with_counts(row, "here", self.counted)
                lacked = {w for own in self.counted.values() for w in own if w not in row}
                self.assertEqual(got, dict(row, **dict.fromkeys(lacked, 0)))
                slots = {k: v for k, v in row.items() if k != "slots"}
                with self.assertRaisesRegex(ValueError, "here: no slots, which comp_relabel's"):
                    cost_render.with_counts(slots, "here", self.counted)

    def test_the_record_rendered_without_a_word(self):
        # bench.render's own path, under the tree's declarations: the record's rows of
        # comp_relabel without comp_dfs's searches, as a record made before comp_dfs
        # was declared has them, render with searches 0; without slots, which
        # comp_relabel counts, they fail, naming the row
        with open(os.path.join(REPO, "tests", "render", "record.json"), encoding="utf-8") as f:
            rec = json.load(f)
        for word, fails in [("searches", None), ("slots", r"cost row 0 \(comp_relabel, ")]:
            with self.subTest(word):
                before = [{k: v for k, v in r.items() if k != word} for r in rec["cost"]["rows"]]
                made = dict(rec, cost=dict(rec["cost"], rows=before))
                if fails:
                    with self.assertRaisesRegex(ValueError, fails + f".*no {word}, which"):
                        render.cost_rows(made)
                    continue
                rows, _ = render.cost_rows(made)
                self.assertEqual([r[word] for r in rows], [0] * len(before))
                self.assertEqual([r["slots"] for r in rows], [r["slots"] for r in before])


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
