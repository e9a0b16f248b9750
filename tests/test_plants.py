#!/usr/bin/env python3
"""The plants' runner (tools/plants.py) on tiny synthetic trees and plants: a plant
whose check fails is caught, one whose check passes is named, one whose text is gone
is named as no longer applying, one whose check hangs is named as not caught, and a
check that fails on main is named; a plant
with a build is checked on a build of its edits, one whose build fails is named as
not building whatever its check says, and main's checks run on the tree as it is,
after plants in the same copy; the tree itself is never edited.

    test_plants.py Runner
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_plants.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner


HERE = os.path.dirname(os.path.abspath(__file__))
PLANTS = ["-m", "tools.plants"]
TREE = {
    "a.txt": "good\nnote\n",
    "sub/b.txt": "one\r\ntwo\r\n",
    # A build of one preset, p, that copies c.txt into its folder, and fails when
    # c.txt says "broken".
    "c.txt": "fine\n",
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.21)
project(synthetic NONE)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/out.txt
  COMMAND sh -c "! grep -q broken c.txt && cp c.txt '${CMAKE_BINARY_DIR}/out.txt'"
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/c.txt
  VERBATIM)
add_custom_target(copy ALL DEPENDS ${CMAKE_BINARY_DIR}/out.txt)
""",
    "CMakePresets.json": json.dumps(
        {
            "version": 3,
            "configurePresets": [
                {"name": "p", "generator": "Ninja", "binaryDir": "${sourceDir}/build/p"}
            ],
        }
    ),
}


def plant(old, new, check, path="a.txt", build=None):
    return {
        "why": "synthetic",
        "edits": [{"path": path, "old": old, "new": new}],
        "build": build,
        "check": check,
    }


# name: (plant, the line the runner prints for it)
CASES = {
    "caught": (plant("good", "bad", "grep -q good a.txt"), "caught: caught (status 1)"),
    "passes": (plant("note", "remark", "grep -q good a.txt"), "passes: NOT CAUGHT"),
    "gone": (plant("absent", "x", "true"), "gone: NO LONGER APPLIES: edit 1: a.txt holds"),
    "twice": (plant("o", "0", "true", path="sub/b.txt"), "twice: NO LONGER APPLIES"),
    # a line the tree rewrote since the plant was made (a message reworded): the runner
    # names the line it became, and how to follow it
    "reworded": (
        plant("goods\n", "bad\n", "true"),
        "reworded: NO LONGER APPLIES: edit 1: a.txt holds its old text 0 times, not once; "
        "'goods' is now 'good': follow the change in the plant's old and new",
    ),
    # The check sees $TREE, the copy, with CR LF kept.
    "crlf": (
        plant("two\r\n", "three\r\n", 'grep -q "two" "$TREE/sub/b.txt"', path="sub/b.txt"),
        "crlf: caught",
    ),
    "mainfails": (plant("good", "bad", "test -e nothing-here"), "MAIN FAILS"),
    # A check that never ends on the plant (it spins: past any limit, of processor
    # time or of the clock) has not caught it.
    "hangs": (
        plant("good", "bad", "grep -q good a.txt || while :; do :; done"),
        "hangs: its check ran over 3.0 s, NOT CAUGHT",
    ),
    # The check sees a build of the plant's edits, not the build of the tree as it is.
    "rebuilt": (
        plant("fine", "okay", 'grep -q fine "$BUILD/out.txt"', path="c.txt", build="p"),
        "rebuilt: caught",
    ),
    # A plant that does not build proves nothing, whatever its check would say on
    # the build before it.
    "unbuilt": (
        plant("fine", "broken", "test -e c.txt", path="c.txt", build="p"),
        "unbuilt: does not build",
    ),
}


class Runner(unittest.TestCase):
    def run_plants(self, names, jobs=2):
        top = tempfile.TemporaryDirectory()
        self.addCleanup(top.cleanup)
        tree = os.path.join(top.name, "tree")
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w", newline="") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", tree], check=True)
        subprocess.run(["git", "-C", tree, "add", "-A"], check=True)
        folder = os.path.join(top.name, "plants")
        os.makedirs(folder)
        for name in names:
            with open(os.path.join(folder, name + ".json"), "w") as f:
                json.dump(CASES[name][0], f)
        p = subprocess.run(
            [
                sys.executable,
                *PLANTS,
                "--tree",
                tree,
                "--plants",
                folder,
                "--jobs",
                str(jobs),
                "--work",
                os.path.join(top.name, "work"),
                "--timeout",
                "3",
            ],
            capture_output=True,
            text=True,
        )
        for path, text in TREE.items():
            with open(os.path.join(tree, path), newline="") as f:
                self.assertEqual(f.read(), text, f"the runner edited {path} of the tree")
        return p

    def test_each_verdict(self):
        p = self.run_plants(list(CASES))
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        for name, (_, line) in CASES.items():
            self.assertIn(line, p.stdout, f"{name}:\n{p.stdout}")
        summary = p.stderr.split("FAILED", 1)[1]
        for name in ("passes", "gone", "twice", "reworded", "mainfails", "hangs"):
            self.assertIn(name, summary, p.stderr)
        self.assertIn("  unbuilt: does not build", summary, p.stderr)
        for name in ("caught:", "crlf:", "rebuilt:"):
            self.assertNotIn(name, summary, p.stderr)

    def test_every_plant_caught(self):
        # One copy: main's checks run where the plants ran, after them.
        p = self.run_plants(["caught", "crlf", "rebuilt"], jobs=1)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("every plant caught (3), every check passes on main (3)", p.stdout)
        self.assertRegex(p.stdout, r"caught: caught \(status 1\), [0-9.]+ s")


if __name__ == "__main__":
    runner.main(sys.argv[1:])
