#!/usr/bin/env python3
"""The plants' runner (tools/plants.py) on tiny synthetic trees and plants: a plant
whose check fails is caught, one whose check passes is named, one whose text is gone
is named as no longer applying, one whose check hangs is named as not caught, and a
check that fails on main is named; a plant
with a build is checked on a build of its edits, one whose build fails is named as
not building whatever its check says, and main's checks run on the tree as it is,
after plants in the same copy; the tree itself is never edited. The plants are found
in plants/ and in the plants folder of each method of the tree's programs.txt, and
no other folder's; two plants of one name, in two folders, are refused.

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
    # one method, m, declared; old/ is no method of programs.txt
    "programs.txt": "# the programs\ncomp_m\n",
    "m/comp_m.cpp": "int main() {}\n",
    "old/comp_old.cpp": "int main() {}\n",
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
    def run_plants(self, names, jobs=2, where=None):
        """The runner on the tree with the plants of CASES named, each in plants/ or the
        folder where gives it ({name: [folders]})."""
        top = tempfile.TemporaryDirectory()
        self.addCleanup(top.cleanup)
        tree = os.path.join(top.name, "tree")
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w", newline="") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", tree], check=True)
        subprocess.run(["git", "-C", tree, "add", "-A"], check=True)
        for name in names:
            for folder in (where or {}).get(name, ["plants"]):
                os.makedirs(os.path.join(tree, folder), exist_ok=True)
                with open(os.path.join(tree, folder, name + ".json"), "w") as f:
                    json.dump(CASES[name][0], f)
        p = subprocess.run(
            [
                sys.executable,
                *PLANTS,
                "--tree",
                tree,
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
        # One copy: main's checks run where the plants ran, after them. crlf is the
        # method m's own plant, in its folder, and is run with the others; the plant
        # of old/, a folder programs.txt does not declare, is not.
        where = {"crlf": ["m/plants"], "passes": ["old/plants"]}
        p = self.run_plants(["caught", "crlf", "rebuilt", "passes"], jobs=1, where=where)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("every plant caught (3), every check passes on main (3)", p.stdout)
        self.assertRegex(p.stdout, r"caught: caught \(status 1\), [0-9.]+ s")
        self.assertIn("crlf: caught", p.stdout)

    def test_two_of_one_name(self):
        # one name in plants/ and in the method's folder: which ran would hang on the
        # order of a listing, and a plant asked for by name is found by its name alone
        p = self.run_plants(["caught"], where={"caught": ["plants", "m/plants"]})
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertIn(
            "two plants named caught: plants/caught.json and m/plants/caught.json", p.stderr
        )
        self.assertNotIn("caught: caught", p.stdout)


if __name__ == "__main__":
    runner.main(sys.argv[1:])
