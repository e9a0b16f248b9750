#!/usr/bin/env python3
"""Checks that each counter keeps its method, step by step and in cost, from the trace
its traced copy (build/trace, made from the program's own source) writes on standard
error. The rules are those of tools/steps.py, the one reader of the trace, which
tools/draw_methods.py draws with too.

    test_method.py --program build/release/trace/traced_forest
                   --real build/release/comp_forest
                   --counted build/release/trace/counted_forest [--emulator CMD] [--windows] Method
    test_method.py --real build/release/comp_relabel ...
                   --planted build/release/trace/planted/planted_forest_reversed ... Planted

- Method: on each fixture (fixtures.py, the graphs every method runs on), every step
  of the trace keeps the rules of the program's method, the answer is what the method
  ends with, and the traced copy prints the real program's answer; the steps,
  counted, keep the method's cost rule, and the counted copy (trace/counted_*, one
  line of totals at exit) prints the answer and exactly the traced copy's totals.
- Planted: each planted method (made from the real source at build time, traced the
  same way) gives every right answer, on the fixtures and on seeded random graphs,
  and fails the Method checks with the rule it breaks; those that cost otherwise
  fail the cost rule too; and each rule they break is broken alone by one of them.
- Rules: each rule a fixture has of its own fires on another graph under its name;
  every rule of a method's check has a witness that breaks it and no other (a planted
  method, such a fixture, or a trace written by hand, TRACES of the method's own
  fixtures, <method>/fixtures.py), each shown to pass the check compiled again with
  that rule's checks deleted.
- Retries: under an emulator a run is tried again only for a hang or status 1 with
  no output, and once (test_counters.py's rule); the count ends the output.
"""

import argparse
import ast
import os
import random
import shlex
import sys
import tempfile
import types
import unittest

# Run as python3 tests/test_method.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools.steps import R_COUNT, R_COUNTED

from tests import emulator, runner
from tests.fixtures import FIXTURES, NAMED, graph
from tools import manifest, methods, steps


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", help="the traced program, for Method")
    parser.add_argument(
        "--real", action="append", default=[], help="a real program (Planted: one of each)"
    )
    parser.add_argument("--counted", help="the counted program, for Method")
    parser.add_argument("--planted", action="append", default=[], help="a planted program")
    parser.add_argument("--traced", action="append", default=[], help="a traced program, for Rules")
    parser.add_argument("--emulator", default="", help="a command that runs the programs")
    parser.add_argument("--windows", action="store_true", help="the programs are a Windows build")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
EMULATOR = shlex.split(ARGS.emulator)


def own(program):
    """program's own fixtures, its method's fixtures.py (<method>.fixtures), or None
    where its method has none: every table there is optional."""
    path = os.path.join(methods.folder(program), "fixtures.py")
    return methods.load(program, "fixtures") if os.path.exists(path) else None


OWN = {program: own(program) for program in steps.PROGRAMS}
# The links each method's walks follow on the fixtures whose shape gives them,
# {program: {fixture: links}}; the rules of a fixture worked out by hand for a
# method, (program, fixture, graph, rule); the traces written by hand, (program,
# what, graph, trace, rule).
LINKS = {p: getattr(OWN[p], "LINKS", {}) for p in steps.PROGRAMS}
HAND_WORKED = [(p, *row) for p in steps.PROGRAMS for row in getattr(OWN[p], "HAND_WORKED", [])]
TRACES = [(p, *row) for p in steps.PROGRAMS for row in getattr(OWN[p], "TRACES", [])]


def name_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def method_of(name):
    """The program whose method a traced, counted or planted program follows:
    traced_forest, counted_forest and planted_forest_* follow comp_forest."""
    return next(p for p in steps.PROGRAMS if name == p or name.split("_")[1] == p[len("comp_") :])


# Runs at once in the tests that make many: a few per processor, each waited on by
# a thread of its own.
JOBS = 2 * (os.cpu_count() or 1)

