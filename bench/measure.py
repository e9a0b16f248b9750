"""Runs and times programs for the benchmark. Every run's answer is checked, and
every run is guarded against a hang.

A run is timed from Python, with no shell between: the child is spawned with its
standard input opened on the input file, its standard output on a pipe, and
os.wait4 returns when it ends; wall time is time.perf_counter around the spawn and
the wait. Peak memory cannot come from the same wait: a child spawned from Python
begins as a copy of the interpreter, and the kernel counts that copy's resident set
as the child's peak. It is taken in runs of its own under GNU time, a small C
program whose own copy is about a MiB.

Every run is guarded against a hang, and no verdict is read from the guard: its
processor time is capped at guard(m) seconds, a bound from the input's size that a
busy machine does not move (another process's load takes wall time from a run,
not processor time), and it is killed after manifest.WALL_S seconds of wall time,
minutes past any real run, which ends a run that sleeps forever. A run past a guard
is killed with every process it started, and ends the benchmark; what a run that
ended left running in its process group is killed too.
"""

import os
import random
import select
import signal
import subprocess
import tempfile
import time

from tools import manifest

# The processor-time guard of a native run: the slowest of the programs, comp_forest
# on forest-worst, takes half a microsecond an edge here (4.7 s at m = 10**7), and
# a start takes milliseconds; 10 s plus 10 microseconds an edge is twenty times that.
GUARD_S, GUARD_PER_EDGE_S = 10.0, 1e-5
ALLOWED = os.sched_getaffinity(0)  # the CPUs pin() chooses from


class WrongAnswer(Exception):
    """A run printed something other than the known answer line, or failed."""

    def __init__(self, name, want, got, status):
        super().__init__(name)
        self.name, self.want, self.got, self.status = name, want, got, status


class Timeout(Exception):
    """A run was stopped by its guard against a hang: why says which."""

    def __init__(self, name, why):
        super().__init__(name)
        self.name, self.why = name, why


def past_cpu(limit):
    """Why a run killed on limit = (processor seconds, how they were set) ended."""
    return f"past its guard of {limit[0]:.0f} s of processor time ({limit[1]})"


WALL = f"past the wall guard of {manifest.WALL_S} s"


class BadTime(Exception):
    """A run's wall time was zero or less: the clock cannot be trusted."""


def guard(m, scale=None):
    """The processor-time guard of a native run on m edges: (seconds, how set),
    multiplied by scale (manifest.guard_scale() when None)."""
    k = manifest.guard_scale() if scale is None else scale
    base, per_edge = k * GUARD_S, k * GUARD_PER_EDGE_S
    return base + per_edge * max(m, 0), f"{base:g} s plus {per_edge * 1e6:g} us an edge"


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
    Raises Timeout (named after the command) past its guards: limit = (processor
    seconds, how set), and manifest.WALL_S; the child is its own process group, and
    the whole group is killed."""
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
            manifest.guard(pid, limit[0])
            ended = wait(pid, manifest.WALL_S)
            # what the child left running in its group would hold the pipe open; the
            # child is not reaped yet, so its group cannot be another's
            kill_group(pid)
            _, status, _ = os.wait4(pid, 0)
            wall = time.perf_counter() - start
        os.close(w)
        w = -1
        if not ended:
            raise Timeout(command[0], WALL)
        if manifest.tripped(os.waitstatus_to_exitcode(status)):
            raise Timeout(command[0], past_cpu(limit))
        # the answer line, or what went wrong; a process that left the group can
        # still hold the pipe, and is waited for no longer than the wall guard
        out, poll = b"", select.poll()
        poll.register(r, select.POLLIN)
        while poll.poll(max(start + manifest.WALL_S - time.perf_counter(), 0) * 1000):
            chunk = os.read(r, 65536)
            if not chunk:
                break
            out += chunk
        else:
            raise Timeout(command[0], WALL)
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
        out, status, wall = spawn(command, path, limit)
    except Timeout as error:
        raise Timeout(name, error.why) from None
    if wrong(out, status, answer):
        raise WrongAnswer(name, answer, out.decode(errors="replace"), status)
    return wall


def peak_kib(name, command, path, answer, limit):
    """One checked run under GNU time: the peak resident set in KiB."""
    with tempfile.NamedTemporaryFile("r") as report, open(path, "rb") as stdin:
        # the output into a file, not a pipe: the run ends when GNU time does, though
        # a child the program left behind holds its output open; what it left goes
        # with it
        with tempfile.TemporaryFile() as o:
            p = subprocess.Popen(
                ["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                stdin=stdin,
                stdout=o,
                stderr=subprocess.DEVNULL,
                start_new_session=True,  # its own process group, killed as one
                preexec_fn=manifest.guarded(limit[0]),  # GNU time's child inherits the cap
            )
            try:
                p.wait(timeout=manifest.WALL_S)
            except subprocess.TimeoutExpired:
                kill_group(p.pid)
                p.wait()
                raise Timeout(name, WALL) from None
            kill_group(p.pid)
            o.seek(0)
            out = o.read()
        peak = report.read().split()
    # GNU time reports its child's signal as its own exit status, 128 + the signal
    if manifest.tripped(p.returncode) or p.returncode - 128 in (signal.SIGXCPU, signal.SIGKILL):
        raise Timeout(name, past_cpu(limit))
    if wrong(out, p.returncode, answer):
        raise WrongAnswer(name, answer, out.decode(errors="replace"), p.returncode)
    return int(peak[-1])


def limits(commands, m, fixed=None):
    """Each program's processor-time guard on m edges, as (seconds, how set):
    guard(m), or for the programs of fixed ({name: seconds}) a guard of their own.
    Nothing is run: the guard is no multiple of another program's run, which a busy
    machine would stretch."""
    fixed = fixed or {}
    own = guard(m)
    return {n: (fixed[n], "a peer's own guard") if n in fixed else own for n in commands}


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
    repeats runs each. limit: {name: (processor seconds, how set)}, from limits()."""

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
    {name: [seconds per call, one per round]}. limit: {name: (processor seconds,
    how set)}, a call's guard."""

    def loop(name, command):
        floor = name in floors
        seconds = (
            timed(name, command, path, None if floor else a, limit[name]) for path, a in graphs
        )
        return sum(seconds) / len(graphs)

    return rounds(commands, loop, count, seed)
