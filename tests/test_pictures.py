#!/usr/bin/env python3
"""Runs tools/draw_methods.py with a program that disagrees with the method the
script draws: it must stop, name the program and both answers, and write nothing.

    test_pictures.py --build build/release
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import runner

HERE = os.path.dirname(os.path.abspath(__file__))
DRAW = os.path.join(HERE, "..", "tools", "draw_methods.py")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="folder with the built programs")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
PROGRAMS = ["comp_relabel", "comp_forest", "comp_dfs"]


class Pictures(unittest.TestCase):
    def setUp(self):
        if not shutil.which("dot"):
            self.skipTest("Graphviz's dot not found (Debian: apt install graphviz)")

    def draw(self, build, out):
        return subprocess.run(
            [sys.executable, DRAW, "--build", build, "--out", out], capture_output=True, text=True
        )

    def test_real_programs_agree(self):
        with tempfile.TemporaryDirectory() as out:
            p = self.draw(ARGS.build, out)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual(len([f for f in os.listdir(out) if f.endswith(".svg")]), 4)

    def test_planted_wrong_answer(self):
        # Each program in turn prints one more than the answer: on the shipped graph,
        # and for comp_forest on the worst-case chain too, whichever comes first.
        for wrong in PROGRAMS:
            with self.subTest(wrong), tempfile.TemporaryDirectory() as tmp:
                build, out = os.path.join(tmp, "build"), os.path.join(tmp, "out")
                os.mkdir(build)
                for p in PROGRAMS:
                    if p != wrong:
                        os.symlink(real(p), os.path.join(build, p))
                fake = os.path.join(build, wrong)
                with open(fake, "w") as f:
                    f.write(f'#!/bin/sh\necho $(( $("{real(wrong)}") + 1 ))\n')
                os.chmod(fake, 0o755)
                p = self.draw(build, out)
                self.assertEqual(p.returncode, 1)
                self.assertRegex(
                    p.stderr,
                    rf"^draw_methods.py: {wrong} printed '-?\d+\\n' for '8 7\\n.*', but the method "
                    r"as drawn gives '-?\d+\\n'; no picture written\n$",
                )
                self.assertFalse(os.path.exists(out))


def real(program):
    return os.path.abspath(os.path.join(ARGS.build, program))


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
