#!/usr/bin/env python3
"""The messages that the READMEs and the Windows usage text show, against the table
of messages in messages.py, the one list of them: text only, no program runs.

    test_documents.py Documents
"""

import os
import re
import sys
import unittest

import messages
import runner
from messages import PROGRAMS

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Documents(unittest.TestCase):
    """The messages that the READMEs and the Windows usage text show are real ones,
    each of the program it names; the usage text shows every message."""

    def shown_in(self, path):
        with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
            content = f.read()
        if path.endswith(".md"):  # fenced blocks, and code spans outside them
            fence = re.compile(r"^```[^\n]*\n(.*?)^```", re.M | re.S)
            lines = [line for block in fence.findall(content) for line in block.splitlines()]
            lines += re.findall(r"`([^`\n]+)`", fence.sub("", content))
        else:
            lines = content.splitlines()
        return messages.shown(lines)

    def check_real(self, path):
        listed = self.shown_in(path)
        for name, message in listed:
            if messages.shape(message) not in messages.shapes(name):
                self.fail(f"{path} shows '{name}: {message}', which {name} never gives")
        return [messages.shape(message) for _, message in listed]

    def test_readme(self):
        self.check_real("README.md")

    def test_readme_example_files(self):
        # the quick start's command and the Windows ones read these: a file renamed
        # in the tree, or misspelt in the README, would fail as the user runs them
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            named = {x.rstrip(".") for x in re.findall(r"\bexamples[/\\]([\w.-]+)", f.read())}
        self.assertIn("two-components.txt", named)
        for name in sorted(named):
            with self.subTest(name):
                self.assertTrue(
                    os.path.isfile(os.path.join(SOURCE, "examples", name)),
                    f"README.md names examples/{name}, which is not in the tree",
                )

    def test_installed_readme(self):
        self.check_real("packaging/README")

    def test_usage_text(self):
        listed = set(self.check_real("packaging/usage.txt"))
        every = set().union(*(messages.shapes(name) for name in PROGRAMS))
        self.assertEqual(every - listed, set(), "packaging/usage.txt does not show these")


if __name__ == "__main__":
    runner.main(sys.argv[1:])
