#!/usr/bin/env python3
"""No test is left out in silence: every test method of every class that a test
script in tests/ defines is run by an entry that CTest lists, or left out with a
reason, on the entry's command line (--leave-out=..., see runner.py) or by configure
(leave_out(... TESTS ...) in tests/CMakeLists.txt, written to --left-out).

    test_registered.py --ctest ctest --build build/release --left-out FILE Registered

It asks CTest for every entry of the build, those of the configurations Long and Memcheck too, and
each entry that runs a test script for what that script would run (--list), so it
sees what CTest would run and nothing else.
"""

import argparse
import sys
import concurrent.futures
import glob
import json
import os
import subprocess
import unittest

# Run as python3 tests/test_registered.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import manifest


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ctest", required=True, help="ctest")
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--left-out", required=True, help="what configure left out, and why")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
HERE = os.path.dirname(os.path.abspath(__file__))
# Every entry CTest would run, in any configuration the build registers tests for.
CONFIGURATIONS = ["Long", "Memcheck"]


def entries():
    """[(entry name, command, working folder)] of every test that CTest lists."""
    found = {}
    for config in CONFIGURATIONS:
        p = subprocess.run(
            [ARGS.ctest, "--show-only=json-v1", "-C", config],
            cwd=ARGS.build,
            capture_output=True,
            text=True,
            check=True,
        )
        for test in json.loads(p.stdout)["tests"]:
            where = ARGS.build
            for prop in test.get("properties", []):
                if prop["name"] == "WORKING_DIRECTORY":
                    where = prop["value"]
            found[test["name"]] = (test.get("command", []), where)
    return found


def script_of(command):
    """The test script in tests/ that command runs (python3 -m tests.<script>), or None."""
    for flag, module in zip(command, command[1:]):
        if flag == "-m" and module.startswith("tests."):
            return module[len("tests.") :]
    return None


def configure_left_out():
    """{script[.Class[.test]]: reason} that configure wrote."""
    left = {}
    with open(ARGS.left_out, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                name, _, why = line.rstrip("\n").partition("\t")
                left[name] = why
    return left


class Registered(unittest.TestCase):
    def test_every_test_runs_or_is_left_out(self):
        every, run, left = {}, set(), configure_left_out()
        scripted = [(e, c, w) for e, (c, w) in sorted(entries().items()) if script_of(c)]

        def listing(command, where):
            return manifest.run(command + ["--list"], cwd=where, capture_output=True, text=True)

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            listings = list(pool.map(lambda e: listing(e[1], e[2]), scripted))
        for (entry, command, _), p in zip(scripted, listings):
            script = script_of(command)
            self.assertEqual(p.returncode, 0, f"{entry}: --list failed:\n{p.stderr}")
            listed = json.loads(p.stdout.splitlines()[-1])
            every.setdefault(script, set()).update(f"{script}.{t}" for t in listed["all"])
            run.update(f"{script}.{t}" for t in listed["run"])
            for name, why in listed["left_out"].items():
                left[f"{script}.{name}"] = why
        for name, why in left.items():
            self.assertTrue(why.strip(), f"{name} is left out with no reason")
        scripts = sorted(
            os.path.splitext(os.path.basename(path))[0]
            for path in glob.glob(os.path.join(HERE, "test_*.py"))
        )
        for script in scripts:
            with self.subTest(script):
                if script in left:
                    continue
                self.assertTrue(
                    script in every,
                    f"tests/{script}.py: no entry runs it, and configure does not leave it out",
                )
                silent = sorted(
                    t
                    for t in every[script] - run
                    if not any(runner.covers(name, t) for name in left)
                )
                self.assertEqual(
                    silent,
                    [],
                    "neither run by an entry nor left out with a reason: register the class "
                    "in tests/CMakeLists.txt, or leave these out there, saying why",
                )

    def test_left_out_only_where_the_build_cannot_run_it(self):
        # What configure leaves out it decides from the build's facts; the same
        # facts, as the manifest has them, decide it again here for the tests that
        # a build of the presets runs, so that a condition mistyped there (a build
        # type compared with "release") cannot leave them out on every build.
        build = manifest.load(ARGS.build)
        flags = " ".join(p.compile for p in build.programs.values())
        native = not build.crosscompiling
        unsanitized = "-fsanitize" not in flags
        optimised = build.config in ("Release", "RelWithDebInfo", "MinSizeRel")
        gnu12 = build.compiler_id == "GNU" and build.compiler_version.split(".")[0] == "12"
        runs = [
            (
                ["test_bench", "test_cost.Run"],
                native and unsanitized and gnu12 and build.config == "Release",
                "a native g++ 12 Release build without sanitizers",
            ),
            (
                ["test_cost.Wide"],
                native and unsanitized and optimised,
                "a native optimised build without sanitizers",
            ),
            (
                ["test_cost.Counts", "test_method.Planted", "test_method.Rules"],
                native,
                "a native build",
            ),
            (
                ["test_counters.Memory"],
                native and unsanitized and build.system == "Linux",
                "a native Linux build without sanitizers",
            ),
        ]
        left = configure_left_out()
        for names, can, what in runs:
            for name in names:
                with self.subTest(name):
                    wrongly = [x for x in left if can and runner.covers(x, name)]
                    self.assertEqual(
                        wrongly,
                        [],
                        f"configure leaves {name} out on {what}, which runs it: "
                        f"{'; '.join(left[x] for x in wrongly)}",
                    )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
