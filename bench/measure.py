"""Runs and times programs for the benchmark. Every run's answer is checked, and
every run has a time limit.

A run is timed from Python, with no shell between: the child is spawned with its
standard input opened on the input file, its standard output on a pipe, and
os.wait4 returns when it ends; wall time is time.perf_counter around the spawn and
the wait. Peak memory cannot come from the same wait: a child spawned from Python
begins as a copy of the interpreter, and the kernel counts that copy's resident set
as the child's peak. It is taken in runs of its own under GNU time, a small C
program whose own copy is about a MiB.

A run's time limit is FACTOR times its floor's first run plus SLACK: each floor is
run once on the input before any round, and a floor of its own (the reading floor)
gets a fixed bound from the input's size. A run past its limit is killed with every
process it started, and ends the benchmark; what a run that ended left running in
its process group is killed too, and its output is read no longer than its limit.
"""

import os
import random
import select
import signal
import subprocess
import tempfile
import time

FACTOR = 20  # comp_forest's worst case is about 10 times its floor: twice that
SLACK = 1.0  # seconds: a process start on a busy machine
# The reading floor's own limit: comp_baseline reads about 10**7 edges a second
# here; 2 microseconds an edge is 20 times slower than that.
BOUND_S, BOUND_PER_EDGE_S = 10.0, 2e-6
ALLOWED = os.sched_getaffinity(0)  # the CPUs pin() chooses from


class WrongAnswer(Exception):
    """A run printed something other than the known answer line, or failed."""

    def __init__(self, name, want, got, status):
        super().__init__(name)
        self.name, self.want, self.got, self.status = name, want, got, status


class Timeout(Exception):
    """A run did not end within its limit: limit seconds, set as why says."""

    def __init__(self, name, limit, why):
        super().__init__(name)
        self.name, self.limit, self.why = name, limit, why


class BadTime(Exception):
    """A run's wall time was zero or less: the clock cannot be trusted."""


def bound(m):
    """The time limit of a floor that has no floor: seconds, for m edges."""
    return BOUND_S + BOUND_PER_EDGE_S * max(m, 0)


def pin():
    """Runs this process, and so every child it starts, on the CPU that was idlest
    over a quarter of a second. A program and its floor then run on the same core:
    on a shared machine the cores differ in speed by more than the faults the gate
    looks for, and a child left to the scheduler lands on any of them. Where the
    system offers no choice, it leaves the process where it is. Each call chooses
    again among the CPUs this process was allowed when it started."""
    allowed = ALLOWED
    if len(allowed) < 2:
        return

    def idle():
        with open("/proc/stat") as f:
            cpus = [line.split() for line in f if line[:3] == "cpu" and line[3].isdigit()]
        return {int(c[0][3:]): int(c[4]) + int(c[5]) for c in cpus}  # idle + iowait

    try:
        before = idle()
        time.sleep(0.25)
        after = idle()
    except (OSError, IndexError, ValueError):
        return
    cpu = max(allowed & after.keys(), key=lambda c: after[c] - before.get(c, 0))
    os.sched_setaffinity(0, {cpu})


def spawn(command, path, limit):
    """Runs command once on the file at path: (stdout bytes, exit status, wall s).
    Raises Timeout (named after the command) if it runs longer than limit seconds;
    the child is its own process group, and the whole group is killed."""
    r, w = os.pipe()
    try:
        with open(path, "rb") as stdin, open(os.devnull, "wb") as null:
            actions = [
                (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                (os.POSIX_SPAWN_DUP2, w, 1),
                (os.POSIX_SPAWN_DUP2, null.fileno(), 2),
            ]
            start = time.perf_counter()
            pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions, setpgroup=0)
            ended = wait(pid, limit)
            # what the child left running in its group would hold the pipe open; the
            # child is not reaped yet, so its group cannot be another's
            kill_group(pid)
            _, status, _ = os.wait4(pid, 0)
            wall = time.perf_counter() - start
        os.close(w)
        w = -1
        if not ended:
            raise Timeout(command[0], limit, "")
        # the answer line, or what went wrong; a process that left the group can
        # still hold the pipe, and is waited for no longer than the run's limit
        out, poll = b"", select.poll()
        poll.register(r, select.POLLIN)
        while poll.poll(max(start + limit - time.perf_counter(), 0) * 1000):
            chunk = os.read(r, 65536)
            if not chunk:
                break
            out += chunk
        else:
            raise Timeout(command[0], limit, "")
    finally:
        os.close(r)
        if w >= 0:
            os.close(w)
    if wall <= 0:
        raise BadTime(f"{command[0]} took {wall} s by time.perf_counter")
    return out, os.waitstatus_to_exitcode(status), wall


