#!/usr/bin/env python3
"""Runs bench/run.py --quick with one counter replaced by a wrong one: the run must
stop with the input, the program and both answers, and write no results.

    test_bench.py --build build/release
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "..", "bench", "run.py")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="folder with the built programs")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()

# Planted faults: (name, the script that stands in for comp_forest, what it printed).
PLANTED = [
    ("prints-a-wrong-answer", "echo 7", r"'7\\n'"),
    ("right-answer-but-fails", 'read n m; echo "$((n - 1))"; exit 1', r"'\d+\\n'"),
]


class WrongAnswer(unittest.TestCase):
    def test_planted(self):
        for name, script, printed in PLANTED:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                build = os.path.join(tmp, "build")
                os.mkdir(build)
                for p in ["comp_baseline", "comp_relabel", "comp_dfs", "comp_bgl"]:
                    if os.path.exists(os.path.join(ARGS.build, p)):
                        os.symlink(
                            os.path.abspath(os.path.join(ARGS.build, p)), os.path.join(build, p)
                        )
                fake = os.path.join(build, "comp_forest")
                with open(fake, "w") as f:
                    f.write(f"#!/bin/sh\n{script}\n")
                os.chmod(fake, 0o755)
                out = os.path.join(tmp, "out")
                p = subprocess.run(
                    [sys.executable, RUN, "--quick", "--build", build, "--out", out],
                    capture_output=True,
                    text=True,
                    timeout=600,
                )
                self.assertNotEqual(p.returncode, 0)
                # the first input, random m = 10, shown in full: 127 vertices, 10 edges
                self.assertRegex(
                    p.stderr,
                    r"wrong answer from comp_forest on random m=10: expected '\d+\\n', "
                    rf"got {printed}; input '127 10\\n.*', kept in \S+; no results written",
                )
                self.assertEqual(os.listdir(out) if os.path.exists(out) else [], [])
                kept = p.stderr.split("kept in ")[1].split(";")[0]
                with open(kept) as f:
                    self.assertTrue(f.read().startswith("127 10\n"))
                os.remove(kept)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + UNITTEST_ARGS, verbosity=2)
