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

With --build, each hardening expected is also judged from the flags the build passes,
as its manifest holds them for the program: a hardening that the toolchain gives by
default shows in the program whether or not the build asks for it (Debian's linker
makes RELRO unasked), and a program with no call that _FORTIFY_SOURCE replaces shows
nothing of it at all. The flags must ask for each: -z relro and -z now to the linker,
-pie with -fPIE or -fPIC, -fstack-protector-strong or -all, and _FORTIFY_SOURCE at
level 2 or more with optimisation on; the last of opposing flags wins, as it does on
the command line.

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

# Run as python3 tests/test_hardening.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import manifest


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


def flags(program):
    """(compile, link) flag lists that the build's manifest holds for program, or None
    when it has no program there. By real path: the manifest's programs that a build
    did not make are not there."""
    want = os.path.realpath(program)
    build = manifest.load(ARGS.build)
    chosen = [p for p in build.programs.values() if os.path.realpath(p.path) == want]
    return (chosen[0].compile.split(), chosen[0].link.split()) if chosen else None


def to_linker(link):
    """The words the compiler driver hands on to the linker: CMake's LINKER:a,b (which
    the manifest keeps as written), -Wl,a,b and -Xlinker a."""
    out, words = [], iter(link)
    for word in words:
        if word.startswith("LINKER:"):
            out += word[len("LINKER:") :].split(",")
        elif word.startswith("-Wl,"):
            out += word[len("-Wl,") :].split(",")
        elif word == "-Xlinker":
            out.append(next(words, ""))
    return out


def z_options(link):
    """The linker's -z keywords, in order: -z relro, -zrelro."""
    words, out = to_linker(link), []
    for i, word in enumerate(words):
        if word == "-z" and i + 1 < len(words):
            out.append(words[i + 1])
        elif word.startswith("-z") and len(word) > 2:
            out.append(word[2:])
    return out


def last(words, among):
    """The last of the words that is one of among, or None."""
    found = [w for w in words if w in among]
    return found[-1] if found else None


def fortify_level(compile):
    """_FORTIFY_SOURCE's level as compiled: the last definition or undefinition wins,
    and it does nothing without optimisation (the last -O, -O0 when there is none)."""
    level, optimised = 0, False
    for flag in compile:
        if flag.startswith("-D_FORTIFY_SOURCE"):
            level = int(flag.partition("=")[2] or 1)
        elif flag == "-U_FORTIFY_SOURCE":
            level = 0
        elif flag.startswith("-O"):
            optimised = flag != "-O0"
    return level if optimised else 0


# What the flags must ask for, for each hardening, in words.
WANTED = {
    "relro": "-z relro to the linker",
    "now": "-z now to the linker",
    "pie": "-pie or -static-pie, not -static, and -fPIE or -fPIC",
    "stackprotector": "-fstack-protector-strong or -fstack-protector-all",
    "fortify": "-D_FORTIFY_SOURCE=2 or more, and optimisation",
}
PIC = {"-fPIE", "-fpie", "-fPIC", "-fpic"}
PROTECTORS = {"-fstack-protector", "-fstack-protector-strong", "-fstack-protector-all"}


def asks(name, compile, link):
    """Whether the compile and link flags ask for the hardening name."""
    if name == "relro":
        return last(z_options(link), {"relro", "norelro"}) == "relro"
    if name == "now":
        return last(z_options(link), {"now", "lazy"}) == "now"
    if name == "pie":
        # g++ links -static programs as no PIE, wherever -pie is
        linked = "-static" not in link and last(link, {"-pie", "-no-pie", "-static-pie"})
        compiled = last(compile, PIC | {f"-fno-{f[2:]}" for f in PIC})
        return linked in {"-pie", "-static-pie"} and compiled in PIC
    if name == "stackprotector":
        chosen = last(compile, PROTECTORS | {"-fstack-protector-explicit", "-fno-stack-protector"})
        return chosen in {"-fstack-protector-strong", "-fstack-protector-all"}
    return fortify_level(compile) >= 2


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

    def check_flags(self, program, expected):
        # What the program shows may be the toolchain's default, or nothing at all
        # (fortify): the flags the build passes must ask for each hardening too.
        if not ARGS.build:
            return
        found = flags(program)
        self.assertIsNotNone(found, f"{program} is not a program of {ARGS.build}/manifest.json")
        compile, link = found
        for name in sorted(expected):
            with self.subTest(what=program, hardening=f"{name}, as the flags ask"):
                self.assertTrue(
                    asks(name, compile, link),
                    f"{program}'s flags in {ARGS.build}/manifest.json do not ask for {name} "
                    f"({WANTED[name]}):\ncompile: {' '.join(compile)}\nlink: {' '.join(link)}",
                )

    def test_programs(self):
        self.assertTrue(ARGS.program and ARGS.expect, "give --program and --expect")
        objects = dict(zip(ARGS.program, ARGS.objects))
        for program in ARGS.program:
            expected = set(ARGS.expect)
            self.check_flags(program, expected)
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


# (hardening, compile flags, link flags, whether they ask for it): the last of
# opposing flags wins, as on the command line.
ASKS = [
    ("relro", "", "LINKER:-z,relro", True),
    ("relro", "", "-Wl,-z,relro -Wl,-z,norelro", False),
    ("relro", "", "-Xlinker -zrelro", True),
    ("now", "", "-Wl,-z,now", True),
    ("now", "", "-Wl,-z,now,-z,lazy", False),
    ("pie", "-fPIE", "-pie", True),
    ("pie", "-fPIE", "-pie -static", False),
    ("pie", "-fPIE -fno-PIE", "-pie", False),
    ("pie", "-fPIC", "-no-pie -pie", True),
    ("stackprotector", "-fstack-protector-strong", "", True),
    ("stackprotector", "-fstack-protector-strong -fno-stack-protector", "", False),
    ("stackprotector", "-fstack-protector", "", False),
    ("fortify", "-O2 -D_FORTIFY_SOURCE=2", "", True),
    ("fortify", "-O2 -D_FORTIFY_SOURCE=3", "", True),
    ("fortify", "-O2 -D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE", "", False),
    ("fortify", "-O2 -D_FORTIFY_SOURCE", "", False),
    ("fortify", "-D_FORTIFY_SOURCE=2", "", False),
    ("fortify", "-O2 -D_FORTIFY_SOURCE=2 -O0", "", False),
]


class Asks(unittest.TestCase):
    """The flags' reading, on a table of flags: what each hardening needs asked."""

    def test_table(self):
        for name, compile, link, want in ASKS:
            with self.subTest(name=name, compile=compile, link=link):
                self.assertEqual(asks(name, compile.split(), link.split()), want)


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
            command = [
                sys.executable,
                "-m",
                __spec__.name,
                "--hardening-check",
                fake,
                "--ar",
                ARGS.ar,
            ]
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
