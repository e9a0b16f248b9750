"""The programs, read from programs.txt, the one list of them, and each method's rules,
from its own folder: <method>/rules.py, a module of the words of its counted copy's
line (COUNTED), the check of its traced copy's steps (check), the totals of a trace
(totals) and its cost rule (cost).

    methods.PROGRAMS                 # ["comp_relabel", "comp_forest", "comp_dfs"]
    methods.FLOOR["comp_dfs"]        # "comp_dfs_floor": what the benchmark holds it to
    methods.FLOORS                   # ["comp_baseline", "comp_dfs_floor"]
    methods.rules("comp_forest")     # forest/rules.py
    methods.load("comp_forest", "picture")   # forest/picture.py, its pictures
"""

import importlib
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "programs.txt")


def _read(path):
    programs, floor = [], {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 2 or not words[0].startswith("comp_"):
                raise ValueError(f"{path}: not 'comp_<method> <floor>': {line.strip()!r}")
            programs.append(words[0])
            floor[words[0]] = words[1]
    return programs, floor


PROGRAMS, FLOOR = _read(LIST)
# The floors the list names, each once, in the order it first names them.
FLOORS = list(dict.fromkeys(FLOOR[p] for p in PROGRAMS))


def method(program):
    """The method's name and folder of a program: comp_forest -> forest."""
    return program[len("comp_") :]


def folder(program):
    return os.path.join(ROOT, method(program))


def load(program, name):
    """The module <method>/<name>.py of program, <method>.<name>."""
    if program not in FLOOR:
        raise KeyError(f"{program} is not in {os.path.relpath(LIST, ROOT)}")
    # By name: the method's folder is a package of the apparatus, as bench/ and tools/ are.
    return importlib.import_module(f"{method(program)}.{name}")


def rules(program):
    """The module <method>/rules.py of program: its steps' and cost's rules."""
    return load(program, "rules")
