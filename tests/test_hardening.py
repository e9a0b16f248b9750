#!/usr/bin/env python3
"""Checks that each program shows the hardening that CMakeLists.txt added to it, as
Debian's own tool for it, devscripts' hardening-check, reads the linked file: a flag
dropped from the hardening, weakened, or lost on the way to the compiler or the
linker, fails here rather than in a package check.

    test_hardening.py --hardening-check /usr/bin/hardening-check --ar /usr/bin/ar
                      --expect pie --expect now --expect relro --expect stackprotector
                      --expect fortify --program build/release/comp_relabel
                      [--objects build/release/.../comp_relabel.cpp.o] ...
                      [--build build/release] Hardening

A program with no call that _FORTIFY_SOURCE replaces shows nothing of it, so with
--build the flags its build's manifest holds for it must ask for level 2 or more.

A fully static program defines the stack protector's and the fortified calls' code
itself, so it names none of them for hardening-check to find: its compile side is
read from its object files (--objects, in --program's order), put in an archive,
the form of them that hardening-check reads.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

import runner

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import manifest  # noqa: E402

# What each hardening is called in hardening-check's report, and the option that
# leaves it out of its verdict.
REPORTED = {
    "pie": ("Position Independent Executable", "--nopie"),
    "stackprotector": ("Stack protected", "--nostackprotector"),
    "fortify": ("Fortify Source functions", "--nofortify"),
    "relro": ("Read-only relocations", "--norelro"),
    "now": ("Immediate binding", "--nobindnow"),
}
# Read from the compiled code rather than from the link.
COMPILED = {"stackprotector", "fortify"}
# _FORTIFY_SOURCE checks these only where the compiler knows the size of the
# destination; the C++ library's containers copy into memory whose size is known at
# run time only, and keep the plain calls (comp_dfs's vectors: its object is the
# same bytes with and without _FORTIFY_SOURCE). hardening-check cannot tell those
# from calls that were not fortified, and says "only unprotected functions found".
SIZED_ONLY = {"memcpy", "memmove", "memset"}


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hardening-check", required=True, help="devscripts' hardening-check")
    parser.add_argument("--ar", default="ar", help="ar, of binutils, for a static program")
    parser.add_argument(
        "--build", help="the programs' build folder: its manifest's flags show _FORTIFY_SOURCE"
    )
    parser.add_argument("--expect", action="append", default=[], choices=sorted(REPORTED))
    parser.add_argument("--program", action="append", default=[], help="a program to check")
    parser.add_argument(
        "--objects", action="append", default=[], help="the object files of a program, by ;"
    )
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


def report(path, expected):
    """hardening-check's (status, {hardening: its verdict}, output) on path, judging
    only the hardenings expected. Control-flow protection is never judged: the build
    does not ask the compiler for it."""
    skip = [option for name, (_, option) in REPORTED.items() if name not in expected]
    # --nofortify: its verdict is judged below, which knows SIZED_ONLY.
    p = subprocess.run(
        [ARGS.hardening_check, "--verbose", "--nocfprotection", "--nofortify", *skip, path],
        capture_output=True,
        text=True,
    )
    titles = {title: name for name, (title, _) in REPORTED.items()}
    verdicts, unprotected, current = {}, set(), None
    for line in p.stdout.splitlines():
        words = line.strip()
        if words.startswith("unprotected:"):  # --verbose lists them below their verdict
            if current == "fortify":
                unprotected.add(words.split(":", 1)[1].strip())
            continue
        title, _, verdict = words.partition(": ")
        current = titles.get(title)
        if current:
            verdicts[current] = verdict
    return p.returncode, verdicts, unprotected, p.stdout + p.stderr


def good(name, verdict, unprotected):
    if name == "fortify":
        # No call that _FORTIFY_SOURCE could replace: nothing to fortify.
        if verdict == "unknown, no protectable libc functions used":
            return True
        if verdict.startswith("no, only unprotected") and unprotected <= SIZED_ONLY:
            return True
    return verdict.startswith("yes")


def fortified(program):
    """Whether the compiler was asked for _FORTIFY_SOURCE at level 2 or more in program,
    as the build's manifest has its flags: the last definition or undefinition wins."""
    build = manifest.load(ARGS.build)
    # by real path: the manifest's programs that a build did not make are not there
    want = os.path.realpath(program)
    chosen = [p for p in build.programs.values() if os.path.realpath(p.path) == want]
    level = 0
    for flag in chosen[0].compile.split() if chosen else []:
        if flag.startswith("-D_FORTIFY_SOURCE"):
            level = int(flag.partition("=")[2] or 1)
        elif flag == "-U_FORTIFY_SOURCE":
            level = 0
    return level >= 2


