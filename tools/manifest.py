"""The build's manifest, <build>/manifest.json, as CMake wrote it (cmake/manifest.cmake):
every program the build makes, where it is, what it is made from and with which
flags, and the facts of the build. The one reader of it; the benchmark, the tools and
the tests ask it for programs rather than work out paths of their own.

    build = manifest.load("build/release")
    build.path("comp_relabel")
    build.require_current(["comp_relabel", "comp_baseline"])

For shell scripts, `python3 -m tools.manifest BUILD NAME` prints the path of the
program NAME of the build in BUILD, or one line on standard error and status 1.

It also holds the one guard against a hang that every script here puts on the
programs it starts (guard, guarded, run): a cap on the child's processor time
(RLIMIT_CPU), which another process's load does not inflate, and a wall limit of
WALL_S, minutes past any real run. Neither is a verdict: a run that trips one
would never have ended.
"""

import json
import os
import resource
import signal
import subprocess
import sys

# The wall guard: half an hour. The longest single command a test or a script
# starts and waits for is a --quick run of the benchmark, 11 s on a quiet machine
# and 258 s at a load of five times this machine's cores; a process that sleeps
# forever uses no processor time, and this is what ends it.
WALL_S = 1800
# The processor-time guard of a test's program run: a counter takes milliseconds of
# it on the tests' inputs, and 8.6 GB streamed through a pipe takes about two minutes.
CPU_S = 600


def guard_scale():
    """What the benchmark's guards of a run on m edges are multiplied by: 1, or
    COMP_GUARD_SCALE. The tests of the guards themselves set it below 1: what they
    show is which clock ends a run, which a guard of a fifth of the length shows as
    well, and a run that spins until its guard stops it then costs seconds, not a
    minute."""
    return float(os.environ.get("COMP_GUARD_SCALE", "1"))


def guard(pid, cpu_s):
    """Caps the processor time of the running child pid at cpu_s seconds: SIGXCPU
    then, SIGKILL five seconds later if that is caught. Processor time spent before
    the call counts; a process it forks from now on inherits a cap of its own. A
    child that already ended is left alone."""
    seconds = max(1, int(cpu_s + 0.999))
    try:
        resource.prlimit(pid, resource.RLIMIT_CPU, (seconds, seconds + 5))
    except ProcessLookupError:
        pass


def guarded(cpu_s, preexec_fn=None):
    """A preexec_fn that caps the child's processor time at cpu_s seconds before it
    runs its program, for a child that starts others at once (GNU time, a shell):
    they inherit the cap. Not for a process with threads that start children. A
    preexec_fn given runs after the cap is set."""
    seconds = max(1, int(cpu_s + 0.999))

    def before():
        resource.setrlimit(resource.RLIMIT_CPU, (seconds, seconds + 5))
        if preexec_fn:
            preexec_fn()

    return before


def tripped(returncode):
    """Did a run end on its processor-time guard? SIGXCPU, or the SIGKILL after it."""
    return returncode in (-signal.SIGXCPU, -signal.SIGKILL)


def run(command, cpu_s=CPU_S, wall_s=WALL_S, preexec_fn=None, **kwargs):
    """subprocess.run(command, **kwargs) under both guards: the child's processor
    time capped at cpu_s, and subprocess.TimeoutExpired after wall_s seconds; a
    preexec_fn given runs after the cap is set."""
    return subprocess.run(command, preexec_fn=guarded(cpu_s, preexec_fn), timeout=wall_s, **kwargs)


KINDS = ("shipped", "floor", "peer", "static", "empty", "traced", "counted", "planted", "reference")


class Refused(Exception):
    """A build that cannot serve: the message is one line that says what to do."""


class Program:
    def __init__(self, name, entry):
        self.name = name
        self.path = entry["path"]
        self.kind = entry["kind"]
        self.variant_of = entry["variant_of"] or None
        self.sources = list(entry["sources"])
        self.stamp = entry["stamp"]
        self.compile = entry["compile"]
        self.link = entry["link"]

    def why_stale(self):
        """Why the program is not what its sources and flags make now, or None."""
        try:
            built = os.stat(self.path).st_mtime_ns
        except OSError:
            return "not built"
        for source in self.sources:
            try:
                if os.stat(source).st_mtime_ns > built:
                    return f"older than {source}"
            except OSError:
                return f"made from {source}, which is gone"
        try:
            if os.stat(self.stamp).st_mtime_ns > built:
                return "built before the last configure, with other flags"
        except OSError:
            return "its flags were never written: configure again"
        return None


