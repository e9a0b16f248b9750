"""Runs and times programs for the benchmark. Every run's answer is checked.

A run is timed from Python, with no shell between: the child is spawned with its
standard input opened on the input file, its standard output on a pipe, and
os.wait4 returns when it ends; wall time is time.perf_counter around the spawn and
the wait. Peak memory cannot come from the same wait: a child spawned from Python
begins as a copy of the interpreter, and the kernel counts that copy's resident set
as the child's peak. It is taken once per program and input under GNU time, a small
C program whose own copy is about a MiB.
"""

import os
import random
import subprocess
import tempfile
import time


class WrongAnswer(Exception):
    """A run printed something other than the known answer line, or failed."""

    def __init__(self, name, want, got, status):
        super().__init__(name)
        self.name, self.want, self.got, self.status = name, want, got, status


class BadTime(Exception):
    """A run's wall time was zero or less: the clock cannot be trusted."""


def spawn(command, path):
    """Runs command once on the file at path: (stdout bytes, exit status, wall s)."""
    r, w = os.pipe()
    try:
        with open(path, "rb") as stdin, open(os.devnull, "wb") as null:
            actions = [
                (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                (os.POSIX_SPAWN_DUP2, w, 1),
                (os.POSIX_SPAWN_DUP2, null.fileno(), 2),
            ]
            start = time.perf_counter()
            pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions)
            _, status, _ = os.wait4(pid, 0)
            wall = time.perf_counter() - start
        os.close(w)
        w = -1
        out = b""
        while chunk := os.read(r, 65536):  # the answer line, or what went wrong
            out += chunk
    finally:
        os.close(r)
        if w >= 0:
            os.close(w)
    if wall <= 0:
        raise BadTime(f"{command[0]} took {wall} s by time.perf_counter")
    return out, os.waitstatus_to_exitcode(status), wall


def wrong(out, status, answer):
    """Did a run fail, or print other than its answer? A floor's answer is None: it
    only has to succeed."""
    return status != 0 or (answer is not None and out != answer.encode())


def timed(name, command, path, answer):
    """One checked run: its wall seconds."""
    out, status, wall = spawn(command, path)
    if wrong(out, status, answer):
        raise WrongAnswer(name, answer, out.decode(errors="replace"), status)
    return wall


def peak_kib(name, command, path, answer):
    """One checked run under GNU time: the peak resident set in KiB."""
    with tempfile.NamedTemporaryFile("r") as report, open(path, "rb") as stdin:
        p = subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
            stdin=stdin,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        peak = report.read().split()
    if wrong(p.stdout, p.returncode, answer):
        raise WrongAnswer(name, answer, p.stdout.decode(errors="replace"), p.returncode)
    return int(peak[-1])


def rounds(commands, work, count, seed):
    """Runs work(name, command) for every program once per round, count rounds, in an
    order shuffled anew each round, so that the machine's drift falls on every program
    alike. Returns {name: [seconds, one per round]}."""
    rng = random.Random(seed)
    names = list(commands)
    times = {name: [] for name in names}
    for _ in range(count):
        rng.shuffle(names)
        for name in names:
            times[name].append(work(name, commands[name]))
    return times


def time_input(commands, path, answer, floors, count, seed):
    """Interleaved rounds on one input: {name: [wall seconds per round]}."""

    def run(name, command):
        return timed(name, command, path, None if name in floors else answer)

    return rounds(commands, run, count, seed)


def time_calls(commands, graphs, floors, count, seed):
    """Interleaved rounds of a script's loop over many small graphs, one call each:
    {name: [seconds per call, one per round]}."""

    def loop(name, command):
        floor = name in floors
        seconds = (timed(name, command, path, None if floor else a) for path, a in graphs)
        return sum(seconds) / len(graphs)

    return rounds(commands, loop, count, seed)