def kill_group(pid):
    """Kills whatever is left in the process group pid, if anything is."""
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def wait(pid, limit):
    """Waits up to limit seconds for the child pid to end, without reaping it. Did it
    end?"""
    fd = os.pidfd_open(pid)
    try:
        poll = select.poll()
        poll.register(fd, select.POLLIN)
        return bool(poll.poll(limit * 1000))
    finally:
        os.close(fd)


def wrong(out, status, answer):
    """Did a run fail, or print other than its answer? A floor's answer is None: it
    only has to succeed."""
    return status != 0 or (answer is not None and out != answer.encode())


def timed(name, command, path, answer, limit):
    """One checked run: its wall seconds."""
    try:
        out, status, wall = spawn(command, path, limit[0])
    except Timeout:
        raise Timeout(name, *limit) from None
    if wrong(out, status, answer):
        raise WrongAnswer(name, answer, out.decode(errors="replace"), status)
    return wall


def peak_kib(name, command, path, answer, limit):
    """One checked run under GNU time: the peak resident set in KiB."""
    with tempfile.NamedTemporaryFile("r") as report, open(path, "rb") as stdin:
        p = subprocess.Popen(
            ["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
            stdin=stdin,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            start_new_session=True,  # its own process group, killed as one
        )
        try:
            out, _ = p.communicate(timeout=limit[0])
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            # not read to its end: a process that left the group can hold it open
            p.stdout.close()
            p.wait()
            raise Timeout(name, *limit) from None
        peak = report.read().split()
    if wrong(out, p.returncode, answer):
        raise WrongAnswer(name, answer, out.decode(errors="replace"), p.returncode)
    return int(peak[-1])


def limits(commands, floor_of, path, m, fixed=None):
    """Each program's time limit on the input at path, as (seconds, why): FACTOR
    times the first run of its floor (floor_of[name]) plus SLACK. Each floor is run
    here once, before any round; a floor that is its own, or has none, gets
    bound(m). fixed: {name: seconds} for programs held to a limit of their own."""
    first, out = {}, {}

    def limit(name):
        if name in out:
            return out[name]
        floor = floor_of.get(name, name)
        if fixed and name in fixed:
            out[name] = (fixed[name], "a peer's own limit")
        elif floor == name or floor not in commands:
            out[name] = (bound(m), f"{BOUND_S:g} s plus {BOUND_PER_EDGE_S * 1e6:g} us an edge")
        else:
            if floor not in first:
                first[floor] = timed(floor, commands[floor], path, None, limit(floor))
            seconds = FACTOR * first[floor] + SLACK
            why = f"{FACTOR} times {floor}'s first run, {first[floor]:.3f} s, plus {SLACK:g} s"
            out[name] = (seconds, why)
        return out[name]

    for name in commands:
        limit(name)
    return out


def rounds(commands, work, count, seed, repeats=1):
    """Runs work(name, command) for every program once per pass, in an order shuffled
    anew each pass, so that the machine's drift falls on every program alike; a round
    is repeats passes, and keeps each program's least result. Returns {name: [result,
    one per round]}, count rounds.

    Another process on the core only ever adds time, and it comes and goes within a
    second: the fastest of a few runs taken close together is the least disturbed,
    and it keeps a fault of 30 % apart from the spread of a busy machine, where one
    run each scatters a fault-free program's rounds by as much."""
    rng = random.Random(seed)
    names = list(commands)
    out = {name: [] for name in names}
    for _ in range(count):
        got = {name: [] for name in names}
        for _ in range(repeats):
            rng.shuffle(names)
            for name in names:
                got[name].append(work(name, commands[name]))
        for name in names:
            out[name].append(min(got[name]))
    return out


def time_input(commands, path, answer, floors, count, seed, limit, repeats=1):
    """Interleaved rounds on one input: {name: [wall seconds per round]}, the least of
    repeats runs each. limit: {name: (seconds, why)}, from limits()."""

    def run(name, command):
        return timed(name, command, path, None if name in floors else answer, limit[name])

    return rounds(commands, run, count, seed, repeats)


def peak_input(commands, path, answer, floors, count, seed, limit):
    """Interleaved rounds of runs under GNU time: {name: [peak KiB per round]}."""

    def run(name, command):
        return peak_kib(name, command, path, None if name in floors else answer, limit[name])

    return rounds(commands, run, count, seed)


def time_calls(commands, graphs, floors, count, seed, limit):
    """Interleaved rounds of a script's loop over many small graphs, one call each:
    {name: [seconds per call, one per round]}. limit: {name: (seconds, why)}, a
    call's limit."""

    def loop(name, command):
        floor = name in floors
        seconds = (
            timed(name, command, path, None if floor else a, limit[name]) for path, a in graphs
        )
        return sum(seconds) / len(graphs)

    return rounds(commands, loop, count, seed)
