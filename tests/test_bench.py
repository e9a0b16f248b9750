#!/usr/bin/env python3
"""Runs bench/run.py with a counter replaced by a faulty one, in a build folder of
links to the real programs:

- WrongAnswer: a comp_forest that prints a wrong answer, or the right one and fails;
  the --quick run must stop with the input, the program and both answers, and write
  no results.
- Gate: comp_relabel made to rescan all vertices on every edge (the build's
  bench/comp_relabel_rescan); --gate must fail and name it with its ratio.

    test_bench.py --build build/release [WrongAnswer | Gate]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

import runner

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "..", "bench", "run.py")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the Release build folder")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
BUILD = os.path.abspath(ARGS.build)


def planted(tmp, name, target=None, script=None):
    """A build folder in tmp whose every program links to the real one, but for
    name, which links to target or is the shell script."""
    build = os.path.join(tmp, "build")
    for folder in ["", "bench"]:
        os.makedirs(os.path.join(build, folder), exist_ok=True)
        for entry in os.listdir(os.path.join(BUILD, folder)):
            real = os.path.join(BUILD, folder, entry)
            if os.path.isfile(real) and (os.access(real, os.X_OK) or entry == "CMakeCache.txt"):
                os.symlink(real, os.path.join(build, folder, entry))
    fake = os.path.join(build, name)
    os.remove(fake)
    if script is None:
        os.symlink(target, fake)
    else:
        with open(fake, "w") as f:
            f.write(f"#!/bin/sh\n{script}\n")
        os.chmod(fake, 0o755)
    return build


def bench(*args):
    return subprocess.run([sys.executable, RUN, *args], capture_output=True, text=True, timeout=600)


class Bench(unittest.TestCase):
    def setUp(self):
        if not os.access(os.path.join(BUILD, "bench", "comp_baseline"), os.X_OK):
            self.skipTest(
                f"the benchmark's programs are not built: cmake --build {ARGS.build} --target bench"
            )


class WrongAnswer(Bench):
    # (name, the script that stands in for comp_forest, what it printed)
    PLANTED = [
        ("prints-a-wrong-answer", "echo 7", r"'7\\n' \(status 0\)"),
        ("right-answer-but-fails", 'read n m; echo "$((n - 1))"; exit 1', r"'\d+\\n' \(status 1\)"),
    ]

    def test_planted(self):
        for name, script, printed in self.PLANTED:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                build = planted(tmp, "comp_forest", script=script)
                out = os.path.join(tmp, "out")
                p = bench("--quick", "--build", build, "--out", out)
                self.assertNotEqual(p.returncode, 0)
                # the first input, random m = 100, too long to show in full
                self.assertRegex(
                    p.stderr,
                    r"wrong answer from comp_forest on random m=100: expected '\d+\\n', "
                    rf"got {printed}; input too long to show, kept in \S+; no results written",
                )
                self.assertFalse(os.path.exists(out))
                kept = p.stderr.split("kept in ")[1].split(";")[0]
                with open(kept) as f:
                    self.assertTrue(f.read().startswith("127 100\n"))
                os.remove(kept)


class Gate(Bench):
    def test_rescanning_relabel_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = planted(
                tmp, "comp_relabel", os.path.join(BUILD, "bench", "comp_relabel_rescan")
            )
            p = bench("--gate", "--build", build)
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertRegex(
            p.stderr,
            r"^run.py: gate failed: comp_relabel time at random m = \d+: (\d\.\d+)x comp_baseline "
            r"\[\d\.\d+, \d\.\d+\], limit \d\.\d+x: MISSED\n$",
        )
        self.assertNotIn("comp_forest", p.stderr)


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
