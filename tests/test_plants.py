#!/usr/bin/env python3
"""The plants' runner (tools/plants.py) on tiny synthetic trees and plants, with no
build: a plant whose check fails is caught, one whose check passes is named, one
whose text is gone is named as no longer applying, and a check that fails on main
is named; the tree itself is never edited.

    test_plants.py Runner
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import runner

HERE = os.path.dirname(os.path.abspath(__file__))
PLANTS = os.path.join(os.path.dirname(HERE), "tools", "plants.py")
TREE = {"a.txt": "good\nnote\n", "sub/b.txt": "one\r\ntwo\r\n"}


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
    # The check sees $TREE, the copy, with CR LF kept.
    "crlf": (
        plant("two\r\n", "three\r\n", 'grep -q "two" "$TREE/sub/b.txt"', path="sub/b.txt"),
        "crlf: caught",
    ),
    "mainfails": (plant("good", "bad", "test -e nothing-here"), "MAIN FAILS"),
}


class Runner(unittest.TestCase):
    def run_plants(self, names):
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
                PLANTS,
                "--tree",
                tree,
                "--plants",
                folder,
                "--jobs",
                "2",
                "--work",
                os.path.join(top.name, "work"),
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
        for name in ("passes", "gone", "twice", "mainfails"):
            self.assertIn(name, summary, p.stderr)
        for name in ("caught:", "crlf:"):
            self.assertNotIn(name, summary, p.stderr)

    def test_every_plant_caught(self):
        p = self.run_plants(["caught", "crlf"])
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("every plant caught (2), every check passes on main (2)", p.stdout)
        self.assertRegex(p.stdout, r"caught: caught \(status 1\), [0-9.]+ s")


if __name__ == "__main__":
    runner.main(sys.argv[1:])
