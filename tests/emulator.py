"""Runs a test script's program under an emulator command (wine, qemu-user), or
natively where there is none, with the one retry rule every script keeps.

wine itself now and then fails to start a program: the run hangs, or ends with
status 1 and no output at all, which the programs never do (every failure of theirs
writes a line). Under an emulator such a run is tried once more, and what the second
run gives is the case's result. Any other failure, a crash included, is the
program's own and is never tried again.
"""

import subprocess
import sys


class Emulator:
    def __init__(self, command):
        self.command = command  # the emulator's words; [] runs programs natively
        self.retried = []  # why each run that was tried again failed

    def run(self, args, what, timeout, **kwargs):
        """subprocess.run of the command and args, with timeout and kwargs (stderr must
        be piped), tried once more as above; what names the run in the retry's line."""
        for last in [not self.command, True]:
            try:
                p = subprocess.run(self.command + args, timeout=timeout, **kwargs)
            except subprocess.TimeoutExpired:
                if last:
                    raise
                why = f"hung for {timeout} s"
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
