"""Runs a test script's unittest cases for CTest: status 0 when every test ran and
passed, 1 otherwise. A test that skipped itself fails the run too: CMake registers
only the tests that a build can run, so a skip means a check did not happen, and
CTest would otherwise count it with the passes. So does a test marked as expected
to fail, whether it failed or not: unittest counts its failure as a success. The
reasons are printed last.

CMake registers whole classes, so that a test method added to one runs without
anyone naming it. A test that a build cannot run is named on the command line with
its reason, and is printed as left out:

    --leave-out=Class.test_method=why    (or --leave-out=Class=why)

--list prints, as JSON, every test of the script, those that the rest of the command
line selects, and those it leaves out with their reasons, and runs nothing: the test
tests.Registered (tests/test_registered.py) reads it from every registered command.

A script passes main the programs it runs. Each that a build's manifest lists (the
manifest.json of the nearest folder above it that has one) must be current: no older
than its sources or its build's flags, as the benchmark requires. CTest builds the
tests' own copies before the tests that run them (trace.Build) but not the shipped
programs, so a test would otherwise judge the program as it was before an edit. The
run refuses, naming every stale one, and runs nothing."""

import ast
import concurrent.futures
import json
import os
import sys
import unittest

# Run as python3 tests/runner.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools import manifest


class Refused(Exception):
    pass


def options(argv):
    """(the unittest arguments, {left-out id: reason}, whether --list was given)."""
    rest, left_out, listing = [], {}, False
    for arg in argv:
        if arg == "--list":
            listing = True
        elif arg.startswith("--leave-out="):
            name, sep, why = arg[len("--leave-out=") :].partition("=")
            if not sep or not name or not why.strip():
                raise Refused(f"{arg}: give --leave-out=Class[.test]=reason")
            left_out[name] = why
        else:
            rest.append(arg)
    return rest, left_out, listing


def tests(suite):
    """The test cases of suite, nested suites flattened."""
    for t in suite:
        if isinstance(t, unittest.TestSuite):
            yield from tests(t)
        else:
            yield t


def name(test):
    """A test's id without the module: Class.test_method."""
    return test.id().split(".", 1)[1] if test.id().startswith("__main__.") else test.id()


def covers(left, test_name):
    return test_name == left or test_name.startswith(left + ".")


class Program(unittest.TestProgram):
    """unittest's command line, less the left-out tests; --list reports instead of
    running."""

    def __init__(self, argv, left_out, listing):
        self.left_out, self.listing = left_out, listing
        super().__init__(module="__main__", argv=argv, verbosity=2, exit=False)

    def createTests(self, *args, **kwargs):
        super().createTests(*args, **kwargs)
        selected = list(tests(self.test))
        for left in self.left_out:
            if not any(covers(left, name(t)) for t in selected):
                raise Refused(f"--leave-out={left}: no such test among those selected")
        self.run_names = []
        kept = []
        for t in selected:
            if any(covers(left, name(t)) for left in self.left_out):
                continue
            kept.append(t)
            self.run_names.append(name(t))
        self.test = unittest.TestSuite(kept)

    def runTests(self):
        if self.listing:
            every = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
            json.dump(
                {
                    "all": sorted(name(t) for t in tests(every)),
                    "run": sorted(self.run_names),
                    "left_out": self.left_out,
                },
                sys.stdout,
            )
            print()
            return
        for left, why in sorted(self.left_out.items()):
            print(f"left out: {left}: {why}", file=sys.stderr)
        super().runTests()


def at_once(work, cases, jobs=None):
    """[work(case) for case in cases], the cases run side by side, jobs at a time
    (all of them by default), a thread each: each case's work waits on the programs
    it runs, so a test of several runs takes about as long as its longest. Results in
    cases' order; the first exception raised is raised again here."""
    cases = list(cases)
    if not cases:
        return []
    with concurrent.futures.ThreadPoolExecutor(min(jobs or len(cases), len(cases))) as pool:
        return list(pool.map(work, cases))


def cases(script, classes):
    """The Class.test_method names of script's classes, read from its source without
    running it (it may need a build that is not made yet): CMake registers one entry
    each, so that the tests of a class run at once. A method a class inherits from
    another class of the script counts as its own."""
    with open(script, encoding="utf-8") as f:
        tree = ast.parse(f.read(), script)
    defined = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}

    def methods(name):
        node = defined[name]
        own = {
            item.name
            for item in node.body
            if isinstance(item, ast.FunctionDef) and item.name.startswith("test")
        }
        for base in node.bases:
            if isinstance(base, ast.Name) and base.id in defined:
                own |= methods(base.id)
        return own

    found = []
    for name in classes:
        if name not in defined:
            raise Refused(f"{script} has no class {name}")
        if not methods(name):
            raise Refused(f"{script}'s class {name} has no test")
        found += [f"{name}.{method}" for method in sorted(methods(name))]
    return found


def build_of(program):
    """The build whose manifest lists program (by real path), or None: a program
    made outside a build, such as a stand-in or an installed one."""
    want = os.path.realpath(program)
    folder = os.path.dirname(want)
    while True:
        if os.path.isfile(os.path.join(folder, "manifest.json")):
            build = manifest.load(folder)
            if any(os.path.realpath(p.path) == want for p in build.programs.values()):
                return build
        up = os.path.dirname(folder)
        if up == folder:
            return None
        folder = up


def require_current(programs):
    """Refuses, naming each, the programs that their build's manifest lists and that
    are older than their sources or flags."""
    stale = []
    for program in programs:
        try:
            build = build_of(program)
        except manifest.Refused as error:
            raise Refused(str(error)) from None
        if build is None:
            continue
        want = os.path.realpath(program)
        (entry,) = [p for p in build.programs.values() if os.path.realpath(p.path) == want]
        why = entry.why_stale()
        if why:
            stale.append(f"{entry.name} {why} (cmake --build {build.binary_dir})")
    if stale:
        raise Refused("not up to date, build again: " + "; ".join(stale))


def main(argv, last_words=None, programs=()):
    """Runs the tests that argv names (all of them by default) but those it leaves
    out, once every one of programs that a build made is current. last_words, if
    given, returns a line printed at the very end, whatever the outcome."""
    try:
        rest, left_out, listing = options(argv)
        if not listing:
            require_current([p for p in programs if p])
        program = Program([sys.argv[0]] + rest, left_out, listing)
    except Refused as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
    if listing:
        sys.exit(0)
    result = program.result
    failed = not result.wasSuccessful()
    for test, reason in result.skipped:
        print(f"FAILED: {test.id()} skipped itself: {reason}", file=sys.stderr)
    for test, _ in result.expectedFailures:
        print(f"FAILED: {test.id()} failed, and is marked as expected to", file=sys.stderr)
    if result.testsRun == 0:
        print("FAILED: no test ran", file=sys.stderr)
    if last_words is not None:
        print(last_words(), file=sys.stderr)
    sys.exit(
        1 if failed or result.skipped or result.expectedFailures or result.testsRun == 0 else 0
    )


if __name__ == "__main__":
    # python3 -m tests.runner SCRIPT CLASS...: the entries CMake registers, one a line
    if sys.argv[1:2] in (["-h"], ["--help"]):
        sys.exit(print("usage: runner.py SCRIPT CLASS...: the tests of those classes, one a line"))
    try:
        print("\n".join(cases(sys.argv[1], sys.argv[2:])))
    except (Refused, OSError, SyntaxError, IndexError) as error:
        sys.exit(f"runner.py: {error or 'give a script and its classes'}")
