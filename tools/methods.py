"""The programs, read from programs.txt, the one list of them, and everything about
each method, from its own folder: <method>/method.json, its facts (what the
benchmark holds it to, what it stores, which of its costs are counted, its targets
and gate limits, its words), and <method>/rules.py, the module of the words of its
counted copy's line (COUNTED), the check of its traced copy's steps (check), the
totals of a trace (totals), its cost rule (cost), its planted methods (PLANTED) and
the benchmark's plants of it, with the verdicts each must miss (BENCH_PLANTED).

    methods.PROGRAMS                 # ["comp_relabel", "comp_forest", "comp_dfs"]
    methods.FLOOR["comp_dfs"]        # "comp_dfs_floor": what the benchmark holds it to
    methods.FLOORS                   # ["comp_baseline", "comp_dfs_floor"]
    methods.declared("comp_dfs")     # dfs/method.json, as a dict
    methods.rules("comp_forest")     # forest/rules.py, the module forest.rules
    methods.load("comp_forest", "picture")   # forest/picture.py, its pictures
    methods.listed("TREE/programs.txt")      # another tree's programs (tools/plants.py)
"""

import importlib
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The list of the programs: programs.txt, or the list COMP_PROGRAMS_LIST names, a
# fixture's own, each program's folder still the tree's: the renderer's known answer
# (tests/render/) is rendered against a fixed list, so that a program added to
# programs.txt does not move it.
LIST = os.environ.get("COMP_PROGRAMS_LIST") or os.path.join(ROOT, "programs.txt")
DECLARATION = "method.json"  # in each method's folder; CMake reads it too
# What each declaration holds; a key more or less is a mistake, named.
KEYS = {"floor", "stores_edges", "cached", "summary", "targets", "gate", "table"}
KEYS |= {"compared", "peer", "words", "plots"}


def method(program):
    """The method's name and folder of a program: comp_forest -> forest."""
    return program[len("comp_") :]


def folder(program):
    return os.path.join(ROOT, method(program))


def listed(path):
    """The programs of a programs.txt, in its order."""
    programs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 1 or not words[0].startswith("comp_"):
                raise ValueError(f"{path}: not 'comp_<method>': {line.strip()!r}")
            programs.append(words[0])
    return programs


def _declaration(program):
    path = os.path.join(folder(program), DECLARATION)
    with open(path, encoding="utf-8") as f:
        found = json.load(f)
    if set(found) != KEYS:
        raise ValueError(f"{os.path.relpath(path, ROOT)}: keys {sorted(found)}, not {sorted(KEYS)}")
    return found


PROGRAMS = listed(LIST)
DECLARED = {p: _declaration(p) for p in PROGRAMS}
FLOOR = {p: DECLARED[p]["floor"] for p in PROGRAMS}
# The floors the programs name, each once, in the order they first name them.
FLOORS = list(dict.fromkeys(FLOOR[p] for p in PROGRAMS))
# The programs that store their edges: their memory grows with m.
STORES_EDGES = [p for p in PROGRAMS if DECLARED[p]["stores_edges"]]
# The programs whose cost is the traffic of what they store: their cache misses, and
# their floors', are simulated and judged.
CACHED = [p for p in PROGRAMS if DECLARED[p]["cached"]]
# What the plots draw of each program beside its line on random edges: the words of
# its counted steps in cost.svg ("steps"), the measures whose line on forest-worst they
# draw too ("forest-worst": only where the method's cost depends on the family), and
# the words of its floor where that floor is not reading alone ("floor": "key", its
# entry in a plot's key; "does", what it does, after "which"; "said", what it is, as
# the README says it times the method against it).
PLOTS = {p: DECLARED[p]["plots"] for p in PROGRAMS}
# {measure: [program]}: the programs whose forest-worst line a plot of it draws.
WORST_LINES = {
    what: [p for p in PROGRAMS if what in PLOTS[p]["forest-worst"]] for what in ["time", "memory"]
}
# {floor: {"key", "does"}}, the words of the floors that do more than read.
FLOOR_WORDS = {FLOOR[p]: PLOTS[p]["floor"] for p in PROGRAMS if "floor" in PLOTS[p]}


def declared(program):
    """<method>/method.json of program, as a dict."""
    if program not in DECLARED:
        raise KeyError(f"{program} is not in {os.path.relpath(LIST, ROOT)}")
    return DECLARED[program]


def limits(key, default_families):
    """[(what, program, limit[, families])] of every program's declared key ("targets"
    or "gate"); default_families(what) gives the families of a limit that names
    none."""
    found = []
    for p in PROGRAMS:
        for entry in DECLARED[p][key]:
            what, limit = entry[0], entry[1]
            families = entry[2] if len(entry) > 2 else default_families(what)
            found.append((what, p, limit) + ((families,) if families else ()))
    return found


def load(program, name):
    """The module <method>/<name>.py of program, <method>.<name>."""
    declared(program)
    # By name: the method's folder is a package of the apparatus, as bench/ and tools/ are.
    return importlib.import_module(f"{method(program)}.{name}")


def rules(program):
    """The module <method>/rules.py of program: its steps' and cost's rules."""
    return load(program, "rules")
