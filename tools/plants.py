"""Runs the plants: each NAME.json of plants/, or of a method's own plants folder
(<method>/plants/, for each program of programs.txt), is a maintainer's mistake kept
with the check that must catch it. Each plant's edits are applied to a copy of the
tree, the copy is rebuilt where the plant names a build, and the check runs there:
it must fail. Every check must pass on the tree as it is (main). The run fails naming every
plant whose check passed, every plant that no longer applies (an `old` text not
found exactly once) or does not build, and every check that fails on main.

    python3 -m tools.plants [--tree DIR] [--work DIR] [--jobs N] [NAME ...]

A plant is named by its file's name, wherever it is: two plants of one name, in
two folders, are refused, naming both.

A plant file holds

    {"why": "one line", "edits": [{"path": "...", "old": "...", "new": "..."}],
     "build": "release" or null, "check": "a shell command"}

The copies are the tree's files as they are (tracked, and untracked unless ignored),
in a git repository of their own so that git ls-files answers there as in the tree;
it borrows the tree's objects, so that git show COMMIT:PATH answers there too.
Workers, one per processor by default, each keep one copy, with one build folder
per preset configured and built on the tree as it is the first time a plant needs
it, and rebuilt incrementally after each plant: the plants run in parallel, and a build costs only what the plant's edits touch. Before each
plant, the worker puts back every tracked file that the last one (or its check)
changed, as new files, so that the build sees them as edited. The check runs in the
copy's root, $TREE, with $BUILD the preset's build folder ($TREE/build/PRESET).
A plant's build is `cmake --build --preset PRESET` where a build preset has that
name (the web page's builds its targets), else the folder's default target.

Each plant's verdict and time is printed as it ends; a failed one with its log's
last lines (the whole log is WORK/logs/NAME.log)."""

import argparse
import difflib
import concurrent.futures
import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

# Run as python3 tools/plants.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools import methods

KEYS = {"why", "edits", "build", "check"}
NAME = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")
# A check that runs this long has hung: the longest in the corpus takes a few
# minutes on a quiet machine, and each run inside a check has guards of its own
# (the processor-time caps of tools/manifest.py, ctest's TIMEOUTs). An hour of wall
# time, which a machine five times oversubscribed does not reach.
TIMEOUT = 3600


AWKWARD = "a plant copy – é, ü, ß/of-many-words-and-folders, as deep as a clone may be"


class Bad(Exception):
    """A plant that cannot be run as written, with why."""


def load(path):
    """The plant in path, its keys checked."""
    name = os.path.basename(path)[: -len(".json")]
    if not NAME.match(name):
        raise Bad(f"{path}: name it with lowercase words joined by '-'")
    try:
        with open(path) as f:
            plant = json.load(f)
    except (OSError, ValueError) as error:
        raise Bad(f"{path}: {error}") from None
    if not isinstance(plant, dict) or set(plant) != KEYS:
        raise Bad(f"{path}: give exactly the keys {', '.join(sorted(KEYS))}")
    if not isinstance(plant["why"], str) or not plant["why"].strip():
        raise Bad(f"{path}: 'why' says in one line what the check must see")
    if not isinstance(plant["check"], str) or not plant["check"].strip():
        raise Bad(f"{path}: 'check' is a shell command")
    if plant["build"] is not None and not isinstance(plant["build"], str):
        raise Bad(f"{path}: 'build' is a preset's name or null")
    edits = plant["edits"]
    if not isinstance(edits, list) or not edits:
        raise Bad(f"{path}: 'edits' is a list of one edit or more")
    for edit in edits:
        if not isinstance(edit, dict) or set(edit) != {"path", "old", "new"}:
            raise Bad(f"{path}: each edit has exactly the keys new, old, path")
        if not all(isinstance(edit[k], str) for k in edit) or not edit["old"]:
            raise Bad(f"{path}: an edit's path, old and new are strings, old not empty")
    plant["name"] = name
    return plant


def folders(tree):
    """The folders whose NAME.json files are the tree's plants: plants/, the plants of
    what is no one method's, and each method's own, <method>/plants/, for each program
    of the tree's programs.txt that has one, relative to the tree."""
    found = ["plants"]
    listed = os.path.join(tree, "programs.txt")
    for program in methods.listed(listed) if os.path.exists(listed) else []:
        folder = os.path.join(methods.method(program), "plants")
        if os.path.isdir(os.path.join(tree, folder)):
            found.append(folder)
    return found