# Runs under the emulator, with test_counters.py's retry rule (emulator.py).
EMULATED = emulator.Emulator(EMULATOR)


def run(path, data):
    """(stdout, the trace as [(word, [numbers or words])], other stderr lines, status)."""
    p = EMULATED.run(
        [os.path.abspath(path)],
        f"{name_of(path)} on {data!r:.60}",
        input=data.encode(),
        capture_output=True,
    )
    out = p.stdout.decode().replace("\r\n", "\n")
    trace, other = steps.parse(p.stderr.decode())
    return out, trace, other, p.returncode


def traced_failure(traced, real, fixture, data):
    """(None, the trace) when the traced program keeps its method on data and answers
    as the real program does; otherwise (the message that says where and which rule
    it breaks, the trace)."""
    name = name_of(traced)
    program = method_of(name)
    out, trace, other, status = run(traced, data)
    head = f"{name}, fixture {fixture}"
    if status != 0 or other:
        return f"{head}: status {status}, stderr {other}", trace
    n, edges = steps.read(data)
    try:
        cnt, _ = steps.check(program, n, edges, trace, fixture)
    except steps.Broken as b:
        return f"{head}, {steps.describe(trace, b)}", trace
    if out != f"{cnt - 1}\n":
        return f"{head}: {R_COUNT}: it ends with {cnt}, and the program printed {out!r}", trace
    want = run(real, data)[0]
    if out != want:
        return f"{head}: the traced build printed {out!r}, the program itself {want!r}", trace
    return None, trace


def cost_failure(traced, fixture, data, trace):
    """None when the steps of trace, counted, keep the cost rule of traced's method on
    data; otherwise the message."""
    name, n, edges = name_of(traced), *steps.read(data)
    program = method_of(name)
    failure = steps.cost_failure(
        program, n, edges, steps.totals(program, trace), LINKS[program].get(fixture)
    )
    return f"{name}, fixture {fixture}: {failure}" if failure else None


def counted_failure(counted, real, fixture, data, trace):
    """None when the counted program prints the real answer and, on one line of
    standard error, exactly the totals of the traced copy's steps in trace."""
    name = name_of(counted)
    program = method_of(name)
    out, lines, other, status = run(counted, data)
    want, head = steps.totals(program, trace), f"{name}, fixture {fixture}"
    got = steps.counted(program, lines)
    if status != 0 or other or got is None:
        return f"{head}: status {status}, stderr {lines + other}"
    if got != want:
        return f"{head}: {R_COUNTED}: it counted {got}, the traced copy's steps are {want}"
    answer = run(real, data)[0]
    if out != answer:
        return f"{head}: the counted build printed {out!r}, the program itself {answer!r}"
    return None


def method_failure(traced, real, fixture, data, counted=None):
    """The first failure of the Method checks on data: the steps, their cost, and the
    counted copy's totals when counted is given; None if there is none."""
    failure, trace = traced_failure(traced, real, fixture, data)
    if failure is None:
        failure = cost_failure(traced, fixture, data, trace)
    if failure is None and counted:
        failure = counted_failure(counted, real, fixture, data, trace)
    return failure


class _Deleted(ast.NodeTransformer):
    """Every raise Broken(step, rule, ...) made to raise only when its rule is not the
    one deleted, the name DELETED: the rule's checks taken out as a maintainer's edit
    would, the others left as they stand."""

    def visit_Raise(self, node):
        call = node.exc
        if not (isinstance(call, ast.Call) and getattr(call.func, "id", None) == "Broken"):
            return node
        kept = ast.Compare(call.args[1], [ast.NotEq()], [ast.Name("DELETED", ast.Load())])
        return ast.copy_location(ast.If(kept, [node], []), node)


def _without(path, rule, name):
    # path's module, compiled again with rule's checks taken out
    with open(path) as f:
        tree = _Deleted().visit(ast.parse(f.read(), path))
    module = types.ModuleType(name)
    module.DELETED = rule
    exec(compile(ast.fix_missing_locations(tree), path, "exec"), module.__dict__)
    return module


