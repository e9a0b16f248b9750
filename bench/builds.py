"""What a benchmark run may use: the build it refuses (bench/run.py stops on
manifest.Refused before it times anything), and the peers this machine can run."""

import os
import shutil
import subprocess
import sys

from bench import machine
from tools import manifest


HERE = os.path.dirname(os.path.abspath(__file__))

# The peers: (name, library, how to get it on Debian).
PEERS = [
    ("comp_bgl", "Boost Graph Library", "apt install libboost-graph-dev, configure again"),
    ("networkx", "networkx", "apt install python3-networkx"),
    ("igraph", "igraph", "apt install python3-igraph"),
]

# The limits of the gate and of a full run (bench/run.py) were measured with g++ 12
# (Debian 12.2.0) on a Release build (-O3), and hold for that compiler only: another
# compiler, or another optimisation, makes other programs, and one whose floor gains
# more than a method would pass a slow method. The gate and a full run refuse other
# builds (MEASURED_WITH); --quick, whose figures mean nothing, takes any optimised
# build.
MEASURED_WITH = dict(compiler_id="GNU", major="12", config="Release")
OPTIMISED = ("-O", "-O1", "-O2", "-O3", "-Os", "-Ofast", "-Oz")


def check(build, names, judged):
    """Refuses a build (a manifest.Build) whose times would measure something else
    than the methods: a program of names compiled without optimisation (the last -O
    flag wins) or built with a sanitizer; where the run judges limits (judged), any
    build but the one they were measured on; and one whose programs are not what
    their sources and flags make now (not built, older than a source, or built
    before the last configure), for the report would name a commit that they do not
    hold; the build's other programs are held to the same once built. Raises manifest.Refused, one line.
    """
    folder = build.folder
    chosen = [build.program(name) for name in names]
    found = {}  # what was found: [the programs it was found in]
    for p in chosen:
        level = [f for f in p.compile.split() if f.startswith("-O")]
        if not level or level[-1] not in OPTIMISED:
            what = f"compiled with {level[-1] if level else 'no -O flag'}"
            found.setdefault(what, []).append(p.name)
        both = (p.compile + " " + p.link).split()
        for sanitizer in sorted({f for f in both if f.startswith("-fsanitize=")}):
            found.setdefault(f"built with {sanitizer}", []).append(p.name)
    if found:
        found = [
            f"{'every program' if len(found_in) == len(chosen) else ', '.join(found_in)} {what}"
            for what, found_in in found.items()
        ]
        raise manifest.Refused(
            f"{folder} is not an optimised build without sanitizers ({'; '.join(found)}): its "
            "times would measure the checks and the lack of optimisation, not the methods; "
            "use a Release build (cmake --preset release)"
        )
    want = MEASURED_WITH
    have = f"{build.compiler_id} {build.compiler_version} {build.config}"
    if judged and (
        build.compiler_id != want["compiler_id"]
        or build.compiler_version.split(".")[0] != want["major"]
        or build.config != want["config"]
    ):
        raise manifest.Refused(
            f"{folder} is a {have} build; the limits hold for the build they were measured on, "
            f"{want['compiler_id']} {want['major']} {want['config']} (--quick runs on any "
            "optimised build)"
        )
    # Every program the build holds is checked, not only those this run starts: a
    # stale one says that the build folder is not one version of the tree.
    # The tests' copies (target trace, in a build with the tests) are rebuilt only when
    # asked for, so the rebuild names them where there are any.
    others = [name for name in build.built() if name not in names]
    targets = "all bench trace" if build.of_kind("traced") else "all bench"
    build.require_current(
        list(names) + others, rebuild=f"cmake --build {build.binary_dir} --target {targets}"
    )


def interpreter(module):
    """The first Python here that imports module: (path, "module X under PATH (Python Y)")."""
    seen = set()
    # Debian's own interpreter first: that is where apt puts python3-networkx and -igraph.
    for python in ["/usr/bin/python3", shutil.which("python3"), sys.executable]:
        if not python or os.path.realpath(python) in seen:
            continue
        seen.add(os.path.realpath(python))
        code = f"import sys, {module}; print({module}.__version__, sys.version.split()[0])"
        p = subprocess.run([python, "-c", code], capture_output=True, text=True)
        if p.returncode == 0:
            version, py = p.stdout.split()
            return python, f"{module} {version} under {python} (Python {py})"
    return None, None


def find_peers(build):
    """The peers that can run here: {name: command}, {name: version}, and a line for
    each one that cannot."""
    commands, versions, missing = {}, {}, []
    for name, library, install in PEERS:
        if name == "comp_bgl":
            if name in build.programs:
                commands[name] = [build.path(name)]
                version = machine.output(commands[name] + ["--version"])
                versions[name] = f"{version}, built by the compiler above"
        else:
            python, version = interpreter(name)
            if python:
                commands[name] = [python, os.path.join(HERE, f"comp_{name}.py")]
                versions[name] = version
        if name not in commands:
            missing.append(f"{name} not run: {library} not found ({install})")
    return commands, versions, missing