def static(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True).stdout
    return "There is no dynamic section" in out


class Hardening(unittest.TestCase):
    def check(self, path, expected, what):
        status, verdicts, unprotected, out = report(path, expected)
        self.assertEqual(status, 0, f"hardening-check fails {what}:\n{out}")
        for name in sorted(expected):
            with self.subTest(what=what, hardening=name):
                verdict = verdicts.get(name, "")
                self.assertTrue(good(name, verdict, unprotected), f"{what} is not {name}:\n{out}")

    def check_fortify(self, program, expected):
        # A program with no call that _FORTIFY_SOURCE replaces shows no sign of it,
        # with it or without: what the compiler was asked for is all there is to read.
        if "fortify" in expected and ARGS.build:
            with self.subTest(what=program, hardening="fortify, as compiled"):
                self.assertTrue(
                    fortified(program),
                    f"{program} is not compiled with -D_FORTIFY_SOURCE=2 or more, as its flags "
                    f"in {ARGS.build}/manifest.json say",
                )

    def test_programs(self):
        self.assertTrue(ARGS.program and ARGS.expect, "give --program and --expect")
        objects = dict(zip(ARGS.program, ARGS.objects))
        for program in ARGS.program:
            expected = set(ARGS.expect)
            self.check_fortify(program, expected)
            if not static(program):
                self.check(program, expected, program)
                continue
            self.check(program, expected - COMPILED, program)
            if not expected & COMPILED:
                continue
            self.assertIn(program, objects, f"{program} is static: give its --objects")
            with tempfile.TemporaryDirectory() as tmp:
                archive = os.path.join(tmp, os.path.basename(program) + ".a")
                subprocess.run([ARGS.ar, "rcS", archive, *objects[program].split(";")], check=True)
                self.check(archive, expected & COMPILED, f"the objects of {program}")


class Judged(unittest.TestCase):
    """The Hardening tests judge every verdict: under a stand-in for hardening-check
    that says no to every hardening, they fail naming each one expected."""

    def test_every_verdict_judged(self):
        self.assertTrue(ARGS.program and ARGS.expect, "give --program and --expect")
        with tempfile.TemporaryDirectory() as tmp:
            fake = os.path.join(tmp, "hardening-check")
            lines = "".join(f" {title}: no, not found!\n" for title, _ in REPORTED.values())
            with open(fake, "w") as f:
                f.write(f"#!/bin/sh\ncat <<'END'\nprogram:\n{lines}END\n")
            os.chmod(fake, 0o755)
            command = [sys.executable, __file__, "--hardening-check", fake, "--ar", ARGS.ar]
            command += ["--build", ARGS.build] if ARGS.build else []
            command += [f"--expect={name}" for name in ARGS.expect]
            command += [f"--program={program}" for program in ARGS.program]
            command += [f"--objects={objects}" for objects in ARGS.objects]
            p = subprocess.run(command + ["Hardening"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 1, f"every hardening said no, and it passed:\n{p.stderr}")
        for name in ARGS.expect:
            self.assertIn(f" is not {name}:", p.stderr, f"no verdict on {name} judged")


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS, programs=ARGS.program)