def check_without(program, rule):
    """steps.check, of program, with every check of rule taken out, in tools/steps.py and
    in the method's rules.py: what a trace that breaks rule and no other passes."""
    rules = _without(methods.rules(program).__file__, rule, "deleted_rules")
    checks = _without(steps.__file__, rule, "deleted_steps")
    checks.methods = types.SimpleNamespace(rules=lambda _: rules)
    return lambda *args: checks.check(program, *args)


def rules_of(program):
    """The rules program's check holds a trace to: each R_ its rules.py defines or
    imports, and the answer rule that tools/steps.py holds every trace to."""
    module = methods.rules(program)
    return {getattr(module, name) for name in dir(module) if name.startswith("R_")} | {R_COUNT}


class Method(unittest.TestCase):
    def test_fixtures(self):
        real = ARGS.real[0]
        for fixture, data in FIXTURES.items():
            with self.subTest(fixture):
                failure = method_failure(ARGS.program, real, fixture, data, ARGS.counted)
                self.assertIsNone(failure, failure)

    def test_state_changes_on_their_statements(self):
        # each step that changes the method's state stands for the line of the very
        # statement that does it, as the method's STATEMENTS (and START, of its first
        # step) write it out by hand: the page marks that line
        program = method_of(name_of(ARGS.program))
        rules = methods.rules(program)
        with open(os.path.join(methods.folder(program), program + ".cpp")) as f:
            source = f.read().splitlines()
        seen = set()
        for fixture, data in FIXTURES.items():
            p = EMULATED.run(
                [os.path.abspath(ARGS.program)], fixture, input=data.encode(), capture_output=True
            )
            stderr = p.stderr.decode().replace("\r\n", "\n")
            trace, _ = steps.parse(stderr)
            for k, ((word, _), line) in enumerate(zip(trace, steps.lines(stderr))):
                want = rules.START if k == 0 and rules.START else rules.STATEMENTS.get(word)
                if want is None:
                    continue
                seen.add("the first step" if k == 0 and rules.START else word)
                got = source[line - 1].split("//")[0].strip()
                self.assertEqual(got, want, f"{fixture}, step {k + 1}, @{word}:{line}")
        want = set(rules.STATEMENTS) | ({"the first step"} if rules.START else set())
        self.assertEqual(seen, want, "steps of STATEMENTS that no fixture makes")


def random_graph(rng):
    n = rng.randint(1, 20)
    edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(rng.randint(0, 2 * n))]
    return graph(n, edges)


# Each planted method, and the rule its Method check must name; those that cost
# otherwise than their method, and the cost rule each must fail, on the steps of its
# trace counted, whatever its steps break first: from each method's rules.py.
PLANTED, COSTLY = {}, {}
for _program in steps.PROGRAMS:
    for _name, (_rule, _cost) in methods.rules(_program).PLANTED.items():
        PLANTED[f"planted_{methods.method(_program)}_{_name}"] = _rule
        if _cost:
            COSTLY[f"planted_{methods.method(_program)}_{_name}"] = _cost


