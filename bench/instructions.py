"""Counts the work of a run with valgrind's cachegrind: the instructions it executes
(Ir) and, where asked, the cache misses of a simulated cache. The counts are exact:
the same program on the same input counts the same on a quiet and on a busy
machine, run after run, so a verdict read from them cannot depend on the load.

What a run counts depends on more than its code: the environment (the dynamic
loader and the library's start-up read it; the user's own environment added 26,071
instructions to comp_relabel's 10,740,361 on 10**4 edges) and, for the cache
misses, the caches simulated. So every run gets an empty environment, and the
simulated caches are fixed here rather than read from this machine's CPU.

The runs go in parallel, one per CPU this process may use: a counted run takes
about 30 times the program's own time, and each one is exact whatever runs beside
it. Every run's answer is checked, as the benchmark's timed runs are (bench/measure.py),
and every run is guarded against a hang as those are: its processor time capped at
guard(m), valgrind's included, and manifest.WALL_S of wall time. The guards only
stop a run that would not end; no verdict is read from them.

    counts = instructions.count(programs, inputs, cached)
"""

import concurrent.futures
import os
import shutil
import subprocess
import tempfile

from bench import measure
from tools import manifest


# The caches simulated: 32 KiB, 8-way, 64-byte lines for instructions and for data,
# and an 8 MiB 16-way last level; fixed, so that a count is the same on any machine.
CACHES = ["--I1=32768,8,64", "--D1=32768,8,64", "--LL=8388608,16,64"]
# The figures read: instructions, and the data misses of the simulated caches, reads
# and writes together (cachegrind's D1mr + D1mw, DLmr + DLmw).
EVENTS = {"instructions": ["Ir"], "D1 misses": ["D1mr", "D1mw"], "LL misses": ["DLmr", "DLmw"]}
MISSES = ["D1 misses", "LL misses"]
# The processor-time guard of a counted run. cachegrind runs a program some 50 times
# slower than it runs natively; the slowest run counted, the list-copying comp_dfs
# planted for the gate on 10**4 edges of forest-worst (1.18 * 10**9 instructions),
# takes 6.0 s of processor time here, and comp_forest on 10**6 edges of forest-worst,
# the regression check's slowest, 3.3 s: 60 s plus 0.1 ms an edge is ten and fifty
# times those.
GUARD_S, GUARD_PER_EDGE_S = 60.0, 1e-4
INSTALL = "Debian: apt install valgrind"


class Missing(Exception):
    """valgrind is not installed: the message says what to install."""


def valgrind():
    """The path of valgrind; raises Missing where it is not found."""
    path = shutil.which("valgrind")
    if not path:
        raise Missing(
            f"valgrind not found: the check counts instructions with its cachegrind ({INSTALL})"
        )
    return path


def parse(text):
    """{event: count} from a cachegrind output file's events: and summary: lines."""
    events = summary = None
    for line in text.splitlines():
        if line.startswith("events:"):
            events = line.split()[1:]
        elif line.startswith("summary:"):
            summary = [int(x) for x in line.split()[1:]]
    if not events or not summary or len(events) != len(summary):
        raise ValueError("no events: and summary: lines")
    return dict(zip(events, summary))


def figures(events, cached):
    """The figures of a run: instructions, and the misses where the cache was simulated."""
    names = ["instructions"] + (MISSES if cached else [])
    return {name: sum(events[e] for e in EVENTS[name]) for name in names}


def guard(m, scale=None):
    """The processor-time guard of a counted run on m edges: (seconds, how set),
    multiplied by scale (manifest.guard_scale() when None)."""
    k = manifest.guard_scale() if scale is None else scale
    base, per_edge = k * GUARD_S, k * GUARD_PER_EDGE_S
    return (
        base + per_edge * max(m, 0),
        f"{base:g} s plus {per_edge * 1e3:g} ms an edge, counted",
    )


def count_one(tool, name, command, path, answer, cached, limit):
    """One counted run of command on the file at path: {figure: count}. Raises
    measure.Timeout past limit = (processor seconds, how set) or the wall guard,
    measure.WrongAnswer on a wrong answer or a failed run (answer None: it only has
    to succeed)."""
    with tempfile.TemporaryDirectory(prefix="comp-count-") as tmp:
        out = os.path.join(tmp, "cachegrind.out")
        sim = ["--cache-sim=yes", *CACHES] if cached else ["--cache-sim=no"]
        # -q: valgrind's own lines only on an error; a program started by the one
        # under test is counted too, into a file of its own
        argv = [tool, "-q", "--tool=cachegrind", *sim, "--trace-children=yes"]
        argv += [f"--cachegrind-out-file={out}.%p", *command]
        # the output into files, not pipes: the run ends when the program does, though
        # a child it left behind holds its output open; what it left goes with it
        with open(
            path, "rb"
        ) as stdin, tempfile.TemporaryFile() as o, tempfile.TemporaryFile() as e:
            p = subprocess.Popen(
                argv,
                stdin=stdin,
                stdout=o,
                stderr=e,
                env={},
                start_new_session=True,  # its own process group, killed as one
            )
            # valgrind is the program it runs, in one process: capped here, before it
            # has loaded it, the program and what it starts are held to the cap
            manifest.guard(p.pid, limit[0])
            try:
                p.wait(timeout=manifest.WALL_S)
            except subprocess.TimeoutExpired:
                measure.kill_group(p.pid)
                p.wait()
                raise measure.Timeout(name, measure.WALL) from None
            measure.kill_group(p.pid)
            o.seek(0)
            e.seek(0)
            stdout, stderr = o.read(), e.read()
        if manifest.tripped(p.returncode):
            raise measure.Timeout(name, measure.past_cpu(limit))
        if measure.wrong(stdout, p.returncode, answer):
            raise measure.WrongAnswer(name, answer, stdout.decode(errors="replace"), p.returncode)
        # a run that exec'd another program leaves one file per process image; the
        # last written is the program that ended
        files = sorted(
            (f for f in os.listdir(tmp) if f.startswith("cachegrind.out.")),
            key=lambda f: os.path.getmtime(os.path.join(tmp, f)),
        )
        try:
            with open(os.path.join(tmp, files[-1])) as f:
                events = parse(f.read())
        except (IndexError, OSError, ValueError) as error:
            raise measure.WrongAnswer(
                name, answer, f"no counts from cachegrind ({error}): {stderr.decode()[-300:]}", 0
            ) from None
    return figures(events, cached)


def jobs():
    """How many runs go at once: one per CPU this process may use."""
    return max(1, len(os.sched_getaffinity(0)))


def count(programs, inputs, cached, floors=()):
    """Counts every program on every input: {(name, family): {figure: count}}.

    programs: {name: command}; inputs: [(family, path, answer)], each of m edges
    (the answer's input is read for m); cached: the names whose cache misses are
    simulated too; floors: the programs whose answer is not checked (they only
    read). Raises measure.Timeout and measure.WrongAnswer as count_one does, and
    Missing without valgrind."""
    tool = valgrind()
    out = {}
    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        futures = {}
        for family, path, answer in inputs:
            limit = guard(edges(path))
            for name in programs:
                checked = None if name in floors else answer
                args = (tool, name, programs[name], path, checked, name in cached, limit)
                futures[(name, family)] = pool.submit(count_one, *args)
        for key, future in futures.items():
            out[key] = future.result()
    return out


def edges(path):
    """The edge count m that the input file at path starts with (after n)."""
    with open(path) as f:
        return int(f.read(64).split()[1])
