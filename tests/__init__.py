"""The test suite, run by CTest as python3 -m tests.test_<name>."""
