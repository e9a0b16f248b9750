#!/usr/bin/env python3
"""Runs cmake/rewrite.cmake, the script that makes the tests' variants of a program
from its source when the build runs, on a small source and rules of this test's own
(not a live program's: an edit of a program changes only its own folder), as it is
and edited:

- Anchors: the source as it is makes every variant, each with its hooks header; a
  harmless edit of the source (while (p[u] != 0) made while (p[u])) stops it with one
  report that lists every text that no longer matches, once, with every variant that
  looks for it, and writes nothing; a text the source still holds but a plant took
  away is the plant's, and a text there twice is named too.

- Sources: the build's manifest lists, for every variant of a program (the static
  build, the traced, counted and planted copies, the benchmark's plants; not the
  regression check's reference builds, of an old commit), the files of
  the tree it is made from, the program's own source among them, and no file the
  build makes: the variants' sources are rewritten only when they are built, so a
  variant listed as made from its generated copy would never be older than it after
  an edit of the program and a build of the target all.

    test_rewrite.py --cmake cmake [--build build/release] Anchors | Sources
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_rewrite.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import manifest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRIPT = os.path.join(ROOT, "cmake", "rewrite.cmake")

# A program of this test's own, shaped as the counters are (a forest of parent links),
# with rules that edit it as a method's variants.cmake edits its program.
SHOWN, SHOWN_RULES = "walk/comp_walk.cpp", "walk/variants.cmake"
SOURCE = """#include <iostream>

const int MAX = 128;

int p[MAX];

int main() {
    int n = 0, m = 0, e, u = 0, v = 0;
    std::cin >> n >> m;
    for (e = 0; e < m; e++) {
        std::cin >> u >> v;
        while (p[u] != 0)
            u = p[u];
        while (p[v] != 0)
            v = p[v];
        if (u != v)
            p[v] = u;
    }
    std::cout << n << std::endl;
}
"""
RULES = r"""macro(comp_steps)
  comp_edit("const int MAX = 128;\n" "const int MAX = 128;\n\n#include \"@HOOKS@\"\n")
  comp_edit("        while (p[u] != 0)" "        while (step_walk(1, u, p[u]) && p[u] != 0)")
  comp_edit("        while (p[v] != 0)" "        while (step_walk(2, v, p[v]) && p[v] != 0)")
  comp_edit("        if (u != v)\n" "        step_roots(u, v);\n        if (u != v)\n")
endmacro()

macro(plant_walk_reversed)
  comp_edit("            p[v] = u;\n" "            p[u] = v;\n")
endmacro()

macro(plant_walk_halving)
  comp_edit("        while (p[u] != 0)\n            u = p[u];\n"
            "        while (p[u] != 0)\n            u = p[u] = p[p[u]] ? p[p[u]] : p[u];\n")
