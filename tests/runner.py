"""Runs a test script's unittest cases for CTest: status 0 when every test passed,
1 when any failed, and SKIPPED when none failed but some skipped themselves, so that
CTest reports the entry as skipped, not passed. Each reason is printed last."""

import sys
import unittest

SKIPPED = 77  # tests/CMakeLists.txt gives CTest the same number


def main(argv):
    result = unittest.main(argv=[sys.argv[0]] + argv, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        for test, reason in result.skipped:
            print(f"skipped {test.id()}: {reason}")
        sys.exit(SKIPPED)
    sys.exit(0)