class Planted(unittest.TestCase):
    def setUp(self):
        self.real = {name_of(p): p for p in ARGS.real}
        self.planted = {name_of(p): p for p in ARGS.planted}
        self.assertEqual(set(self.planted), set(PLANTED))

    def test_right_answers(self):
        rng = random.Random(19)
        graphs = list(FIXTURES.items()) + [
            (f"random {k}", random_graph(rng)) for k in range(100 if EMULATOR else 300)
        ]
        names = sorted(self.planted)
        # every run at once, a few per processor; then judged in order
        runs = [(self.planted[name], data) for name in names for _, data in graphs]
        runs += [(real, data) for real in sorted(set(self.real.values())) for _, data in graphs]
        outputs = dict(zip(runs, runner.at_once(lambda r: run(*r)[0], runs, JOBS)))
        for name in names:
            real = self.real[method_of(name)]
            with self.subTest(name):
                for fixture, data in graphs:
                    got, want = outputs[self.planted[name], data], outputs[real, data]
                    self.assertEqual(got, want, f"{name} on {fixture}:\n{data}")

    def test_method_checks_fail(self):
        def failures(name):
            real = self.real[method_of(name)]
            found = [
                method_failure(self.planted[name], real, fixture, data)
                for fixture, data in FIXTURES.items()
            ]
            return [f for f in found if f]

        names = sorted(PLANTED)
        for name, found in zip(names, runner.at_once(failures, names, JOBS)):
            with self.subTest(name):
                self.assertTrue(found, f"{name} passes every Method check")
                self.assertIn(f": {PLANTED[name]}: ", found[0])
                print(f"{name}: {len(found)} fixtures fail; first: {found[0]}")

    def test_cost_checks_fail(self):
        def failures(name):
            found = []
            for fixture, data in FIXTURES.items():
                trace = run(self.planted[name], data)[1]
                found.append(cost_failure(self.planted[name], fixture, data, trace))
            return [f for f in found if f]

        names = sorted(COSTLY)
        for name, found in zip(names, runner.at_once(failures, names, JOBS)):
            with self.subTest(name):
                self.assertTrue(found, f"{name} passes every cost check")
                self.assertIn(f": {COSTLY[name]}: ", found[0])
                print(f"{name}: {len(found)} fixtures cost otherwise; first: {found[0]}")

    def test_rules_broken_alone(self):
        # each rule of PLANTED is broken alone by a planted method declared to break it:
        # with that rule's checks deleted, its every trace passes the method's rules, or
        # fails by a step missing where the rule's own reading of the trace wants one
        # (the fixtures' own rules, which another method breaks as a matter of course,
        # are Rules'). So deleting the rule's checks fails test_method_checks_fail
        # whatever the others catch. A rule of the method's NEVER_ALONE, whose every
        # fault another check sees too, is broken alone by none, as it says.
        def others(name):
            program, rule = method_of(name), PLANTED[name]
            check, found = check_without(program, rule), []
            for fixture, data in FIXTURES.items():
                trace = run(self.planted[name], data)[1]
                try:
                    check(*steps.read(data), trace)
                except steps.Broken as b:
                    if b.rule != rule:
                        found.append(f"{fixture}, {steps.describe(trace, b)}")
            return found

        names = sorted(PLANTED)
        found = dict(zip(names, runner.at_once(others, names, JOBS)))
        for program in steps.PROGRAMS:
            never = methods.rules(program).NEVER_ALONE
            ours = [name for name in names if method_of(name) == program]
            for rule in sorted({PLANTED[name] for name in ours} | never):
                witnesses = [name for name in ours if PLANTED[name] == rule]
                alone = [name for name in witnesses if not found[name]]
                with self.subTest(program=program, rule=rule):
                    if rule in never:
                        self.assertEqual(
                            alone, [], "NEVER_ALONE names it, and these break it alone"
                        )
                        continue
                    if not alone:
                        told = "; ".join(
                            f"{name}, without it: {found[name][0]}" for name in witnesses
                        )
                        self.fail(f"no planted method breaks it alone: {told}")
                    print(f"{program}: '{rule}' broken alone by {', '.join(alone)}")


