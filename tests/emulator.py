"""Runs a test script's program under an emulator command (wine, qemu-user), or
natively where there is none, with the one retry rule every script keeps.

wine itself now and then fails to start a program: the run hangs, or ends with
status 1 and no output at all, which the programs never do (every failure of theirs
writes a line). Under an emulator such a run is tried once more, and what the second
run gives is the case's result. Any other failure, a crash included, is the
program's own and is never tried again.
"""

import os
import subprocess
import sys
import time

from tools import manifest

# How long a run under an emulator may use no processor time at all before it is
# taken for wine's hang and tried once more. A hung wine waits, using none; a run
# that a busy machine slows (qemu on 8 million edges at fifty times the cores in
# load takes minutes) uses some every few seconds, and is never taken for one.
# Natively a run has manifest.run's guards alone.
HANG_S = float(os.environ.get("COMP_HANG_S", "300"))  # shortened by tests.Retries alone
# How often a run under an emulator is looked at.
POLL_S = 2


def stat(pid):
    """The fields of /proc/PID/stat after the command's name (the state first), or
    None once the process is gone, before the open or between the open and the read."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None


def cpu_ticks(pid):
    """The processor time that process pid and its children it waited for have used,
    in clock ticks; None once it is gone."""
    fields = stat(pid)
    # utime, stime, cutime, cstime: fields 14 to 17 of the line, 12 to 15 after ")"
    return None if fields is None else sum(int(x) for x in fields[11:15])


def run_until_idle(
    command, idle_s, input=None, capture_output=False, cpu_s=manifest.CPU_S, **kwargs
):
    """subprocess.run(command, ...) under manifest.run's guards, but for its wall
    limit: subprocess.TimeoutExpired once the process has used no processor time for
    idle_s seconds, or after manifest.WALL_S in all; where no /proc tells the
    processor time, after idle_s seconds."""
    if capture_output:
        kwargs["stdout"] = kwargs["stderr"] = subprocess.PIPE
    if input is not None:
        kwargs["stdin"] = subprocess.PIPE
    guard = manifest.guarded(cpu_s, kwargs.pop("preexec_fn", None))
    start = last_busy = time.monotonic()
    with subprocess.Popen(command, preexec_fn=guard, **kwargs) as p:
        ticks, pending = None, input
        while True:
            try:
                out, err = p.communicate(pending, timeout=POLL_S)
                break
            except subprocess.TimeoutExpired:
                pending = None
            now, seen = time.monotonic(), cpu_ticks(p.pid)
            if seen is not None and seen != ticks:
                ticks, last_busy = seen, now
            if now - last_busy > idle_s or now - start > manifest.WALL_S:
                p.kill()
                p.communicate()
                raise subprocess.TimeoutExpired(command, now - start)
    return subprocess.CompletedProcess(command, p.returncode, out, err)


class Emulator:
    def __init__(self, command):
        self.command = command  # the emulator's words; [] runs programs natively
        self.retried = []  # why each run that was tried again failed

    def run(self, args, what, **kwargs):
        """subprocess.run of the command and args under manifest.run's guards, with
        kwargs (stderr must be piped), tried once more as above; what names the run in
        the retry's line."""
        stdin = kwargs.get("stdin")
        for last in [not self.command, True]:
            # a file as standard input, read in part by the run before: from its start
            if hasattr(stdin, "seek"):
                stdin.seek(0)
            try:
                if self.command:
                    p = run_until_idle(self.command + args, HANG_S, **kwargs)
                else:
                    p = manifest.run(args, **kwargs)
            except subprocess.TimeoutExpired:
                if last:
                    raise
                why = f"used no processor time for {HANG_S} s"
            else:
                if last or (p.returncode, p.stdout or b"", p.stderr) != (1, b"", b""):
                    return p
                why = "status 1, no output"
            self.retried.append(why)
            print(f"{self.command[0]}: {why}: {what}; trying once more", file=sys.stderr)

    def retries(self):
        """The line that ends the script's output, whatever the outcome."""
        if not self.command:
            return "runs tried again: 0 (no emulator)"
        return f"runs tried again under {' '.join(self.command)}: {len(self.retried)}"