def find(tree):
    """{name: its file, relative to the tree} of every plant of the tree's folders. Two
    plants of one name are refused (Bad), naming both: a plant is run and named by its
    name alone, and one would hide the other."""
    found = {}
    for folder in folders(tree):
        try:
            names = sorted(os.listdir(os.path.join(tree, folder)))
        except FileNotFoundError:
            continue
        for entry in names:
            if not entry.endswith(".json"):
                continue
            name, path = entry[: -len(".json")], os.path.join(folder, entry)
            if name in found:
                raise Bad(f"two plants named {name}: {found[name]} and {path}: rename one")
            found[name] = path
    return found


def moved(edit, text):
    """Where an edit's old text went, when a change (a message reworded, a line
    rewritten) left the plant behind: the file's line nearest to each line of the old
    text that it no longer holds, and how to follow it."""
    lines = text.splitlines()
    said = []
    for line in edit["old"].splitlines():
        if line.strip() and line not in lines:
            near = difflib.get_close_matches(line, lines, n=1, cutoff=0.6)
            said.append(f"{line.strip()!r} is now {near[0].strip()!r}" if near else None)
    said = [x for x in said if x]
    if not said:
        return ""
    return (
        f"; {'; '.join(said[:3])}: follow the change in the plant's old and new, and run "
        "the plant again"
    )


def edited(plant, read):
    """{path: the text with the plant's edits}, applied in order, each `old` found
    exactly once in the text as the edits before it left it; read(path) is a file's
    text. Raises Bad naming the edit that no longer applies."""
    texts = {}
    for i, edit in enumerate(plant["edits"], 1):
        path = edit["path"]
        if path not in texts:
            try:
                texts[path] = read(path)
            except OSError as error:
                raise Bad(f"edit {i}: {path}: {error.strerror}") from None
        found = texts[path].count(edit["old"])
        if found == 0:
            raise Bad(
                f"edit {i}: {path} holds its old text 0 times, not once{moved(edit, texts[path])}"
            )
        if found != 1:
            raise Bad(f"edit {i}: {path} holds its old text {found} times, not once")
        texts[path] = texts[path].replace(edit["old"], edit["new"])
    return texts


