"""Runs a test script's unittest cases for CTest: status 0 when every test ran and
passed, 1 otherwise. A test that skipped itself fails the run too: CMake registers
only the tests that a build can run, so a skip means a check did not happen, and
CTest would otherwise count it with the passes. The reasons are printed last."""

import sys
import unittest


def main(argv, last_words=None):
    """Runs the tests that argv names (all of them by default). last_words, if given,
    returns a line printed at the very end, whatever the outcome."""
    result = unittest.main(argv=[sys.argv[0]] + argv, verbosity=2, exit=False).result
    failed = not result.wasSuccessful()
    for test, reason in result.skipped:
        print(f"FAILED: {test.id()} skipped itself: {reason}", file=sys.stderr)
    if result.testsRun == 0:
        print("FAILED: no test ran", file=sys.stderr)
    if last_words is not None:
        print(last_words(), file=sys.stderr)
    sys.exit(1 if failed or result.skipped or result.testsRun == 0 else 0)
