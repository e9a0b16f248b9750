#!/usr/bin/env python3
"""The example graphs are found when the build runs, not only when it is configured:

- Found: in a copy of the tree, configured and built once, a graph added to
  examples/ is installed after the next build, with no configure in between, as
  a maintainer adds one and installs.

    test_examples.py --cmake cmake [--generator Ninja] Found
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_examples.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import manifest


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True, help="the cmake that configures the copy")
    parser.add_argument("--generator", default="Ninja", help="the copy's generator")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


def tree_files():
    """The tree's files, as git has them (with their changes, and the files it does
    not track yet but does not ignore), or every file outside build/ where it is no
    checkout."""
    p = subprocess.run(
        ["git", "-C", ROOT, "ls-files", "--cached", "--others", "--exclude-standard"],
        capture_output=True,
        text=True,
    )
    if p.returncode == 0 and p.stdout:
        return [f for f in p.stdout.splitlines() if os.path.isfile(os.path.join(ROOT, f))]
    found = []
    for top, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if os.path.join(top, d) != os.path.join(ROOT, "build")]
        found += [os.path.relpath(os.path.join(top, f), ROOT) for f in files]
    return found


class Found(unittest.TestCase):
    def run_ok(self, *command):
        p = manifest.run(command, capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, f"{' '.join(command)}:\n{p.stdout}\n{p.stderr}")

    def test_an_added_example_is_installed_after_a_build(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree, build, prefix = (os.path.join(tmp, x) for x in ("tree", "build", "prefix"))
            for name in tree_files():
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                shutil.copy2(os.path.join(ROOT, name), os.path.join(tree, name))
            self.run_ok(
                ARGS.cmake, "-S", tree, "-B", build, "-G", ARGS.generator, "-DBUILD_TESTING=OFF"
            )
            self.run_ok(ARGS.cmake, "--build", build)
            with open(os.path.join(tree, "examples", "added-after-configure.txt"), "w") as f:
                f.write("2 1\n1 2\n")
            self.run_ok(ARGS.cmake, "--build", build)
            self.run_ok(ARGS.cmake, "--install", build, "--prefix", prefix)
            installed = []
            for top, _, files in os.walk(prefix):
                installed += [f for f in files if f.endswith(".txt")]
            self.assertIn(
                "added-after-configure.txt",
                installed,
                "an example added after the configure was not installed after a build",
            )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
