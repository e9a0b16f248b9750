#!/usr/bin/env python3
"""Checks that each program shows the hardening that CMakeLists.txt added to it, as
readelf reads the linked file: a flag dropped from the hardening, or lost on the way
to the linker, fails here rather than in a package check.

    test_hardening.py --readelf /usr/bin/readelf --expect pie --expect now
                      --expect relro --program build/release/comp_relabel ... Hardening
"""

import argparse
import subprocess
import unittest

import runner


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--readelf", required=True, help="readelf, of binutils")
    parser.add_argument(
        "--expect", action="append", default=[], choices=["pie", "now", "relro"], help="a hardening"
    )
    parser.add_argument("--program", action="append", default=[], help="a program to check")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


def flags(out):
    """The words of the FLAGS and FLAGS_1 entries that readelf -d shows."""
    words = set()
    for line in out.splitlines():
        if "(FLAGS)" in line or "(FLAGS_1)" in line:
            words.update(line.split(")", 1)[1].replace("Flags:", "").split())
    return words


# What readelf -d -l shows of each: a position-independent executable, every symbol
# bound at start, and a segment made read-only after the relocations.
SHOWN = {
    "pie": lambda out: "PIE" in flags(out),
    "now": lambda out: {"BIND_NOW", "NOW"} & flags(out),
    "relro": lambda out: "GNU_RELRO" in out,
}


class Hardening(unittest.TestCase):
    def test_programs(self):
        self.assertTrue(ARGS.program and ARGS.expect, "give --program and --expect")
        for program in ARGS.program:
            out = subprocess.run(
                [ARGS.readelf, "-d", "-l", "--wide", program],
                capture_output=True,
                text=True,
                check=True,
            ).stdout
            for hardening in ARGS.expect:
                with self.subTest(program=program, hardening=hardening):
                    self.assertTrue(SHOWN[hardening](out), f"{program} is not {hardening}:\n{out}")


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