class Rules(unittest.TestCase):
    def test_fixtures_are_what_they_are_named(self):
        for name, (what, holds) in NAMED.items():
            with self.subTest(name):
                text = FIXTURES[name]
                n, edges = steps.read(text)
                self.assertTrue(
                    holds(n, edges, text), f"fixture {name} should hold {what}:\n{text}"
                )

    def test_hand_worked_rules_fire(self):
        traced = {method_of(name_of(p)): p for p in ARGS.traced}
        self.assertEqual(set(traced), set(steps.PROGRAMS), "give --traced for each program")
        for program, fixture, data, rule in HAND_WORKED:
            with self.subTest(fixture=fixture, rule=rule):
                out, trace, other, status = run(traced[program], data)
                self.assertEqual((status, other), (0, []))
                n, edges = steps.read(data)
                if rule.startswith("cost:"):
                    failure = cost_failure(traced[program], fixture, data, trace)
                else:
                    try:
                        steps.check(program, n, edges, trace, fixture)
                        failure = None
                    except steps.Broken as b:
                        failure = steps.describe(trace, b)
                self.assertIsNotNone(failure, f"{fixture}'s rule '{rule}' never fired")
                self.assertIn(rule, failure)
                # and it breaks that rule alone: with the rule's checks deleted it passes
                if not rule.startswith("cost:"):
                    check_without(program, rule)(n, edges, trace, fixture)
                # and on its own graph the same trace is right
                steps.check(program, n, edges, trace)

    def test_each_rule_broken_alone(self):
        # every rule a method's check holds a trace to has a witness that breaks it and
        # no other, so that deleting the rule's checks fails a test: a planted method
        # (Planted finds one that breaks each of their rules alone, but those of
        # NEVER_ALONE, which it breaks first), a fixture's rule worked out by hand
        # (above), or a trace written by hand (below)
        witnessed = {(method_of(name), rule) for name, rule in PLANTED.items()}
        witnessed |= {(program, rule) for program, _, _, rule in HAND_WORKED}
        witnessed |= {(program, rule) for program, _, _, _, rule in TRACES}
        missing = [(p, r) for p in steps.PROGRAMS for r in sorted(rules_of(p))]
        missing = [(p, r) for p, r in missing if (p, r) not in witnessed]
        self.assertEqual(missing, [], "rules that no planted method, fixture or trace breaks")

    def test_hand_made_traces_break_one_rule(self):
        for program, what, data, text, rule in TRACES:
            with self.subTest(program=program, trace=what):
                trace, other = steps.parse(text)
                self.assertEqual(other, [])
                n, edges = steps.read(data)
                with self.assertRaises(steps.Broken) as broken:
                    steps.check(program, n, edges, trace)
                self.assertEqual(
                    broken.exception.rule, rule, steps.describe(trace, broken.exception)
                )
                check_without(program, rule)(n, edges, trace)


class Retries(unittest.TestCase):
    """This script's own retries under an emulator: /usr/bin/env stands in for one, and
    a wrapper in front of the traced program (--program) fails on the run chosen. The
    Method group runs the traced program, then the real one, on each fixture in turn:
    run 3 is the second fixture's traced run."""

    def method(self, failure):
        with tempfile.TemporaryDirectory() as tmp:
            count, wrapper = os.path.join(tmp, "count"), os.path.join(tmp, name_of(ARGS.program))
            with open(wrapper, "w") as f:
                f.write(
                    "#!/bin/sh\nulimit -c 0\n"
                    f'n=$(( $(cat "{count}" 2>/dev/null || echo 0) + 1 )); echo $n >"{count}"\n'
                    f"[ $n -eq 3 ] && {failure}\n"
                    f'exec "{os.path.abspath(ARGS.program)}" "$@"\n'
                )
            os.chmod(wrapper, 0o755)
            command = ["-m", __spec__.name, "--program", wrapper, "--real", ARGS.real[0]]
            p = manifest.run(
                [sys.executable, *command, "--emulator", "/usr/bin/env", "Method"],
                capture_output=True,
                text=True,
            )
        return p.returncode, p.stderr.splitlines()[-1]

    def test_crash_is_not_tried_again(self):
        self.assertEqual(
            self.method("kill -SEGV $$"), (1, "runs tried again under /usr/bin/env: 0")
        )

    def test_status_1_without_output_is_tried_once(self):
        self.assertEqual(self.method("exit 1"), (0, "runs tried again under /usr/bin/env: 1"))


if __name__ == "__main__":
    runner.main(
        UNITTEST_ARGS,
        EMULATED.retries,
        [ARGS.program, ARGS.counted, *ARGS.real, *ARGS.planted, *ARGS.traced],
    )