def files(tree):
    """The tree's files, relative: tracked ones that are there, and untracked ones
    that .gitignore does not exclude."""
    out = subprocess.run(
        ["git", "-C", tree, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True,
        capture_output=True,
    ).stdout.decode()
    return sorted({p for p in out.split("\0") if p and os.path.isfile(os.path.join(tree, p))})


def git(copy, *args):
    return subprocess.run(["git", "-C", copy, *args], check=True, capture_output=True, text=True)


def presets_of(root):
    """{"configure": {preset: its build folder}, "build": {build preset names}} of
    root/CMakePresets.json, binaryDir followed through inherits; empty without one."""
    try:
        with open(os.path.join(root, "CMakePresets.json")) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {"configure": {}, "build": set()}
    configure = {p["name"]: p for p in data.get("configurePresets", [])}

    def binary_dir(name, seen=()):
        p = configure.get(name, {})
        if "binaryDir" in p:
            return p["binaryDir"]
        inherits = p.get("inherits", [])
        for parent in [inherits] if isinstance(inherits, str) else inherits:
            if parent not in seen:
                found = binary_dir(parent, seen + (name,))
                if found:
                    return found
        return None

    folders = {}
    for name in configure:
        folder = binary_dir(name)
        if folder:
            folder = folder.replace("${sourceDir}", root).replace("${presetName}", name)
            folders[name] = os.path.normpath(os.path.join(root, folder))
    return {"configure": folders, "build": {p["name"] for p in data.get("buildPresets", [])}}


class Worker:
    """One copy of the tree, with its build folders."""

    def __init__(self, tree, paths, folder, timeout=TIMEOUT, share=2):
        self.timeout, self.share = timeout, share
        # a path as awkward as a user's clone may have (a space, a hyphen, letters
        # beyond ASCII, long), as .ci/run's copy has: a check that splits or mangles
        # one fails on main, and .ci/run, run by a check, runs in place
        self.root = os.path.join(folder, AWKWARD, "tree")
        shutil.rmtree(folder, ignore_errors=True)
        for path in paths:
            target = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(tree, path), target)
        git(self.root, "init", "-q")
        # The tree's objects, borrowed, not copied: the regression check's references
        # are built from git show COMMIT:PATH, and checked against git rev-parse, at
        # the commit of the committed run, which a copy without history lacks.
        objects = git(tree, "rev-parse", "--path-format=absolute", "--git-common-dir").stdout
        with open(os.path.join(self.root, ".git", "objects", "info", "alternates"), "w") as f:
            f.write(os.path.join(objects.strip(), "objects") + "\n")
        git(self.root, "add", "-A")
        # and committed, so that git rev-parse HEAD answers there as in a clone: the
        # provenance of a run names its commit (bench.Report.Provenance), and a check
        # that runs a whole workflow or .ci/run's steps runs that test too
        git(
            self.root,
            "-c",
            "user.name=plants",
            "-c",
            "user.email=plants@localhost",
            "commit",
            "-q",
            "--no-verify",
            "-m",
            "the tree as it is",
        )
        self.configured = set()

    def restore(self):
        """Every tracked file back as the tree has it, rewritten if it changed."""
        changed = [p for p in git(self.root, "diff", "--name-only", "-z").stdout.split("\0") if p]
        if changed:
            git(self.root, "checkout", "--", *changed)

    def build(self, preset, log):
        """Configures the preset's folder once and builds it, with the build preset
        of the same name where there is one (its targets: the web page's, the
        benchmark's), else its default target; the folder, or None when configure
        or the build fails."""
        presets = presets_of(self.root)
        folder = presets["configure"].get(preset) or os.path.join(self.root, "build", preset)
        steps = [] if preset in self.configured else [["cmake", "--preset", preset]]
        # the workers' builds share the processors: each compiles a share of them at
        # once, not one per processor, so that many builds at once do not exhaust
        # the memory
        share = ["--parallel", str(self.share)]
        if preset in presets["build"]:
            steps.append(["cmake", "--build", "--preset", preset, *share])
        else:
            steps.append(["cmake", "--build", folder, *share])
        for cmd in steps:
            log.write(f"$ {' '.join(cmd)}\n")
            log.flush()
            done = subprocess.run(cmd, cwd=self.root, stdout=log, stderr=subprocess.STDOUT)
            if done.returncode != 0:
                return None
            self.configured.add(preset)
        return folder

    def run(self, task, logs):
        """(verdict, failed) for one task: a plant, or main's run of one check."""
        self.restore()
        with open(os.path.join(logs, task["log"]), "w") as log:
            # A preset is first built on the tree as it is, so that every plant's
            # build is a rebuild, as a maintainer's after an edit: a plant that drops
            # a dependency shows only then.
            fresh = task["build"] is not None and task["build"] not in self.configured
            if fresh and self.build(task["build"], log) is None:
                return f"main does not build with {task['build']}", True
            for path, text in task["texts"].items():
                with open(os.path.join(self.root, path), "w", encoding="utf-8", newline="") as f:
                    f.write(text)
            env = dict(os.environ, TREE=self.root)
            if task["build"] is not None:
                folder = self.build(task["build"], log)
                if folder is None:
                    if task["main"]:
                        return f"main does not build with {task['build']}", True
                    return "does not build: its check never ran", True
                env["BUILD"] = folder
            log.write(f"$ {task['check']}\n")
            log.flush()
            try:
                status = subprocess.run(
                    ["bash", "-c", task["check"]],
                    cwd=self.root,
                    env=env,
                    stdin=subprocess.DEVNULL,
                    stdout=log,
                    stderr=subprocess.STDOUT,
                    timeout=self.timeout,
                ).returncode
            except subprocess.TimeoutExpired:
                # A check that never ends proves nothing of the plant: not caught.
                return f"its check ran over {self.timeout} s, NOT CAUGHT", True
        if task["main"]:
            return ("main passes", False) if status == 0 else (f"MAIN FAILS ({status})", True)
        if status == 0:
            return "NOT CAUGHT: its check passed", True
        return f"caught (status {status})", False


