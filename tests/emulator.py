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

from tools import manifest

# How long a run under an emulator may take before it is taken for wine's hang and
# tried once more: a program's run under wine takes a second or two, and under a
# load of five times the machine's cores less than a minute. A hung wine waits,
# using no processor time, so this is a wall limit; natively a run has
# manifest.run's guards alone.
HANG_S = 300


class Emulator:
    def __init__(self, command):
        self.command = command  # the emulator's words; [] runs programs natively
        self.retried = []  # why each run that was tried again failed

    def run(self, args, what, **kwargs):
        """subprocess.run of the command and args under manifest.run's guards, with
        kwargs (stderr must be piped), tried once more as above; what names the run in
        the retry's line."""
        wall_s = HANG_S if self.command else manifest.WALL_S
        for last in [not self.command, True]:
            try:
                p = manifest.run(self.command + args, wall_s=wall_s, **kwargs)
            except subprocess.TimeoutExpired:
                if last:
                    raise
                why = f"hung for {wall_s} s"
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
