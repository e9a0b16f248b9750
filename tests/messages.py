"""The one list of the programs' messages, for the tests that run the programs
(test_counters.py) and those that read the documents that show the messages
(test_documents.py, the manual pages' test in test_counters.py): each a table or
function of data, and no test of its own, so that no test script imports another's.
"""

import re

from tools import methods


PROGRAMS = methods.PROGRAMS  # programs.txt
# The limits of the input, each once: the largest vertex count, and the int that
# every number is read into. The pages' limits are the programs' (Manual.test_limits).
LARGEST_N = 127
INT_MAX = 2**31 - 1
INT_MIN = -(2**31)
# The programs whose memory grows with m: they store the edges (their method.json).
GROWS_WITH_M = set(methods.STORES_EDGES)

# Each message's text, once; the table below fills in its numbers.
N_MISSING = f"vertex count missing or not in 0..{LARGEST_N}"
M_MISSING = "edge count missing or not a number"
M_LARGE = f"edge count too large: more than {INT_MAX}"
M_SMALL = f"edge count too small: less than {INT_MIN}"
V_MISSING = "edge {}: vertex number missing or not a number"
V_LARGE = "edge {}: vertex number too large: more than " + str(INT_MAX)
V_SMALL = "edge {}: vertex number too small: less than " + str(INT_MIN)
V_OUTSIDE = "edge {}: vertex {} is not in 1..{}"

# Bad inputs: (name, input, diagnostic after "NAME: "). Nothing may reach stdout.
BAD_INPUT = [
    ("n-missing-empty-input", "", N_MISSING),
    ("n-missing-blank-input", " \n\t\n", N_MISSING),
    ("n-not-a-number", "x 0", N_MISSING),
    ("n-negative", "-1 0", N_MISSING),
    (
        f"n-{LARGEST_N + 1}-past-table",
        f"{LARGEST_N + 1} 0",
        N_MISSING,
    ),
    ("n-overflows-int", "99999999999 0", N_MISSING),
    # text saved by Windows tools: the first byte cannot start a number
    (
        "n-after-utf8-byte-order-mark",
        b"\xef\xbb\xbf5 3\n1 2\n2 3\n4 5\n",
        N_MISSING,
    ),
    (
        "n-in-utf16-as-powershell-5-writes",  # its > and Out-File: UTF-16LE, BOM, CR LF
        b"\xff\xfe" + "5 3\r\n1 2\r\n2 3\r\n4 5\r\n".encode("utf-16-le"),
        N_MISSING,
    ),
    ("m-missing", "3", M_MISSING),
    ("m-not-a-number", "3 two", M_MISSING),
    # a number that does not fit is named as one, not as a number missing; the read
    # stores the limit it passed, which a number of exactly that size does not fail
    ("m-overflows-int", "3 99999999999 1 2", M_LARGE),
    (
        "m-overflows-long-long",
        "3 99999999999999999999999",
        M_LARGE,
    ),
    ("m-underflows-int", "3 -99999999999", M_SMALL),
    (
        "m-largest-int-then-too-few",
        f"3 {INT_MAX} 1 2",
        V_MISSING.format(2),
    ),
    ("edge-missing", "3 1", V_MISSING.format(1)),
    ("edge-half-missing", "3 1 1", V_MISSING.format(1)),
    ("edge-second-missing", "3 2\n1 2\n", V_MISSING.format(2)),
    # a loop that ignored the stream would run two billion times
    ("edge-input-ends-early", "3 2000000000 1 2", V_MISSING.format(2)),
    ("edge-not-a-number", "3 1 1 a", V_MISSING.format(1)),
    ("edge-sign-alone", "3 1 1 -", V_MISSING.format(1)),
    (
        "edge-first-overflows-int",
        "3 1 99999999999 1",
        V_LARGE.format(1),
    ),
    (
        "edge-second-overflows-int",
        "3 1 1 99999999999",
        V_LARGE.format(1),
    ),
    (
        "edge-second-underflows-int",
        "3 2 1 2 1 -99999999999",
        V_SMALL.format(2),
    ),
    # the first number fits, at the limit a number too large would store; the second is missing
    (
        "edge-largest-int-then-end",
        f"3 1 {INT_MAX}",
        V_MISSING.format(1),
    ),
    (
        "edge-smallest-int-then-word",
        f"3 1 {INT_MIN} x",
        V_MISSING.format(1),
    ),
    # both fit: the range check names the first
    ("edge-largest-int", f"3 1 {INT_MAX} 1", V_OUTSIDE.format(1, INT_MAX, 3)),
    ("edge-vertex-zero", "3 1 0 1", V_OUTSIDE.format(1, 0, 3)),
    ("edge-vertex-negative", "3 1 -1 2", V_OUTSIDE.format(1, -1, 3)),
    # each bound of the range check on its own, the other endpoint in range; a vertex
    # just past n would pass a check against the table's size instead
    ("edge-first-vertex-past-n", "3 1 4 1", V_OUTSIDE.format(1, 4, 3)),
    ("edge-second-vertex-zero", "3 1 1 0", V_OUTSIDE.format(1, 0, 3)),
    ("edge-second-vertex-past-n", "3 2 1 2 3 4", V_OUTSIDE.format(2, 4, 3)),  # u = n is in
    ("edge-second-vertex-negative", "3 1 1 -1", V_OUTSIDE.format(1, -1, 3)),
    ("edge-second-largest-int", f"3 1 1 {INT_MAX}", V_OUTSIDE.format(1, INT_MAX, 3)),
    ("edge-first-smallest-int", f"3 1 {INT_MIN} 1", V_OUTSIDE.format(1, INT_MIN, 3)),
    ("edge-second-smallest-int", f"3 1 1 {INT_MIN}", V_OUTSIDE.format(1, INT_MIN, 3)),
    (
        "edge-first-slot-past-table",
        f"{LARGEST_N} 1 {LARGEST_N + 1} 1",
        V_OUTSIDE.format(1, LARGEST_N + 1, LARGEST_N),
    ),
    ("edge-both-out-names-first", "3 1 7 9", V_OUTSIDE.format(1, 7, 3)),
    (
        f"edge-slot-{LARGEST_N + 1}",
        f"{LARGEST_N} 1 1 {LARGEST_N + 1}",
        V_OUTSIDE.format(1, LARGEST_N + 1, LARGEST_N),
    ),
    ("edge-with-no-vertices", "0 1 1 1", V_OUTSIDE.format(1, 1, 0)),
]

