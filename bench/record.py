"""The record of the committed full run, docs/record.json: what it measured (the
commit, whether the tree was clean, each program's flags) and, as it grows, every
figure the documents quote. Written once by a full run; every reader of the
committed run's facts asks this module, never a rendered document.

    rec = record.load()          # docs/record.json of this tree
    rec["commit"], rec["clean"], record.flags(rec, "comp_relabel")
"""

import json
import os

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(REPO, "docs", "record.json")


class Missing(Exception):
    """The record lacks what was asked for: the message says what and where."""


def load(path=PATH):
    with open(path) as f:
        return json.load(f)


def flags(rec, program):
    """(compile, link): the flags the committed run's program was built with."""
    try:
        entry = rec["flags"][program]
    except KeyError:
        raise Missing(f"{PATH} records no flags of {program}") from None
    return entry["compile"], entry["link"]
