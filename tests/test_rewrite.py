#!/usr/bin/env python3
"""Runs cmake/rewrite.cmake, the script that makes the tests' variants of a program
from its source when the build runs, on comp_forest's source and rules as the build
uses them (the build's list of its variants), and on edited copies:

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

    test_rewrite.py --cmake cmake --variants build/release/trace/src/comp_forest.variants.cmake
                    [--build build/release] Anchors | Sources
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import runner

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import manifest  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRIPT = os.path.join(ROOT, "cmake", "rewrite.cmake")
SOURCE = os.path.join(ROOT, "forest", "comp_forest.cpp")
RULES = os.path.join(ROOT, "trace", "forest.cmake")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True, help="the cmake that runs the script")
    parser.add_argument("--variants", required=True, help="the build's list of the variants")
    parser.add_argument("--build", help="the build folder, for Sources")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
with open(ARGS.variants) as f:
    VARIANTS = re.findall(r"^comp_variant\((\w+) ", f.read(), re.M)


def rewrite(tmp, edit=None, rules=RULES, variants=ARGS.variants):
    """(status, stderr, the files written) of the script on comp_forest's source,
    changed by edit (old, new) if given, into a folder of tmp."""
    with open(SOURCE) as f:
        text = f.read()
    if edit:
        assert text.count(edit[0]) == 1, edit
        text = text.replace(*edit)
    source, folder = os.path.join(tmp, "comp_forest.cpp"), os.path.join(tmp, "out")
    with open(source, "w") as f:
        f.write(text)
    os.makedirs(folder)
    p = subprocess.run(
        [ARGS.cmake, f"-DSOURCE={source}", "-DSHOWN=forest/comp_forest.cpp", f"-DRULES={rules}"]
        + ["-DSHOWN_RULES=trace/forest.cmake", f"-DVARIANTS={variants}", f"-DFOLDER={folder}"]
        + ["-P", SCRIPT],
        capture_output=True,
        text=True,
        timeout=60,
    )
    return p.returncode, p.stderr, sorted(os.listdir(folder))


def report(*faults):
    """The lines the script prints for faults [(cause, variants, text)]."""
    lines = [
        f"The tests' variants of forest/comp_forest.cpp were not made: "
        f"{len(faults)} text{'s' if len(faults) > 1 else ''} they look for did not match."
    ]
    for cause, variants, text in faults:
        lines.append(f"  {cause} {', '.join(variants)}:")
        lines.append('    "' + text.replace("\n", "\\n") + '"')
    lines.append("Follow the edit in trace/forest.cmake (docs/building.md, Editing a program).")
    return "\n".join(lines) + "\n"


LOST = "forest/comp_forest.cpp no longer holds this text, looked for by the"


class Anchors(unittest.TestCase):
    def test_source_as_it_is(self):
        with tempfile.TemporaryDirectory() as tmp:
            status, err, written = rewrite(tmp)
            self.assertEqual((status, err), (0, ""))
            self.assertEqual(written, sorted(v + ".cpp" for v in VARIANTS))
            for variant in VARIANTS:
                with open(os.path.join(tmp, "out", variant + ".cpp")) as f:
                    text = f.read()
                hooks = variant.split("_")[0] if variant.startswith("counted") else "traced"
                self.assertIn(f'#include "{hooks}_forest.hpp"\n', text, variant)
                self.assertIn("while (step_walk(1, u, p[u]) && p[u] != 0)", text, variant)

    def test_harmless_edit_lists_every_text(self):
        with tempfile.TemporaryDirectory() as tmp:
            status, err, written = rewrite(tmp, ("while (p[u] != 0)", "while (p[u])"))
            self.assertNotEqual(status, 0)
            self.assertEqual(written, [])
            halving = [v for v in VARIANTS if v == "planted_forest_halving"]
            self.assertEqual(len(halving), 1)
            want = report(
                (f"{LOST} steps of", VARIANTS, "        while (p[u] != 0)"),
                (f"{LOST} plant of", halving, "        while (p[u] != 0)\n            u = p[u];\n"),
            )
            self.assertEqual(err[: len(want)], want)
            self.assertIn("2 texts did not match in forest/comp_forest.cpp; nothing was made", err)

    def test_plant_that_takes_an_anchor_is_blamed(self):
        with tempfile.TemporaryDirectory() as tmp:
            rules, variants = os.path.join(tmp, "rules.cmake"), os.path.join(tmp, "variants")
            shutil.copy(RULES, rules)
            with open(rules, "a") as f:
                f.write(
                    "macro(plant_forest_for)\n"
                    '  comp_edit("        while (p[u] != 0)\\n" "        for (; p[u] != 0;)\\n")\n'
                    "endmacro()\n"
                )
            with open(variants, "w") as f:
                f.write('comp_variant(planted_forest_for "forest_for" "traced_forest.hpp")\n')
            status, err, written = rewrite(tmp, rules=rules, variants=variants)
            self.assertNotEqual(status, 0)
            self.assertEqual(written, [])
            cause = (
                "forest/comp_forest.cpp holds it, but the plant took away this text, looked for "
                "by the steps of"
            )
            want = report((cause, ["planted_forest_for"], "        while (p[u] != 0)"))
            self.assertEqual(err[: len(want)], want)

    def test_plant_that_puts_an_anchor_in_twice_is_blamed(self):
        # the source holds the text once: its plant's copy of it is the plant's fault
        with tempfile.TemporaryDirectory() as tmp:
            rules, variants = os.path.join(tmp, "rules.cmake"), os.path.join(tmp, "variants")
            shutil.copy(RULES, rules)
            walk = "        while (p[v] != 0)\\n            v = p[v];\\n"
            with open(rules, "a") as f:
                f.write(
                    f'macro(plant_forest_again)\n  comp_edit("{walk}" "{walk}{walk}")\nendmacro()\n'
                )
            with open(variants, "w") as f:
                f.write('comp_variant(planted_forest_again "forest_again" "traced_forest.hpp")\n')
            status, err, written = rewrite(tmp, rules=rules, variants=variants)
            self.assertNotEqual(status, 0)
            self.assertEqual(written, [])
            cause = (
                "forest/comp_forest.cpp holds it once, but the plant put in a second copy of this "
                "text, looked for by the steps of"
            )
            want = report((cause, ["planted_forest_again"], "        while (p[v] != 0)"))
            self.assertEqual(err[: len(want)], want)

    def test_text_there_twice(self):
        with tempfile.TemporaryDirectory() as tmp:
            twice = ("        if (u != v)\n", "        if (u != v)\n        if (u != v)\n")
            status, err, written = rewrite(tmp, twice)
            self.assertNotEqual(status, 0)
            self.assertEqual(written, [])
            self.assertIn(
                "  more than once in forest/comp_forest.cpp, this text, looked for by the steps of "
                + ", ".join(VARIANTS)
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
