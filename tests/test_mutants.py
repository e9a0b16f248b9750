#!/usr/bin/env python3
"""The mutant maker (tools/mutants.py) held to known answers, in seconds, where its
own run takes many minutes:

- Classes: each class of mutant makes, of the programs' sources, the mutant written
  out by hand for it below, and the class it is tagged with is that class; each of
  those mutants, built as the run builds them, is killed by the table named; and the
  maker has no class this table does not name. A class dropped from the maker, or
  made to make nothing, fails here.
- Listed: every entry of each method's equivalent-mutants.txt names a mutant the
  maker makes of its program's source as it is: an entry that names nothing is stale
  (a line rewritten, or an entry written with its program's name before it as the
  run names it), and would hide whatever mutant its line once stood for.

    test_mutants.py Classes Listed
"""

import os
import sys
import tempfile
import unittest

# Run as python3 tests/test_mutants.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import methods, mutants

# For each class of mutant, one mutant of a program it makes, by its name in the run
# (its program, then its entry as a list of equivalent mutants would give it), and
# the cheapest table that kills it, worked out by hand
# from the program's source: (class, mutant, table).
EXAMPLES = [
    ("relational", "comp_relabel: if (x != y) => if (x == y)", "Answers"),
    (
        "logical",
        "comp_forest: if (!(std::cin >> n) || n < 0 || n >= MAX) { => "
        "if (!(std::cin >> n) || n < 0 && n >= MAX) {",
        "BadInput",
    ),
    ("number", "comp_dfs: const int MAX = 128; => const int MAX = 127;", "BadInput"),
    ("bound", "comp_forest: for (e = 0; e < m;) { => for (e = 0; e < m - 1;) {", "Answers"),
    (
        "table bound",
        "comp_dfs: for (int u = 1; u <= n; u++) => for (int u = 1; u <= MAX - 1; u++)",
        "Answers",
    ),
    ("sides", "comp_relabel: for (i = 1; i <= n; i++) @1 => for (i = 1; n <= i; i++)", "Answers"),
    ("ends", "comp_dfs: a[u].push_back(v); => a[v].push_back(u);", "Answers"),
    (
        "streamed",
        "comp_relabel: << \" is not in 1..\" << n << '\\n'; => "
        "<< \" is not in 1..\" << n + 1 << '\\n';",
        "BadInput",
    ),
    ("deleted", "comp_forest: p[v] = u; => deleted", "Answers"),
]

# The mutants of each program, {name: (source, class)}, made once.
MADE = {program: mutants.made(program) for program in methods.PROGRAMS}


def program_of(name):
    return name.split(":")[0]


class Classes(unittest.TestCase):
    def test_every_class_has_an_example(self):
        self.assertEqual(sorted(mutants.CLASSES), sorted(kind for kind, _, _ in EXAMPLES))

    def test_each_class_makes_its_example(self):
        for kind, name, _ in EXAMPLES:
            with self.subTest(kind):
                made = MADE[program_of(name)]
                self.assertTrue(name in made, f"the class '{kind}' no longer makes {name}")
                self.assertEqual(made[name][1], kind)

    def test_examples_killed(self):
        # built and run as the mutant run does, with the one table named: about a
        # second each, all at once
        def verdict(example):
            _, name, table = example
            program = program_of(name)
            if name not in MADE[program]:
                return "not made"
            folder = os.path.join(tmp, str(EXAMPLES.index(example)))
            checked = [("plain", [], [], {}, [table])]
            return mutants.judge(folder, program, MADE[program][name][0], checked)

        with tempfile.TemporaryDirectory() as tmp:
            verdicts = runner.at_once(verdict, EXAMPLES)
        for (kind, name, table), got in zip(EXAMPLES, verdicts):
            with self.subTest(kind):
                self.assertEqual(got, f"killed by {table}", name)


class Listed(unittest.TestCase):
    def test_each_entry_made(self):
        listed = mutants.read_equivalent()
        self.assertTrue(listed)
        for name in listed:
            with self.subTest(name):
                where = os.path.join(methods.method(program_of(name)), mutants.EQUIVALENT)
                self.assertTrue(program_of(name) in MADE, "not a program of programs.txt")
                self.assertTrue(
                    name in MADE[program_of(name)], f"{where}: stale: no mutant of it is made"
                )


if __name__ == "__main__":
    runner.main(sys.argv[1:])