def tail(path, lines=15):
    with open(path, errors="replace") as f:
        return "".join(f.readlines()[-lines:])


def main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", default=here, help="the tree the plants edit")
    parser.add_argument("--work", help="the workers' copies and logs (TREE/build/plants)")
    parser.add_argument(
        "--jobs", type=int, default=os.cpu_count() or 1, help="plants run at once (one a processor)"
    )
    parser.add_argument(
        "--timeout", type=float, default=TIMEOUT, help=f"a check's limit, seconds ({TIMEOUT})"
    )
    parser.add_argument("names", nargs="*", help="the plants to run (all)")
    args = parser.parse_args(argv)
    tree = os.path.abspath(args.tree)
    work = os.path.abspath(args.work or os.path.join(tree, "build", "plants"))
    start = time.monotonic()

    failures, tasks = [], []
    try:
        found = find(tree)
    except Bad as error:
        sys.exit(f"plants.py: {error}")
    places = ", ".join(folders(tree))
    for name in args.names:
        if name not in found:
            sys.exit(f"plants.py: no plant {name} in {places}")
    chosen = args.names or sorted(found)
    if not chosen:
        sys.exit(f"plants.py: no plant in {places}")

    def read(path):
        with open(os.path.join(tree, path), encoding="utf-8", newline="") as f:
            return f.read()

    checks = {}
    for name in chosen:
        try:
            plant = load(os.path.join(tree, found[name]))
            texts = edited(plant, read)
        except Bad as error:
            print(f"{name}: NO LONGER APPLIES: {error}", flush=True)
            failures.append(f"{name} no longer applies")
            continue
        key = (plant["build"], plant["check"])
        checks.setdefault(key, []).append(name)
        tasks.append(dict(plant, texts=texts, main=False, log=name + ".log"))
    # Main runs each check once, however many plants share it.
    for i, ((build, check), names) in enumerate(sorted(checks.items(), key=lambda kv: kv[1])):
        tasks.append(
            dict(
                name=f"main, check of {', '.join(names)}",
                build=build,
                check=check,
                texts={},
                main=True,
                log=f"main-{names[0]}.log",
            )
        )
    # The slow ones first, so that the run does not end waiting on one.
    tasks.sort(key=lambda t: (t["build"] is None, t["main"]))

    # Two runs on one work folder would share its copies and builds, and each would
    # judge the other's edits: the second is refused while the first holds the lock.
    os.makedirs(work, exist_ok=True)
    held = open(os.path.join(work, "lock"), "w")
    try:
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        sys.exit(f"plants.py: another run is using {work}: wait for it, or give --work")
    logs = os.path.join(work, "logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    paths = files(tree)
    jobs = max(1, min(args.jobs, len(tasks)))
    share = max(2, (os.cpu_count() or 1) // jobs)
    idle = []
    lock = threading.Lock()

    def run(task):
        with lock:
            worker = idle.pop() if idle else None
            number = len(made)
            if worker is None:
                made.append(None)
        if worker is None:
            worker = Worker(tree, paths, os.path.join(work, f"w{number}"), args.timeout, share)
        began = time.monotonic()
        try:
            verdict, failed = worker.run(task, logs)
        finally:
            with lock:
                idle.append(worker)
        seconds = time.monotonic() - began
        with lock:
            print(f"{task['name']}: {verdict}, {seconds:.1f} s", flush=True)
            if failed:
                print(tail(os.path.join(logs, task["log"])), end="", flush=True)
                failures.append(f"{task['name']}: {verdict}")

    made = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for future in [pool.submit(run, t) for t in tasks]:
            future.result()

    plants_run = sum(not t["main"] for t in tasks)
    took = time.monotonic() - start
    if failures:
        print(f"FAILED, after {took:.0f} s:", file=sys.stderr)
        for line in failures:
            print(f"  {line}", file=sys.stderr)
        sys.exit(1)
    print(
        f"every plant caught ({plants_run}), every check passes on main ({len(checks)}), "
        f"{took:.0f} s with {jobs} copies"
    )


if __name__ == "__main__":
    main(sys.argv[1:])
