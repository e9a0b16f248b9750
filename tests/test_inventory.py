#!/usr/bin/env python3
"""What each step of CI covers, held to tests/inventory.json, a known answer written
by hand: the steps that .ci/run lists, each one's command, the test preset each runs
(directly, or as its workflow's test step), and what ctest lists for each test preset
of this build, read from ctest itself (--show-only=json-v1), against the entries the
build registers, read from its CTestTestfile.cmake files. A step dropped, a preset's
filter that misses a group, an entry registered without the label its step selects,
a workflow that tests another preset: each leaves something of the known answer
unrun, and fails here.

And each row of HACKING.md's table "Make a change" has a plant whose check is one of
the row's narrowest commands (Rows).

    test_inventory.py --ctest CTEST --build DIR [Steps | Listed | Rows]

Steps and Rows read only the tree; Listed the build folder, for the test presets
whose configure preset builds there (none elsewhere: configure leaves it out), and
runs nothing but ctest -N.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import unittest

# Run as python3 tests/test_inventory.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import methods, plants

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ctest", default="ctest", help="ctest, which lists a preset's entries")
    parser.add_argument("--build", help="a configured build folder, for Listed")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


def known():
    with open(os.path.join(SOURCE, "tests", "inventory.json")) as f:
        return json.load(f)


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


def ci_steps(text):
    """(the names in .ci/run's STEPS, {step: its function's body, its lines stripped})."""
    (listed,) = re.findall(r"^STEPS=\((.*)\)$", text, re.M)
    bodies = {}
    for name, line in re.findall(r"^step_(\w+)\(\) \{ (.*); \}$", text, re.M):
        bodies[name] = line.strip()
    for name, body in re.findall(r"^step_(\w+)\(\) \{\n(.*?)\n\}$", text, re.M | re.S):
        bodies[name] = "\n".join(line.strip() for line in body.splitlines())
    return listed.split(), bodies


def presets():
    """CMakePresets.json's presets, {kind: {name: preset}}, each with what it inherits
    filled in."""
    with open(os.path.join(SOURCE, "CMakePresets.json")) as f:
        data = json.load(f)
    out = {}
    for kind in ["configurePresets", "testPresets", "workflowPresets"]:
        given = {p["name"]: p for p in data.get(kind, [])}

        def full(name, given=given):
            p = dict(given[name])
            parents = p.pop("inherits", [])
            merged = {}
            for parent in [parents] if isinstance(parents, str) else parents:
                merged.update(full(parent))
            merged.update(p)
            return merged

        out[kind] = {name: full(name) for name in given}
    return out


class Steps(unittest.TestCase):
    """The steps .ci/run lists are the known ones, each runs its known command, and a
    step that tests runs the known test preset."""

    def setUp(self):
        self.known = known()["steps"]
        self.listed, self.bodies = ci_steps(read(".ci/run"))

    def test_every_step_listed(self):
        self.assertEqual(
            sorted(set(self.known) - set(self.listed)),
            [],
            ".ci/run's STEPS leaves out these steps: a full run would not run them",
        )
        self.assertEqual(
            sorted(set(self.listed) - set(self.known)),
            [],
            "STEPS lists steps tests/inventory.json does not know: say there what each covers",
        )

    def test_commands(self):
        for step, said in self.known.items():
            with self.subTest(step):
                self.assertTrue(step in self.bodies, f".ci/run has no function step_{step}")
                body = self.bodies[step]
                if "runs" in said:
                    self.assertEqual(body, said["runs"], f"step {step} runs another command")
                for words in said.get("holds", []):
                    self.assertIn(words, body, f"step {step} no longer runs {words!r}")

    def test_needs(self):
        # a step that reads another's build folder waits for it: one that started
        # beside it would judge a build half made
        (block,) = re.findall(r"^declare -A NEEDS=\((.*?)^\)$", read(".ci/run"), re.M | re.S)
        needs = {
            name: sorted(value.strip('"').split())
            for name, value in re.findall(r'\[(\w+)\]=("[^"]*"|\S+)', block)
        }
        said = {step: sorted(s["needs"]) for step, s in self.known.items() if "needs" in s}
        self.assertEqual(needs, said, ".ci/run's NEEDS")

    def test_test_presets(self):
        given = presets()
        for step, said in self.known.items():
            if "tests" not in said:
                continue
            with self.subTest(step):
                words = said["runs"].split()
                if words[:3] == ["cmake", "--workflow", "--preset"]:
                    workflow = given["workflowPresets"][words[3]]
                    tests = [s["name"] for s in workflow["steps"] if s["type"] == "test"]
                    configure = [s["name"] for s in workflow["steps"] if s["type"] == "configure"]
                    self.assertEqual(tests, [said["tests"]], f"workflow {words[3]} tests another")
                    self.assertEqual(
                        [given["testPresets"][t]["configurePreset"] for t in tests],
                        configure,
                        f"workflow {words[3]}'s test preset tests another build than it configures",
                    )
                else:
                    self.assertEqual(words[:2], ["ctest", "--preset"], said["runs"])
                    self.assertEqual(words[2], said["tests"])
        stepped = {said["tests"] for said in self.known.values() if "tests" in said}
        self.assertEqual(
            sorted(stepped ^ set(known()["tests"])),
            [],
            "tests/inventory.json says what a test preset lists that no step runs, or not for one "
            "that a step runs",
        )


def registered(build):
    """{entry: its labels} of every entry the build registers, in any configuration,
    read from the CTestTestfile.cmake of the build folder and of each folder it names."""
    entries, folders = {}, [build]
    while folders:
        folder = folders.pop()
        try:
            with open(os.path.join(folder, "CTestTestfile.cmake")) as f:
                text = f.read()
        except FileNotFoundError:
            continue
        folders += [os.path.join(folder, d) for d in re.findall(r'^subdirs\("(.*)"\)$', text, re.M)]
        for name in re.findall(r"^\s*add_test\(\[=\[(.*?)\]=\]", text, re.M):
            entries.setdefault(name, set())
        for name, rest in re.findall(
            r"^\s*set_tests_properties\(\[=\[(.*?)\]=\] (.*)$", text, re.M
        ):
            labels = re.search(r' LABELS "(.*?)"', rest)
            if labels:
                entries[name] |= set(labels.group(1).split(";"))
    return entries


class Listed(unittest.TestCase):
    """What ctest lists for each test preset of this build is what tests/inventory.json
    says its step covers."""

    def setUp(self):
        self.assertTrue(ARGS.build, "no --build folder given")
        self.build = os.path.realpath(ARGS.build)
        given = presets()
        here = None
        for name, p in given["configurePresets"].items():
            binary = p.get("binaryDir", "").replace("${sourceDir}", os.path.realpath(SOURCE))
            if binary.replace("${presetName}", name) and os.path.realpath(binary) == self.build:
                here = name
        self.assertIsNotNone(here, f"{self.build} is no configure preset's build folder")
        self.tests = [
            t for t, p in given["testPresets"].items() if p.get("configurePreset") == here
        ]
        self.assertTrue(self.tests, f"no test preset tests the build of {here}")

    def listing(self, preset):
        p = subprocess.run(
            [ARGS.ctest, "--preset", preset, "-N", "--show-only=json-v1"],
            cwd=SOURCE,
            capture_output=True,
            text=True,
        )
        self.assertEqual(p.returncode, 0, p.stderr)
        return {t["name"]: t.get("command", []) for t in json.loads(p.stdout)["tests"]}

    def test_each_preset(self):
        expected = known()["tests"]
        entries = registered(self.build)
        programs = methods.PROGRAMS
        for preset in self.tests:
            with self.subTest(preset):
                self.assertIn(preset, expected, f"tests/inventory.json says nothing of {preset}")
                said = expected[preset]
                listed = self.listing(preset)
                want = list(said.get("entries", []))
                ours = [f"{p}.{group}" for p in programs for group in said.get("each program", [])]
                want += ours
                self.assertEqual(
                    [e for e in want if e not in listed],
                    [],
                    f"ctest --preset {preset} does not run these",
                )
                if said.get("only"):
                    self.assertEqual(
                        sorted(set(listed) - set(want)), [], f"ctest --preset {preset} runs more"
                    )
                if "every" in said:
                    others = set(said["every"])
                    every = {e for e, labels in entries.items() if not labels & others}
                    self.assertEqual(
                        sorted(every - set(listed)),
                        [],
                        f"ctest --preset {preset} leaves out these entries, which no other step "
                        f"selects (labelled none of {sorted(others)})",
                    )
                    self.assertEqual(sorted(set(listed) - every), [], f"{preset} runs these too")
                if "emulator" in said:
                    for entry in ours:
                        command = listed[entry]
                        self.assertIn("--emulator", command, f"{entry} runs no emulator")
                        under = command[command.index("--emulator") + 1].split()[0]
                        self.assertEqual(os.path.basename(under), said["emulator"], entry)


# A command in the table's cell: a code span that starts with one of these.
COMMAND = re.compile(r"^(ctest|cmake|python3|bash) ")


def rows():
    """[(change, [its narrowest check's commands])] of HACKING.md's table "Make a
    change", each as the table writes it, its \\| read as |."""
    text = read("HACKING.md")
    (section,) = re.findall(r"^## Make a change\n(.*?)^## ", text, re.M | re.S)
    out = []
    for line in section.splitlines():
        if not line.startswith("| ") or line.startswith(("| change |", "| --- |")):
            continue
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", line.strip())[1:-1]]
        spans = [s.replace("\\|", "|") for s in re.findall(r"`([^`]+)`", cells[-1])]
        out.append((cells[0], [s for s in spans if COMMAND.match(s)]))
    return out


def matches(command, check):
    """Whether check is command as the table writes it, each <placeholder> filled in
    with a name (a method, a preset)."""
    parts = re.split(r"<[a-z]+>", command)
    return re.fullmatch("[A-Za-z0-9_.-]+".join(map(re.escape, parts)), check) is not None


class Rows(unittest.TestCase):
    """Each row of HACKING.md's table "Make a change" has a plant of its kind of change
    whose check is one of the row's narrowest commands, exactly as the row writes it:
    a row whose check cannot see its kind of fault has none, and a new row without a
    plant fails here."""

    def test_each_row_planted(self):
        found = rows()
        self.assertGreaterEqual(len(found), 9, "the table of HACKING.md's Make a change")
        checks = {}
        # every plant, of plants/ and of each method's folder: a row's plant may be a
        # method's own (relabel-xy-check-deleted)
        for name, path in plants.find(SOURCE).items():
            with open(os.path.join(SOURCE, path)) as f:
                checks[name] = json.load(f)["check"]
        for change, commands in found:
            with self.subTest(change):
                self.assertTrue(commands, f"the row {change!r} gives no command")
                planted = [n for n, c in checks.items() if any(matches(x, c) for x in commands)]
                self.assertTrue(
                    planted,
                    f"no plant checks the row {change!r} with its command, one of "
                    f"{commands}: add one, a fault of its kind that the command must catch",
                )

    def test_placeholders(self):
        # a filled-in placeholder is a name, not a pattern that swallows the command
        self.assertTrue(matches("ctest -R '^(comp_<method>\\.)'", "ctest -R '^(comp_dfs\\.)'"))
        self.assertFalse(matches("ctest -R '^(comp_<method>\\.)'", "ctest -R '^(comp_dfs|x\\.)'"))
        self.assertFalse(matches("bash .ci/run <name>", "bash .ci/run arm64 && true"))


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