# The messages of the other failures, also after "NAME: ".
READ_ERROR = "read error"
WRITE_ERROR = "write error"
OUT_OF_MEMORY = "out of memory at edge {}"  # the programs in GROWS_WITH_M only


# The tables above are the one list of the messages. Every other copy, the manual
# pages here, the Windows usage text and the READMEs in test_documents.py: a
# copy says "edge K: vertex V is not in 1..n" where a test expects "edge 1: vertex 4
# is not in 1..3", so both are compared by their shape, with the numbers that come
# from the input (an edge's number, a vertex as read, the vertex count) and the
# letters that stand for them made #. The fixed numbers, such as 0..127, stay.
FROM_INPUT = re.compile(r"(?<=edge )(-?\d+|K\b)|(?<=vertex )(-?\d+|V\b)|(?<=1\.\.)(\d+|n\b)")
# A message as a copy shows it: a program's name, a colon, the text.
SHOWN = re.compile("(" + "|".join(PROGRAMS) + r"): (.+)")


def shape(message):
    return FROM_INPUT.sub("#", message)


def shapes(name):
    """The shapes of every message that the tests expect of the program name."""
    expected = [message for _, _, message in BAD_INPUT] + [READ_ERROR, WRITE_ERROR]
    if name in GROWS_WITH_M:
        expected.append(OUT_OF_MEMORY.format(4160000))
    return {shape(message) for message in expected}


def shown(lines):
    """The (program, message) of each line that is a message as a copy shows it."""
    found = [SHOWN.fullmatch(line.strip()) for line in lines]
    return [(m.group(1), m.group(2)) for m in found if m]