class Build:
    def __init__(self, folder, data):
        self.folder = folder
        self.data = data
        for key in (
            "source_dir",
            "binary_dir",
            "generator",
            "compiler",
            "compiler_id",
            "compiler_version",
            "config",
            "system",
            "processor",
            "crosscompiling",
            "emulator",
        ):
            setattr(self, key, data[key])
        self.programs = {name: Program(name, e) for name, e in sorted(data["programs"].items())}

    def program(self, name):
        try:
            return self.programs[name]
        except KeyError:
            raise Refused(
                f"{name} is not a program of the build in {self.folder}: configure it again "
                f"(cmake -S {self.source_dir} -B {self.binary_dir})"
            ) from None

    def path(self, name):
        return self.program(name).path

    def of_kind(self, kind):
        return [p for p in self.programs.values() if p.kind == kind]

    def built(self):
        """The names of the programs whose files are there, current or not."""
        return [name for name, p in self.programs.items() if os.path.exists(p.path)]

    def stale(self, names=None):
        """[(name, why)] for the programs (all of them by default) that are not current."""
        chosen = self.programs if names is None else [self.program(n).name for n in names]
        out = []
        for name in chosen:
            why = self.programs[name].why_stale()
            if why:
                out.append((name, why))
        return out

    def require_current(self, names=None, rebuild=None):
        """Refuses, naming every one, programs that are not current."""
        stale = self.stale(names)
        if stale:
            rebuild = rebuild or f"cmake --build {self.binary_dir}"
            listed = "; ".join(f"{name} {why}" for name, why in stale)
            raise Refused(f"not up to date in {self.folder}: {listed}; build again ({rebuild})")

    def save(self, folder, paths=None, programs=None, **facts):
        """Writes folder/manifest.json, a copy of this one with the given programs'
        paths replaced, {name: path}, and as a test plants a fault, other entries of
        programs, {name: {key: value}}, and facts of the build. Returns the copy,
        loaded."""
        data = json.loads(json.dumps(self.data))
        changes = {name: {"path": os.path.abspath(path)} for name, path in (paths or {}).items()}
        for name, entry in (programs or {}).items():
            changes.setdefault(name, {}).update(entry)
        for name, entry in changes.items():
            data["programs"][self.program(name).name].update(entry)
        for key, value in facts.items():
            if key not in data:
                raise KeyError(key)
            data[key] = value
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "manifest.json"), "w") as f:
            json.dump(data, f, indent=2)
        return Build(folder, data)


def load(folder):
    """The build in folder, from its manifest.json; refuses a folder without one, and a
    build folder whose manifest is another folder's (a copy of a build folder)."""
    path = os.path.join(folder, "manifest.json")
    try:
        with open(path) as f:
            data = json.load(f)
    except FileNotFoundError:
        raise Refused(
            f"{path} not found: {folder} is not a build of this tree, or one made before the "
            "manifest; configure and build it again (cmake --preset release && cmake --build "
            "--preset release)"
        ) from None
    except (OSError, ValueError) as error:
        raise Refused(f"{path} cannot be read ({error}): configure it again") from None
    try:
        build = Build(folder, data)
    except (KeyError, TypeError) as error:
        raise Refused(f"{path} lacks {error}: configure it again") from None
    # A build folder copied whole (its CMake cache with it) keeps a manifest that names
    # the original's programs: timed or tested from the copy, they would be programs no
    # one pointed at. A manifest alone in a folder is no build: the tests write such
    # stand-ins, with some programs or facts changed, on purpose.
    own = os.path.realpath(build.binary_dir)
    copied = os.path.exists(os.path.join(folder, "CMakeCache.txt"))
    if copied and os.path.realpath(folder) != own:
        raise Refused(
            f"{path} is the manifest of the build in {build.binary_dir}, not of {folder}: a "
            "copied build folder still names the original's programs; point at the build "
            f"itself, or configure one in {folder} (cmake -S {build.source_dir} -B {folder})"
        )
    return build


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: manifest.py BUILD NAME: prints the path of the program NAME")
    try:
        print(load(argv[1]).path(argv[2]))
    except Refused as error:
        sys.exit(f"manifest.py: {error}")


if __name__ == "__main__":
    main(sys.argv)