endmacro()
"""
# name, plant, hooks: as trace/CMakeLists.txt lists a method's variants
VARIANTS = [
    ("traced_walk", "", "traced_walk.hpp"),
    ("counted_walk", "", "counted_walk.hpp"),
    ("planted_walk_reversed", "walk_reversed", "traced_walk.hpp"),
    ("planted_walk_halving", "walk_halving", "traced_walk.hpp"),
]
NAMES = [name for name, _, _ in VARIANTS]


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True, help="the cmake that runs the script")
    parser.add_argument("--build", help="the build folder, for Sources")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


class Anchors(unittest.TestCase):
    def rewrite(self, edit=None, plant=None, variants=VARIANTS):
        """(status, stderr, the files written) of the script on this test's source,
        changed by edit (old, new) if given, with the rules and plant, the text of one
        more plant macro, if given."""
        text = SOURCE
        if edit:
            if text.count(edit[0]) != 1:
                self.fail(
                    f"the edit's text is {text.count(edit[0])} times in the source: {edit[0]!r}"
                )
            text = text.replace(*edit)
        with tempfile.TemporaryDirectory() as tmp:
            source, folder = os.path.join(tmp, "comp_walk.cpp"), os.path.join(tmp, "out")
            rules, listed = os.path.join(tmp, "variants.cmake"), os.path.join(tmp, "list.cmake")
            with open(source, "w") as f:
                f.write(text)
            with open(rules, "w") as f:
                f.write(RULES + (plant or ""))
            with open(listed, "w") as f:
                f.writelines(f'comp_variant({n} "{p}" "{h}")\n' for n, p, h in variants)
            os.makedirs(folder)
            p = manifest.run(
                [ARGS.cmake, f"-DSOURCE={source}", f"-DSHOWN={SHOWN}", f"-DRULES={rules}"]
                + [f"-DSHOWN_RULES={SHOWN_RULES}", f"-DVARIANTS={listed}", f"-DFOLDER={folder}"]
                + ["-P", SCRIPT],
                capture_output=True,
                text=True,
            )
            made = {}
            for name in sorted(os.listdir(folder)):
                with open(os.path.join(folder, name)) as f:
                    made[name] = f.read()
        return p.returncode, p.stderr, made

    def refused(self, got, *faults):
        """That the script refused, wrote nothing, and reported exactly faults
        [(cause, variants, text)] first."""
        status, err, made = got
        self.assertNotEqual(status, 0, f"the script made the variants: {sorted(made)}")
        self.assertEqual(sorted(made), [], "a refused rewrite wrote files")
        lines = [
            f"The tests' variants of {SHOWN} were not made: "
            f"{len(faults)} text{'s' if len(faults) > 1 else ''} they look for did not match."
        ]
        for cause, variants, text in faults:
            lines.append(f"  {cause} {', '.join(variants)}:")
            lines.append('    "' + text.replace("\n", "\\n") + '"')
        lines.append(f"Follow the edit in {SHOWN_RULES} (HACKING.md, Changing a method).")
        want = "\n".join(lines) + "\n"
        self.assertEqual(err[: len(want)], want, f"the script's report:\n{err}")

    def test_source_as_it_is(self):
        status, err, made = self.rewrite()
        self.assertEqual((status, err), (0, ""), "the script refused the source as it is")
        self.assertEqual(sorted(made), sorted(n + ".cpp" for n in NAMES))
        for name, _, hooks in VARIANTS:
            text = made[name + ".cpp"]
            self.assertIn(f'#include "{hooks}"\n', text, f"{name} lacks its hooks header")
            self.assertIn("while (step_walk(1, u, p[u]) && p[u] != 0)", text, name)
        self.assertIn("p[u] = v;", made["planted_walk_reversed.cpp"], "the plant was not made")

    def test_harmless_edit_lists_every_text(self):
        got = self.rewrite(("while (p[u] != 0)", "while (p[u])"))
        lost = f"{SHOWN} no longer holds this text, looked for by the"
        self.refused(
            got,
            (f"{lost} steps of", NAMES, "        while (p[u] != 0)"),
            (
                f"{lost} plant of",
                ["planted_walk_halving"],
                "        while (p[u] != 0)\n            u = p[u];\n",
            ),
        )
        self.assertIn(f"2 texts did not match in {SHOWN}; nothing was made", got[1])

    def test_plant_that_takes_an_anchor_is_blamed(self):
        plant = (
            "macro(plant_walk_for)\n"
            '  comp_edit("        while (p[u] != 0)\\n" "        for (; p[u] != 0;)\\n")\n'
            "endmacro()\n"
        )
        got = self.rewrite(
            plant=plant, variants=[("planted_walk_for", "walk_for", "traced_walk.hpp")]
        )
        cause = f"{SHOWN} holds it, but the plant took away this text, looked for by the steps of"
        self.refused(got, (cause, ["planted_walk_for"], "        while (p[u] != 0)"))

    def test_plant_that_puts_an_anchor_in_twice_is_blamed(self):
        # the source holds the text once: its plant's copy of it is the plant's fault
        walk = "        while (p[v] != 0)\\n            v = p[v];\\n"
        plant = f'macro(plant_walk_again)\n  comp_edit("{walk}" "{walk}{walk}")\nendmacro()\n'
        variants = [("planted_walk_again", "walk_again", "traced_walk.hpp")]
        got = self.rewrite(plant=plant, variants=variants)
        cause = (
            f"{SHOWN} holds it once, but the plant put in a second copy of this text, looked for "
            "by the steps of"
        )
        self.refused(got, (cause, ["planted_walk_again"], "        while (p[v] != 0)"))

    def test_text_there_twice(self):
        twice = ("        if (u != v)\n", "        if (u != v)\n        if (u != v)\n")
        status, err, made = self.rewrite(twice)
        self.assertNotEqual(status, 0, "the script made the variants of a source with a text twice")
        self.assertEqual(sorted(made), [], "a refused rewrite wrote files")
        self.assertIn(
            f"  more than once in {SHOWN}, this text, looked for by the steps of "
            + ", ".join(NAMES)
            + ':\n    "        if (u != v)\\n"\n',
            err,
        )


class Sources(unittest.TestCase):
    def test_variants_are_made_from_the_tree(self):
        build = manifest.load(ARGS.build)
        # the presets' build folders are inside the tree
        source_dir = os.path.realpath(build.source_dir) + os.sep
        binary_dir = os.path.realpath(build.binary_dir) + os.sep
        # a reference build (the regression check's) is made from an old commit's source,
        # which never changes: it is written when the build is configured
        variants = [
            p
            for p in build.programs.values()
            if p.variant_of in build.programs and p.kind != "reference"
        ]
        self.assertTrue(variants)
        for p in variants:
            with self.subTest(p.name):
                made = [
                    s
                    for s in map(os.path.realpath, p.sources)
                    if not s.startswith(source_dir) or s.startswith(binary_dir)
                ]
                self.assertEqual(made, [], f"{p.name} is listed as made from files of the build")
                own = build.program(p.variant_of).sources
                self.assertEqual([s for s in own if s not in p.sources], [], p.name)

    def test_headers_are_sources(self):
        # What the compiler read for each object, as Ninja recorded it: every file of
        # the tree among them (a variant's hooks header) must be a source of its
        # program in the manifest, or an edit of it leaves the program current.
        build = manifest.load(ARGS.build)
        source_dir = os.path.realpath(build.source_dir) + os.sep
        binary_dir = os.path.realpath(build.binary_dir) + os.sep
        with open(os.path.join(ARGS.build, "CMakeCache.txt")) as f:
            ninja = re.search(r"^CMAKE_MAKE_PROGRAM:\w+=(.*)$", f.read(), re.M).group(1)
        deps = subprocess.run(
            [ninja, "-C", ARGS.build, "-t", "deps"], capture_output=True, text=True, check=True
        ).stdout
        read = {}
        for block in deps.split("\n\n"):
            lines = block.strip().splitlines()
            target = re.search(r"CMakeFiles/([^/]+)\.dir/", lines[0]) if lines else None
            if target and "(VALID)" in lines[0]:
                read.setdefault(target.group(1), set()).update(x.strip() for x in lines[1:])
        traced = [p for p in build.programs.values() if p.kind in ("traced", "counted")]
        self.assertTrue(traced and all(p.name in read for p in traced), "build the target trace")
        for p in build.programs.values():
            if p.name not in read or p.kind == "reference":
                continue
            with self.subTest(p.name):
                sources = set(map(os.path.realpath, p.sources))
                local = {
                    os.path.realpath(x)
                    for x in read[p.name]
                    if os.path.realpath(x).startswith(source_dir)
                    and not os.path.realpath(x).startswith(binary_dir)
                }
                self.assertEqual(
                    sorted(local - sources),
                    [],
                    f"{p.name} reads these, and its manifest omits them",
                )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
