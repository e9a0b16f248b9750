#!/usr/bin/env python3
"""Checks the page (web/) against the native traced copies of the same build.

    test_web.py --build build/web --web build/web/web/web.json --node node
                [--chromium chromium] Fresh|Reader|Node|Browser|Screen

- Fresh: each of the page's programs was compiled from the traced source that the
  build makes now, and is not older than it; the source the page shows is the
  program's own source as it is; the page's files are web/page's as they are.
- Reader: reader.js reads every trace as tools/steps.py does, fed byte by byte into
  its compact trace and read back a step at a time: the same steps, each
  with the same line of the source, the same other lines and the same unit steps
  (in all, and after numbers of steps spread over the trace, as the panels show
  them),
  on every fixture of the Method tests (tests/fixtures.py), for the traced copies
  and for every planted method. It checks no rule: the page's programs write the
  native traced copies' bytes (Node, Browser), which the Method tests check. The
  graph reader.js reads for the page to draw is the one each native traced copy
  steps through, on seeded texts of every form the programs read or refuse
  (read_cases): the same where they answer, none where they refuse before a graph,
  at a refused edge only a pair they read marked; a link opens a text read alike.
- Node: the page's programs, run under node as the page's worker runs them, print
  the native traced copy's standard output, standard error and exit status, byte
  for byte, on the examples, bad inputs and seeded random graphs.
- Browser: headless Chromium loads the page from a local server: the same bytes
  as Node, run in its worker; stepping by keyboard and by click shows at each step
  what Screen holds the page to (the forest's links drawn between the right
  vertices besides), and on seeded random graphs every step marks the line of the
  source the step wrote; the graph drawn with each method's marks at every step; the
  generated graphs are the ones asked for (forest-worst's links); at each edge's
  end the example's captions are the committed pictures' words; 10^5 forest-worst
  edges, the longest traces of the page's bounds, stepped by all three to their
  ends, each step shown the native trace's, within the page's memory budget; a
  trace past the budget (a lowered one) is measured and its panel refused; bad input marks the check that
  refused it; Enter jumps, a jump past the last edge says so, an edit marks the run
  stale, the address carries the graph and the step shown, and the page opened as a file
  says how to serve it; at 1280 and 390 px no source line is cut at the box's
  edge, no number of the trace line is split, no two texts of a drawing overprint;
  predicting, each of the native trace's decisions is asked, judged and tallied as it says.
  A link with the prediction mode opens with it on, at its step, its question open;
  the address keeps the mode while it is on. Played in the browser's virtual time, a
  change of speed while playing plays on at the new speed's rate.
- Screen: at every step of the example, of seeded random graphs of several sizes and
  of bad inputs, each panel shows exactly what web/screen.py (and each method's
  screen.py) works out from the native traced copy's run and the input, apart from
  the page's code: every text that changes with the step, every element of the
  method's drawing with its classes, numbers and paint, in order, and the graph's
  lines and vertices with their marks and fills.
"""

import argparse
import fractions
import functools
import html
import json
import os
import random
import re
import subprocess
import sys
import time
import unittest
import urllib.parse

# Run as python3 web/test_web.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from bench.inputs import FOREST_WORST
from tests import fixtures, messages
from tools import manifest, methods, steps
from web import screen

HERE = os.path.dirname(os.path.abspath(__file__))


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder, with its manifest")
    parser.add_argument("--web", required=True, help="the build's web.json")
    parser.add_argument("--node", required=True)
    parser.add_argument("--chromium")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
with open(ARGS.web) as f:
    WEB = json.load(f)
PAGE = WEB["page"]
PROGRAMS = list(WEB["programs"])


def source_file(name):
    """A file of the source tree found by name, wherever the tree keeps it."""
    with open(os.path.join(ARGS.build, "manifest.json")) as f:
        root = json.load(f)["source_dir"]
    # os.walk follows no link: a build's wine prefix links z: to /, which a
    # recursive glob walks whole
    found = []
    for folder, subfolders, files in os.walk(root):
        if folder == root and "build" in subfolders:
            subfolders.remove("build")
        if name in files:
            found.append(os.path.join(folder, name))
    found.sort()
    if not found:
        raise FileNotFoundError(f"{name} in {root}")
    return found[0]


# The Method tests' fixtures, {name: input}, kept apart from their tests.


BUILD = manifest.load(ARGS.build)
TRACED = {p.variant_of: p.path for p in BUILD.of_kind("traced")}
# The planted methods traced as the traced copies are: made with their hooks header.
PLANTED = {
    p.name: (p.variant_of, p.path)
    for p in BUILD.of_kind("planted")
    if any(os.path.basename(s).startswith("traced_") for s in p.sources)
}

BAD = [
    "",
    "200 0\n",
    "3 1  1 4\n",
    "5 99999999999  1 2\n",
    "3 2\n1 2\n",
    "3 x\n",
    "-1 0\n",
    "4 2 1 2 3 -2147483649\n",
    "4 1 1 99999999999\n",
]


def random_graphs(seed, count):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        n = rng.randint(1, 30)
        edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(rng.randint(0, 3 * n))]
        out.append(f"{n} {len(edges)}\n" + "".join(f"{u} {v}\n" for u, v in edges))
    return out


def inputs():
    """Every input the page's programs are held to the native ones on: [(name, text)]."""
    out = [(f"examples/{k}", v) for k, v in sorted(examples().items())]
    out += [(f"bad {text!r}", text) for text in BAD]
    out += [(f"random {k}", g) for k, g in enumerate(random_graphs(35, 12))]
    # a trace of some hundred kilobytes, past the buffers the page starts with
    n, m = 60, 400
    chain = [(i + 1, i) for i in range(1, n)] + [(1, 1)] * (m - n + 1)
    out.append((f"forest-worst {n} {m}", f"{n} {m}\n" + "".join(f"{u} {v}\n" for u, v in chain)))
    return out


# The forms of the input that the programs' reading loop tells apart (`std::cin >>
# int` in each <method>/comp_<method>.cpp), written out by hand: what the page must
# read as they do. The blanks it skips, C's isspace in the "C" locale, and blanks it
# does not: those JavaScript's \s or trim() take (U+00A0, U+3000, the byte order
# mark...), those Python's str.split() takes (\x1c, U+0085), and others.
SKIPPED = [" ", "\t", "\n", "\v", "\f", "\r", "\r\n", " \t\n\v\f\r "]
NOT_SKIPPED = [
    "\u00a0",
    "\u3000",
    "\u2028",
    "\u2029",
    "\ufeff",
    "\u1680",
    "\u2003",
    "\u202f",
    "\u205f",
    "\u0085",
    "\u200b",
    "\x1c",
    "\x1f",
    "\x00",
    "\x7f",
]
# The ways a number that fits is written: a sign, leading zeros.
SPELLED = ["{}", "{}", "{}", "+{}", "0{}", "000{}", "+00{}", "0000000000000000000000{}"]
# Tokens that are not a number as the programs read one, or not all of them: past
# int's range either way, digits of other scripts, a number with letters or a point
# glued on (the programs take its leading digits), a sign alone or twice, a minus
# sign that is not ASCII's.
ODD = [
    "2147483648",
    "-2147483649",
    "99999999999",
    "-99999999999",
    "99999999999999999999999999",
    "00000000000000000002147483648",
    "12abc",
    "3x",
    "7.5",
    "1e3",
    "0x7",
    "2,5",
    "\u0667",  # ARABIC-INDIC DIGIT SEVEN
    "\uff17",  # FULLWIDTH DIGIT SEVEN
    "\u0967",  # DEVANAGARI DIGIT ONE
    "-",
    "+",
    "+-7",
    "--7",
    "\u22127",  # MINUS SIGN
    "x",
    "\x00",
]
INT_MAX, INT_MIN = messages.INT_MAX, messages.INT_MIN
# Vertices outside 1..n, each bound and int's ends among them.
OUTSIDE = [0, -1, "n + 1", messages.LARGEST_N + 1, INT_MAX, INT_MIN]
# Edge counts beside the pairs written: as many, fewer (text after the last edge),
# more (too few numbers), none, negative (no edge read), int's ends.
EDGE_COUNTS = ["pairs"] * 6 + ["pairs - 1", "pairs + 1", 0, -3, INT_MAX, INT_MIN]
TRAILING = ["", "", "\n", " x y", "abc", " 1 2 3", "\x00", "\u00a0", " 99999999999"]


def read_forms(seed, count):
    """Texts of every form in the tables above, from a fixed seed: mostly graphs the
    programs read, written with signs, leading zeros and every blank they skip, and in
    each of the rest one form they refuse, or text they leave unread: [(text, twin)],
    twin the same text with 127 for its vertex count."""
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        n = rng.choice([0, 1, 2, 3, 5, 9, 30, messages.LARGEST_N] * 3 + [-1, 128])
        pairs = rng.randint(0, 6)
        m = rng.choice(EDGE_COUNTS)
        m = {"pairs": pairs, "pairs - 1": pairs - 1, "pairs + 1": pairs + 1}.get(m, m)
        numbers = [n, m] + [rng.randint(1, max(n, 1)) for _ in range(2 * pairs)]
        if pairs and rng.random() < 0.25:
            bad = rng.choice(OUTSIDE)
            numbers[rng.randrange(2, len(numbers))] = n + 1 if bad == "n + 1" else bad
        tokens = [
            rng.choice(SPELLED).format(x) if x >= 0 else "-" + rng.choice(SPELLED[:3]).format(-x)
            for x in numbers
        ]
        tokens = [t.replace("+-", "-") for t in tokens]
        if rng.random() < 0.25:
            tokens[rng.randrange(len(tokens))] = rng.choice(ODD)
        blanks = [rng.choice(SKIPPED) for _ in tokens]
        if rng.random() < 0.2:
            blanks[rng.randrange(len(blanks))] = rng.choice(NOT_SKIPPED)
        lead = rng.choice(["", "", ""] + SKIPPED)
        if rng.random() < 0.05:
            lead = rng.choice(NOT_SKIPPED)
        body = "".join(t + b for t, b in zip(tokens, blanks)).rstrip(" ")
        trailing = rng.choice(TRAILING)
        # and its twin of 127 vertices, whose programs read every pair within 1..127
        twin = lead + "127" + body[len(tokens[0]) :] + trailing
        out.append((lead + body + trailing, twin))
    return out


def read_cases():
    """Every text the page's reading is held to the programs' on: the bad inputs of
    tests/messages.py that are text, a few of no graph at all, and read_forms':
    [(text, its twin or None)]."""
    texts = [
        t if isinstance(t, str) else t.decode("utf-8", "replace") for _, t, _ in messages.BAD_INPUT
    ]
    texts += ["", "\x00", "\n", "\u00a0", "0 0", "0 0 1 1", "3 0", "3 -5 1 2", "3 +2\n+1 +2\n-0 1"]
    texts += [f"3 {INT_MAX}\n1 2\n", f"127 {INT_MIN}", "127 1 127 127", "3 1\n1 2\u00a0"]
    texts += ["3 2\n1 2\n1\u00a02\n", "3 2 1 2 1 9", "3 3 1 2 1 9 x", "\ufeff3 1 1 2", "3 1 1 2abc"]
    return [(text, None) for text in texts] + read_forms(61, 700)


# The programs' messages, by what they read before them: nothing of a graph, the
# edges before edge K (and no pair of it), or also edge K's pair, whose vertex named
# is outside 1..n.
def _message(template):
    return re.compile(re.escape(template).replace(re.escape("{}"), r"(-?\d+)"))


NO_GRAPH = [messages.N_MISSING, messages.M_MISSING, messages.M_LARGE, messages.M_SMALL]
NO_PAIR = [_message(t) for t in (messages.V_MISSING, messages.V_LARGE, messages.V_SMALL)]
OUTSIDE_N = _message(messages.V_OUTSIDE)


def programs_reading(program, text, twin=None):
    """What the native traced copy of program read of text, from its own steps: its
    n (from its first table; comp_dfs's, from its lists, once all is read), the edges
    it stepped through, in order (@edge, or comp_dfs's first @append of each), and how
    it ended: {"n", "edges", "end"}, end None for an answer, ("no graph",),
    ("no pair", K) or ("outside", K, vertex named, n). The pair of a refused edge K
    is in no step; where twin (the text with 127 vertices) has it within 1..127, it
    is the twin's edge K: "pair"."""
    got = native(TRACED[program], text)
    trace, other = steps.parse(got["stderr"])
    tables = [args for word, args in trace if word in ("labels", "parents")]
    lists = sum(1 for word, _ in trace if word == "list")
    n = len(tables[0]) if tables else lists if got["status"] == 0 else None
    edges, appended = [], set()
    for word, args in trace:
        if word == "edge":
            edges.append((args[1], args[2]))
        elif word == "append" and args[0] not in appended:
            appended.add(args[0])
            edges.append((args[1], args[3]))
    reading = {"n": n, "edges": edges, "end": None}
    if got["status"] == 0:
        return reading
    message = other[-1].removeprefix(program + ": ") if other else ""
    if message in NO_GRAPH:
        reading["end"] = ("no graph",)
    elif any(p.fullmatch(message) for p in NO_PAIR):
        k = next(p.fullmatch(message) for p in NO_PAIR if p.fullmatch(message)).group(1)
        reading["end"] = ("no pair", int(k))
    elif OUTSIDE_N.fullmatch(message):
        k, vertex, n = map(int, OUTSIDE_N.fullmatch(message).groups())
        reading["end"] = ("outside", k, vertex, n)
        reading["n"] = n
        twinned = programs_reading(program, twin)["edges"] if twin is not None else []
        if len(twinned) >= k:
            reading["pair"] = twinned[k - 1]
    else:
        raise AssertionError(f"{program}: a message the test does not know: {message!r}")
    return reading


def shown_unlike(page, want):
    """Where the graph the page draws of its reading (page: reader.js's [n, edges], or
    None where it throws) is not the one the programs read (want, programs_reading's),
    in words; None where it is. As Panel.load uses the reading: a graph is drawn where
    the reading holds n in 0..127, and a refusal naming edge K marks the reading's
    K-th pair, whether a graph is drawn or not."""
    drawn = page is not None and 0 <= page[0] <= messages.LARGEST_N
    n, edges = (page[0], [tuple(e) for e in page[1]]) if page is not None else (None, [])
    end = want["end"]
    if end == ("no graph",):
        return f"a graph drawn, n = {n}, {edges}" if drawn else None
    if not drawn and end is None:
        return "no graph drawn"
    if drawn and want["n"] is not None and n != want["n"]:
        return f"n = {n}, not {want['n']}"
    if end is None:
        return None if edges == want["edges"] else f"the edges {edges}, not {want['edges']}"
    k = end[1]
    if drawn and edges[: k - 1] != want["edges"]:
        return f"the edges before edge {k}: {edges[: k - 1]}, not {want['edges']}"
    pair = edges[k - 1] if k <= len(edges) else None
    if end[0] == "no pair":
        return None if pair is None else f"edge {k} marked {pair}, which the programs never read"
    # the vertex a program names is the first of the pair outside 1..n, else the second
    _, _, vertex, n = end
    if pair is None:
        return f"edge {k} not marked; the programs read it, vertex {vertex} outside 1..{n}"
    u, v = pair
    named = u if not 1 <= u <= n else v if not 1 <= v <= n else None
    if named != vertex:
        return f"edge {k} marked {pair}, whose vertex outside 1..{n} is not {vertex}"
    if "pair" in want and pair != want["pair"]:
        return f"edge {k} marked {pair}, not {want['pair']}"
    return None


@functools.lru_cache(None)
def data():
    """The page's data.json: its programs' sources and words, and the examples."""
    with open(os.path.join(PAGE, "data.json")) as f:
        return json.load(f)


def examples():
    return data()["examples"]


def native(path, text):
    p = manifest.run([path], input=text.encode(), capture_output=True)
    return {"stdout": p.stdout.decode(), "stderr": p.stderr.decode(), "status": p.returncode}


def node(mode, cases):
    p = manifest.run(
        [ARGS.node, os.path.join(HERE, "node.js"), mode, PAGE],
        input=json.dumps(cases).encode(),
        capture_output=True,
    )
    if p.returncode != 0:
        raise AssertionError(f"node.js {mode} failed: {p.stderr.decode()[-2000:]}")
    return json.loads(p.stdout)


def python_reading(program, stderr):
    """What reader.js must read of stderr: each step [word, args, line], the other
    lines and the unit steps, in all and after each number of steps."""
    trace, other = steps.parse(stderr)
    lines = steps.lines(stderr)
    totals = steps.totals(program, trace)
    # after k steps for 17 k spread over the trace, its ends among them
    ks = sorted({len(trace) * i // 16 for i in range(17)})
    return {
        "trace": [[word, args, at] for (word, args), at in zip(trace, lines)],
        "other": other,
        "totals": totals,
        "running": {k: steps.totals(program, trace[:k]) for k in ks},
    }


class Fresh(unittest.TestCase):
    def test_page_files_as_they_are(self):
        # web/page's files, and each method's part of the page's code
        source = os.path.join(HERE, "page")
        files = [
            (os.path.join(source, name), os.path.join(PAGE, name)) for name in os.listdir(source)
        ]
        files += [tuple(entry["page"]) for entry in WEB["programs"].values()]
        for own, served in sorted(files):
            with self.subTest(own):
                with open(own, "rb") as f:
                    want = f.read()
                self.assertTrue(os.path.exists(served), f"{served} not built")
                with open(served, "rb") as f:
                    self.assertEqual(
                        f.read(), want, f"{served} is not {own}; build the target web again"
                    )

    def test_compiled_from_the_current_traced_source(self):
        for program, entry in WEB["programs"].items():
            with self.subTest(program):
                with open(entry["source"], "rb") as f:
                    now = f.read()
                self.assertTrue(os.path.exists(entry["copy"]), f"{entry['copy']} not built")
                with open(entry["copy"], "rb") as f:
                    compiled = f.read()
                self.assertEqual(
                    compiled,
                    now,
                    f"{program}: the page's program was compiled from another text than "
                    f"{entry['source']}; build the target web again",
                )
                # The source the page shows, and whose lines it marks, is the
                # program's own source as it is.
                with open(entry["own"], encoding="utf-8") as f:
                    own = f.read()
                self.assertEqual(
                    data()["programs"][program]["source"],
                    own,
                    f"{program}: the page's data.json shows another source than "
                    f"{entry['own']}; build the target web again",
                )
                wasm = os.path.join(PAGE, program + ".wasm")
                self.assertGreaterEqual(
                    os.stat(wasm).st_mtime_ns,
                    os.stat(entry["source"]).st_mtime_ns,
                    f"{wasm} is older than {entry['source']}",
                )


class Reader(unittest.TestCase):
    def test_same_reading_as_steps_py(self):
        cases, wants = [], []
        programs = [(program, TRACED[program]) for program in PROGRAMS]
        programs += [(of, path) for _, (of, path) in sorted(PLANTED.items())]
        for fixture, text in fixtures.FIXTURES.items():
            for program, path in programs:
                stderr = native(path, text)["stderr"]
                cases.append({"program": program, "stderr": stderr})
                wants.append(
                    (f"{os.path.basename(path)} on {fixture}", python_reading(program, stderr))
                )
        for (name, want), got in zip(wants, node("read", cases)):
            with self.subTest(name):
                got["running"] = {
                    k: {word: counts[k] for word, counts in got["running"].items()}
                    for k in want["running"]
                }
                self.assertEqual(got, want, name)
        print(f"{len(cases)} traces read alike")

    def test_graph_read_as_the_programs_read_it(self):
        """The graph reader.js reads for the page to draw, held to the one each native
        traced copy read, by its own steps and message, on every form of input the
        programs read or refuse (read_cases): the same n and edges where they answer,
        no graph where they refuse before one, and at a refused edge K the edges
        before it and, marked, the pair they read as edge K, or none where they read
        none. A link carrying the text opens a text they read alike, byte for byte."""
        cases = read_cases()
        got = node("parse", [text for text, _ in cases])
        wrong, ends = [], {}
        for (text, twin), page in zip(cases, got):
            for program in PROGRAMS:
                want = programs_reading(program, text, twin)
                end = want["end"][0] if want["end"] else "answered"
                end += " (pair from the twin)" if "pair" in want else ""
                ends[end] = ends.get(end, 0) + 1
                unlike = shown_unlike(page["graph"], want)
                if unlike:
                    wrong.append(f"{program} on {text!r}: the page read {page['graph']}: {unlike}")
                again = page["again"]
                if again.strip("\n") and native(TRACED[program], again) != native(
                    TRACED[program], text
                ):
                    wrong.append(f"{program} on {text!r}: a link to it opens {again!r}")
        if wrong:
            self.fail(f"{len(wrong)} readings unlike the programs':\n" + "\n".join(wrong[:12]))
        said = ", ".join(f"{k} {v}" for k, v in sorted(ends.items()))
        print(f"{len(cases)} texts read as the programs read them ({said})")


class Node(unittest.TestCase):
    def test_same_bytes_as_native(self):
        cases = [(program, name, text) for name, text in inputs() for program in PROGRAMS]
        got = node("run", [{"program": p, "input": t} for p, _, t in cases])
        for (program, name, text), result in zip(cases, got):
            with self.subTest(f"{program} on {name}"):
                want = native(TRACED[program], text)
                self.assertEqual(result, want, f"{program} on {name}:\n{text}")


def fnv1a(data):
    """The 32-bit FNV-1a hash of bytes, which the page's worker counts of standard error."""
    h = 2166136261
    for byte in data:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def written(run):
    """native()'s run with what the page's worker measures of its standard error: its
    bytes and their hash."""
    err = run["stderr"].encode()
    return dict(run, errBytes=len(err), errHash=fnv1a(err))


def streamed(program, text, keep):
    """The native traced copy's trace on text, read as it is written and never held
    whole (forest-worst's at 10^5 edges is 484 MB): its number of lines, its first and
    its last keep lines, each a list of steps.parse's steps with the source line of
    each, [(word, args, line)]."""
    import collections
    import tempfile

    with tempfile.TemporaryFile() as graph:
        graph.write(text.encode())
        graph.seek(0)
        head, tail, count = [], collections.deque(maxlen=keep), 0
        with subprocess.Popen(
            [TRACED[program]],
            stdin=graph,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            preexec_fn=manifest.guarded(manifest.CPU_S),
        ) as p:
            for line in p.stderr:
                count += 1
                if count <= keep:
                    head.append(line)
                tail.append(line)

    def read(lines):
        stderr = b"".join(lines).decode()
        trace, lines = steps.parse(stderr)[0], steps.lines(stderr)
        return [(word, args, at) for (word, args), at in zip(trace, lines)]

    return count, read(head), read(tail)


def shaped_by(family, n, m):
    """{program: (formula, links)}: the programs whose cost family's shape fixes at n
    and m, as each method's rules.py says with shaped()."""
    found = {}
    for program in PROGRAMS:
        shaped = getattr(methods.rules(program), "shaped", None)
        got = shaped(family, n, m) if shaped else None
        if got:
            found[program] = got
    return found


def traced(program, text):
    """The native traced copy's trace on text, and the source line of each step."""
    stderr = native(TRACED[program], text)["stderr"]
    return steps.parse(stderr)[0], steps.lines(stderr)


def edge_word(trace):
    """The trace line's word of the step each edge starts at, as the page's edge keys
    take it: an edge read and handled (@edge), or appended to the lists (@append)."""
    return "@" + next(word for word, _ in trace if word in ("edge", "append"))


def svg_texts(path, bold=False):
    """The texts of a committed picture in order; with bold, whether each is bold."""
    with open(path) as f:
        found = re.findall(r"<text([^>]*)>([^<]*)</text>", f.read())
    if bold:
        return [('font-weight="bold"' in attrs) for attrs, _ in found]
    return [html.unescape(t) for _, t in found]


@unittest.skipUnless(ARGS.chromium, "no chromium")
class Page(unittest.TestCase):
    """The page in headless Chromium, served from a local server: Browser and Screen."""

    @classmethod
    def setUpClass(cls):
        from web import cdp

        cls.cdp = cdp
        port = cdp.free_port()
        cls.server = subprocess.Popen(
            [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1"],
            cwd=PAGE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        cls.url = f"http://127.0.0.1:{port}/"
        cls.browser = cdp.Browser(ARGS.chromium, width=1000).__enter__()
        deadline = time.monotonic() + cdp.WAIT_S
        while True:
            try:
                cls.browser.go(cls.url)
                cls.browser.wait("window.pageReady === true")
                break
            except cdp.Failed:
                if time.monotonic() > deadline:
                    raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.terminate()
        cls.server.wait()

    def run_page(self, text, limit=None, working=False, pasted=False):
        """Puts text in the page's box, runs the three, and returns window.pageRuns;
        with limit, each trace kept up to limit bytes, as the Run button runs them up
        to LIMIT; working: the runs may take minutes (cdp.Browser.wait); pasted: the
        box is told of it as of a paste (its input event)."""
        b = self.browser
        b.value(f"document.querySelector('#graph').value = {json.dumps(text)}; 0")
        if pasted:
            b.value("document.querySelector('#graph').dispatchEvent(new Event('input')); 0")
        b.value("window.pageReady = false")
        if limit is None:
            b.click("#run")
        else:
            b.value(f"runAll({limit}); 0")
        b.wait("window.pageReady === true", working=working)
        return b.value("window.pageRuns")

    def page_run(self, runs, program):
        """What the page's worker had of program's run, as written() gives the native
        one: its standard output and exit status, the bytes and hash it counted of
        standard error as it came, and standard error as the trace it kept writes it."""
        got = {k: runs[program].get(k) for k in ("stdout", "status", "errBytes", "errHash")}
        got["stderr"] = self.browser.value(f"pageStderr({json.dumps(program)})")
        return got

    # What a panel shows now, read off the page as a reader sees it: its texts, the
    # marked line, and every element of its drawing that is not hidden (tag, classes,
    # data-* and an SVG shape's paint, own text), the classes of the graph's lines and
    # of its vertices with their fills. web/screen.py works out the same from the run,
    # apart from the page's code.
    SHOWN = """((program) => {
      const p = document.querySelector(`article[data-program=${program}]`);
      const text = (s) => p.querySelector(s).textContent;
      const classes = (e) => [...e.classList].sort().join(' ');
      const PAINT = ['fill', 'stroke', 'stroke-width', 'stroke-dasharray'];
      const items = (root, out) => {
        for (const e of root.children) {
          if (e.hidden || e.tagName === 'defs') continue;
          const named = {};
          for (const a of e.attributes) {
            if (a.name.startsWith('data-') && a.name !== 'data-kept') named[a.name.slice(5)] = a.value;
            else if (e instanceof SVGElement && e.tagName !== 'svg' && PAINT.includes(a.name)) named[a.name] = a.value;
          }
          const own = [...e.childNodes].filter((t) => t.nodeType === 3).map((t) => t.textContent).join('').trim();
          out.push([e.tagName.toLowerCase(), classes(e), named, own]);
          items(e, out);
        }
        return out;
      };
      const pairs = {};
      for (const e of p.querySelectorAll('.graph [data-pair]')) pairs[e.dataset.pair] = classes(e);
      return {
        count: text('.count'), line: text('.line'), units: text('.units'),
        edge: text('.edge'), caption: text('.caption'),
        source: p.querySelector('.source').dataset.line,
        outcome: [...p.querySelectorAll('.outcome p')].map((e) => e.textContent),
        drawing: items(p.querySelector('.drawing'), []),
        pairs,
        vertices: [...p.querySelectorAll('.graph circle.vertex')]
          .sort((x, y) => x.dataset.v - y.dataset.v)
          .map((e) => [classes(e), e.getAttribute('fill')]),
      }; })"""

    def screens(self, program, text):
        """What program's panel must show at each position of its run on text."""
        run = native(TRACED[program], text)
        return screen.screens(program, text, run, data()["programs"][program])

    def shown(self, program, positions=None):
        """What program's panel shows now; or, given positions, at each of them, gone to
        in that order (a hundred a call, each call's answer one message)."""
        if positions is None:
            return self.browser.value(f"{self.SHOWN}({json.dumps(program)})")
        out = []
        for a in range(0, len(positions), 100):
            out += self.browser.value(
                f"(() => {{ const read = {self.SHOWN}; const out = [];"
                f" for (const k of {json.dumps(positions[a : a + 100])}) {{"
                f" panels[{json.dumps(program)}].go(k); out.push(read({json.dumps(program)})); }}"
                " return out; })()"
            )
        return out

    def check_shown(self, got, want, where):
        """got, a position as shown, is want, as the run has it, or the test fails
        naming each fact that differs."""
        if got != want:
            wrong = {key: (got.get(key), want[key]) for key in want if got.get(key) != want[key]}
            self.fail(
                f"{where} ({want['line']}): shown, then the run's:\n"
                + "\n".join(
                    f"  {key}: {g}\n  {' ' * len(key)}  {w}" for key, (g, w) in wrong.items()
                )
            )


@unittest.skipUnless(ARGS.chromium, "no chromium")
class Browser(Page):
    def test_same_bytes_as_native(self):
        for name, text in inputs():
            runs = self.run_page(text)
            for program in PROGRAMS:
                with self.subTest(f"{program} on {name}"):
                    want = written(native(TRACED[program], text))
                    self.assertEqual(
                        self.page_run(runs, program), want, f"{program} on {name}:\n{text}"
                    )

    def state(self, program):
        """What the panel of program shows: its step, the trace line, and what is drawn."""
        return self.browser.value(
            f"""(() => {{
            const p = document.querySelector('article[data-program={program}]');
            const at = (s) => [...p.querySelectorAll(s)];
            const centre = {{}};
            for (const c of at('circle[data-v]')) centre[c.dataset.v] = [+c.getAttribute('cx'), +c.getAttribute('cy')];
            return {{
              step: +p.dataset.step, steps: +p.dataset.steps,
              line: p.querySelector('.line').textContent,
              caption: p.querySelector('.caption').textContent,
              labels: at('.cells:not(.visited) .cell').map(c => +c.dataset.label),
              rewritten: at('.cell.rewritten[data-label]').map(c => +c.dataset.i),
              links: at('line.link').map(l => [+l.dataset.child, +l.dataset.parent,
                +l.getAttribute('x1'), +l.getAttribute('y1'), +l.getAttribute('x2'), +l.getAttribute('y2')]),
              centre,
              visited: at('.cells.visited .cell').map(c => +c.dataset.visited),
              entries: at('.list').map(r => [...r.querySelectorAll('.entry[data-i]:not([hidden])')].length),
              source: p.querySelector('.source').dataset.line,
              units: p.querySelector('.units').textContent,
            }}; }})()"""
        )

    def check_state(self, program, want, k):
        """The panel of program shows position k of want, its screens(), and each of
        the forest's links is drawn from its child's circle towards its parent's."""
        got = self.state(program)
        where = f"{program}, step {k + 1}"
        self.assertEqual(got["step"], k, where)
        self.check_shown(self.shown(program), want[k], where)
        # a vertex's children side by side below it, in ascending order
        children = {}
        for child, parent, *_ in got["links"]:
            children.setdefault(parent, []).append(child)
        for parent, under in children.items():
            xs = [got["centre"][str(c)][0] for c in sorted(under)]
            self.assertEqual(xs, sorted(xs), f"{where}: the children of {parent} out of order")
        for child, parent, x1, y1, x2, y2 in got["links"]:
            (cx, cy), (px, py) = got["centre"][str(child)], got["centre"][str(parent)]
            near = lambda x, y, a, b: ((x - a) ** 2 + (y - b) ** 2) ** 0.5 < 20  # noqa: E731
            self.assertTrue(
                near(x1, y1, cx, cy) and near(x2, y2, px, py),
                f"{where}: the link {child} -> {parent} is drawn from ({x1}, {y1}) to "
                f"({x2}, {y2}), not from {child} at ({cx}, {cy}) to {parent} at ({px}, {py})",
            )

    def test_stepping_by_keyboard_and_click(self):
        text = examples()["three-components.txt"]
        self.run_page(text)
        b = self.browser
        # the number keys pick the method, in the page's order
        for number, program in enumerate(data()["order"], 1):
            b.key(str(number))
            self.assertEqual(
                b.value("document.querySelector('article.method.active').dataset.program"),
                program,
                f"key {number}",
            )
        for program in PROGRAMS:
            trace, _ = traced(program, text)
            want = self.screens(program, text)
            with self.subTest(program):
                b.click(f"article[data-program={program}] .first")
                self.check_state(program, want, 0)
                for k in range(1, len(trace)):
                    b.key("ArrowRight")
                    self.check_state(program, want, k)
                b.key("ArrowRight")
                end = self.state(program)
                self.assertEqual(end["step"], len(trace), f"{program}: the end is not shown")
                # back by click, then forward by click, from the end
                for k in range(len(trace) - 1, len(trace) - 6, -1):
                    b.click(f"article[data-program={program}] .back")
                    self.check_state(program, want, k)
                for k in range(len(trace) - 4, len(trace)):
                    b.click(f"article[data-program={program}] .forward")
                    self.check_state(program, want, k)
                b.key("Home")
                self.assertEqual(self.state(program)["step"], 0)
                b.key("PageDown")
                self.assertEqual(self.state(program)["line"].split()[0], edge_word(trace))
                # PageUp from the next edge's start is back at this one's
                at = self.state(program)["line"].split()[:2]
                b.key("PageDown")
                self.assertNotEqual(self.state(program)["line"].split()[:2], at)
                b.key("PageUp")
                self.assertEqual(self.state(program)["line"].split()[:2], at, f"{program}: PageUp")

    def graph_state(self, program):
        """What the panel's graph shows: the pairs drawn, the one marked current, the
        vertices marked as its ends, drawn strong (roots, marked) and their fills."""
        return self.panel_value(
            program,
            """(() => {
              const at = (s) => [...p.querySelectorAll('.graph ' + s)];
              return {
                pairs: at('[data-pair]').map(e => e.dataset.pair).sort(),
                current: at('.pair.current').map(e => e.dataset.pair),
                path: at('.pair.path').map(e => e.dataset.pair).sort(),
                ends: at('circle.vertex.end').map(c => +c.dataset.v).sort((a, b) => a - b),
                strong: at('circle.vertex.strong').map(c => +c.dataset.v).sort((a, b) => a - b),
                fill: at('circle.vertex').map(c => c.getAttribute('fill')),
                times: at('text.times').map(t => t.textContent),
              }; })()""",
        )

    def test_the_graph_drawn_with_what_each_method_knows(self):
        """Every step of the example and of a random graph: the graph's pairs drawn
        once each, with their counts; and what the method knows at the step, as its
        screen.py's known() works it out from the trace: the edge handled and its
        endpoints marked, a label table's components told apart (check_colours), the
        vertices drawn strong (the forest's roots, the search's marks), the search's path."""
        repeated = "4 6\n1 2\n2 1\n1 2\n3 3\n3 3\n4 3\n"
        # 12 pairs, then two of them joined: more components of two vertices than
        # colours, and a colour given up for another
        pairs12 = (
            "24 14\n" + "".join(f"{2 * i + 1} {2 * i + 2}\n" for i in range(12)) + "1 3\n5 7\n"
        )
        graphs = (examples()["three-components.txt"], random_graphs(41, 1)[0], repeated, pairs12)
        for text in graphs:
            n, edges = steps.read(text)
            pairs = {}
            for u, v in edges:
                key = f"{min(u, v)},{max(u, v)}"
                pairs[key] = pairs.get(key, 0) + 1
            self.run_page(text)
            for program in PROGRAMS:
                trace, _ = traced(program, text)
                b = self.browser
                b.click(f"article[data-program={program}] .first")
                colours = {}  # each label's colour, once it has one
                # what the method knows at each step, from its folder's screen.py
                facts = screen.method(program).known(trace)
                self.assertEqual(len(facts), len(trace), program)
                for k, ((word, args), known) in enumerate(zip(trace, facts)):
                    if k:
                        b.key("ArrowRight")
                    got = self.graph_state(program)
                    where = f"{program}, step {k + 1} ({word} {args}):\n{text}"
                    if k == 0:
                        self.assertEqual(got["pairs"], sorted(pairs), where)
                        self.assertEqual(
                            sorted(got["times"]),
                            sorted(f"×{c}" for c in pairs.values() if c > 1),
                            where,
                        )
                    if "current" in known:
                        edge = known["current"]
                        want = f"{min(edge)},{max(edge)}"
                        self.assertEqual(got["current"], [want], where)
                        self.assertEqual(got["ends"], sorted(set(edge)), where)
                    if "labels" in known:
                        self.check_colours(known["labels"], got["fill"], colours, where, program)
                    if "strong" in known:
                        self.assertEqual(got["strong"], known["strong"], where)
                    if "path" in known:
                        path = [f"{min(a, b)},{max(a, b)}" for a, b in known["path"]]
                        self.assertEqual(
                            got["path"], sorted(set(path) - set(got["current"])), where
                        )

    GREY = "#DDDDDD"

    def check_colours(self, labels, fill, colours, where, program):
        """Components told apart: one fill a label; a vertex alone in its component
        white; two components of two or more vertices never the same colour, but for
        the grey ones, each named under the graph by its label; and a label keeps its
        colour from step to step, to the step that rewrites its last vertex."""
        size = {label: labels.count(label) for label in labels}
        names = self.panel_value(program, "(p.querySelector('.names') || {}).textContent || ''")
        shown = {}
        for label, f in zip(labels, fill):
            self.assertEqual(shown.setdefault(label, f), f, f"{where}: label {label}, two fills")
        for label, f in shown.items():
            if label in colours:
                # kept to the end, though a scan rewriting it away leaves it one vertex
                self.assertEqual(f, colours[label], f"{where}: label {label} recoloured")
            elif size[label] == 1:
                self.assertEqual(f, "white", f"{where}: label {label}, alone")
            elif f == self.GREY:
                self.assertIn(f"label {label} (", names, f"{where}: grey label {label} unnamed")
            else:
                self.assertNotIn(f, ("white", None), where)
                colours[label] = f
        coloured = [f for f in shown.values() if f not in ("white", self.GREY)]
        self.assertEqual(len(coloured), len(set(coloured)), f"{where}: two components, one colour")

    def test_marks_are_the_lines_the_steps_wrote(self):
        """On seeded random graphs, every step of every panel marks the line of the
        source its step wrote, and the end the answer's line."""
        for name, text in [(f"random {k}", g) for k, g in enumerate(random_graphs(40, 4))]:
            self.run_page(text)
            for program in PROGRAMS:
                trace, lines = traced(program, text)
                marked = self.browser.value(
                    f"""(() => {{
                    const panel = panels[{json.dumps(program)}];
                    const out = [];
                    for (let k = 0; k <= panel.end(); k++) {{
                      panel.go(k);
                      out.push(document.querySelector(
                        'article[data-program={program}] .source').dataset.line);
                    }}
                    return out; }})()"""
                )
                with self.subTest(f"{program} on {name}"):
                    self.assertEqual(len(marked), len(trace) + 1)
                    self.assertEqual(trace[-1][0], "answer")
                    for k, (got, want) in enumerate(zip(marked, lines + [lines[-1]])):
                        self.assertEqual(
                            got,
                            str(want),
                            f"{program} on {name}, step {k + 1} of {len(trace)} "
                            f"({trace[k] if k < len(trace) else 'the end'}):\n{text}",
                        )

    def test_captions_are_the_pictures(self):
        """At the steps each method's picture.py names (CAPTIONS: at each edge's end, or
        at each entry looked at) the captions are the words the committed picture
        writes, in its order; where the panel shows a label table, with the picture's
        row of labels before the caption and its rewritten slots boxed."""
        text = examples()["three-components.txt"]
        self.run_page(text)
        for program in PROGRAMS:
            picture, ending = methods.load(program, "picture").CAPTIONS
            words = svg_texts(source_file(picture))
            bold = svg_texts(source_file(picture), bold=True)
            trace, _ = steps.parse(native(TRACED[program], text)["stderr"])
            # the first step is the start, before any edge
            ends = [k for k, (w, _) in enumerate(trace) if w == ending and k > 0]
            with self.subTest(program):
                self.assertTrue(ends, f"{program}: no step {ending}")
                self.browser.value(
                    f"document.querySelector('article[data-program={program}] .first').click()"
                )
                found, at = [], 0
                for k in ends:
                    for _ in range(k - at):
                        self.browser.key("ArrowRight")
                    at = k
                    got = self.state(program)
                    self.assertEqual(got["step"], k)
                    self.assertIn(got["caption"], words, f"{program} step {k + 1}")
                    found.append(words.index(got["caption"], found[-1] + 1 if found else 0))
                    if got["labels"]:
                        row = words[found[-1] - len(got["labels"]) : found[-1]]
                        self.assertEqual(
                            row, list(map(str, got["labels"])), f"{program} step {k + 1}"
                        )
                        boxed = bold[found[-1] - len(got["labels"]) : found[-1]]
                        boxed = [i for i, b in enumerate(boxed, 1) if b]
                        self.assertEqual(got["rewritten"], boxed, f"{program} step {k + 1}: boxed")
                self.assertEqual(found, sorted(found), f"{program}: the captions' order")

    def test_play_jump_and_the_end(self):
        """Play at a speed and pause, jump to an edge, and the answer line or the
        program's own message at the end."""
        b = self.browser
        text = examples()["three-components.txt"]
        self.run_page(text)
        for program in PROGRAMS:
            want = self.screens(program, text)
            panel = f"article[data-program={program}]"
            with self.subTest(program):
                b.click(f"{panel} .first")
                b.value(f"document.querySelector('{panel} .speed').value = '64'; 0")
                b.key(" ")
                b.wait(f"+document.querySelector('{panel}').dataset.step >= 10")
                b.key(" ")
                k = self.state(program)["step"]
                time.sleep(0.3)
                got = self.state(program)
                self.assertEqual(got["step"], k, f"{program}: still playing after the pause")
                self.check_state(program, want, k)
                # played on to the end, it stops there, its button "play" again
                b.value(f"document.querySelector('{panel} .speed').value = '512'; 0")
                b.key(" ")
                b.wait(f"+document.querySelector('{panel}').dataset.step === {len(want) - 1}")
                play = b.value(f"document.querySelector('{panel} .play').textContent")
                self.assertEqual(play, "▶ play", f"{program}: still playing at the end")
                b.value(f"document.querySelector('{panel} .speed').value = '4'; 0")
                b.value(f"document.querySelector('{panel} .edge-number').value = '3'; 0")
                b.click(f"{panel} .jump")
                word = edge_word(traced(program, text)[0])
                self.assertTrue(self.state(program)["line"].startswith(f"{word} 3 "))
                b.key("End")
                end = b.value(f"document.querySelector('{panel} .outcome').textContent")
                self.assertIn(f"{program} prints 2", end)
                self.assertIn("exit status 0", end)
        self.run_page("3 1  1 4\n")
        for program in PROGRAMS:
            with self.subTest(f"{program} on bad input"):
                want = native(TRACED[program], "3 1  1 4\n")["stderr"].splitlines()[-1]
                b.click(f"article[data-program={program}] .last")
                shown = b.value(
                    f"document.querySelector('article[data-program={program}] .stderr').textContent"
                )
                self.assertEqual(shown, want)
                self.assertEqual(want, f"{program}: edge 1: vertex 4 is not in 1..3")

    def test_generated_graphs(self):
        """The generators write the graph asked for, which every program's page run
        steps through as its native traced copy does; and forest-worst costs each
        method whose cost the family's shape fixes (its rules.py's shaped) exactly
        what that shape gives, the links of the chain's worst case."""
        b = self.browser
        n, m = 10, 12
        shaped = shaped_by(FOREST_WORST, n, m)
        self.assertTrue(shaped, "no method's cost is shaped by forest-worst")
        b.value(f"document.querySelector('#gen-n').value = '{n}'; 0")
        b.value(f"document.querySelector('#gen-m').value = '{m}'; 0")
        for button in ("#gen-worst", "#gen-random"):
            with self.subTest(button):
                b.value("window.pageReady = false")
                b.click(button)
                b.wait("window.pageReady === true")
                text = b.value("document.querySelector('#graph').value")
                got_n, edges = steps.read(text)
                self.assertEqual((got_n, len(edges)), (n, m), text)
                runs = b.value("window.pageRuns")
                for program in PROGRAMS:
                    want = written(native(TRACED[program], text))
                    self.assertEqual(self.page_run(runs, program), want, f"{program}:\n{text}")
                    if button == "#gen-worst" and program in shaped:
                        trace, _ = steps.parse(want["stderr"])
                        links = steps.totals(program, trace)["links"]
                        formula, number = shaped[program]
                        self.assertEqual(links, number, f"forest-worst, {formula}:\n{text}")

    def test_a_long_graph_goes_into_the_box_ten_pairs_a_line(self):
        """A graph of more than 1000 pairs, made by a generator or pasted, is held in
        the box ten pairs a line (each line of the box costs the browser some 1.4 KB):
        the same words in the same order, split where the programs split them (C's
        white space, not Unicode's other spaces, such as the no-break space, which a
        program reads as part of a word), and the page says so of a pasted one. A
        graph of 1000 pairs a line is kept as it was typed."""
        b = self.browser

        def box():
            return b.value("document.querySelector('#graph').value")

        def words(text):
            return [w for w in re.split(r"[ \t\n\v\f\r]+", text) if w]

        b.value("document.querySelector('#gen-n').value = '127'; 0")
        b.value("document.querySelector('#gen-m').value = '1001'; 0")
        for button in ("#gen-worst", "#gen-random"):
            with self.subTest(button):
                b.value("window.pageReady = false")
                b.click(button)
                b.wait("window.pageReady === true")
                got = box()
                self.assertEqual(steps.read(got)[0], 127)
                self.assertEqual(len(steps.read(got)[1]), 1001)
                self.assertEqual(got.count("\n"), 1 + 101, got[:200])
        pairs = [f"{1 + k % 127} {1 + (k * 7) % 127}" for k in range(1001)]
        kept = "127 1000\n" + "".join(p + "\n" for p in pairs[:1000])
        self.run_page(kept, pasted=True)
        self.assertEqual(box(), kept, "a graph of 1000 pairs a line is kept as typed")
        self.assertEqual(b.value("document.querySelector('#boxed').textContent"), "")
        # tabs, carriage returns, form feeds, blank lines and a no-break space inside
        # a word: the programs refuse the word "1\u00a02" of pair 1001 alike, boxed or not
        odd = "127\t1001\r\n\n" + "\f\n".join(pairs[:1000]) + "\v\n1\u00a02 3\r\n"
        runs = self.run_page(odd, pasted=True)
        got = box()
        self.assertEqual(words(got), words(odd))
        self.assertEqual(got.count("\n"), 1 + 101)
        self.assertIn(
            "The graph's 1,003 lines were put ten pairs a line",
            b.value("document.querySelector('#boxed').textContent"),
        )
        for program in PROGRAMS:
            with self.subTest(program):
                want = native(TRACED[program], odd)
                self.assertEqual(runs[program]["stdout"], want["stdout"])
                self.assertEqual(runs[program].get("status"), want["status"])

    def panel_value(self, program, expression):
        """expression evaluated with p the panel of program."""
        return self.browser.value(
            f"(() => {{ const p = document.querySelector('article[data-program={program}]');"
            f" return {expression}; }})()"
        )

    # What is drawn and written in a panel that a reader could not read: the source
    # lines that need sideways scrolling, the numbers of the trace line broken across
    # lines, and the texts of the drawings (vertex numbers, counts, "walk", "new") whose
    # boxes overlap another's by more than a pixel.
    UNREADABLE = """(() => {
      const found = {cut: [], split: [], overprint: [], unseen: []};
      // what the step says: laid out, not hidden by a style
      for (const s of ['.caption', '.legend', '.units', '.count'])
        if (p.querySelector(s).textContent && !p.querySelector(s).getClientRects().length) found.unseen.push(s);
      const source = p.querySelector('.source');
      for (const span of source.querySelectorAll('span[data-line]'))
        if (span.scrollWidth > span.clientWidth + 1) found.cut.push(span.dataset.line);
      if (source.scrollWidth > source.clientWidth + 1) found.cut.push('the box');
      const raw = p.querySelector('details.raw');
      raw.open = true;
      const line = p.querySelector('.line');
      const text = line.firstChild;
      if (text) for (const m of text.textContent.matchAll(/\\S+/g)) {
        const r = document.createRange();
        r.setStart(text, m.index);
        r.setEnd(text, m.index + m[0].length);
        const tops = new Set([...r.getClientRects()].map((q) => Math.round(q.top)));
        if (tops.size > 1) found.split.push(m[0]);
      }
      raw.open = false;
      for (const svg of p.querySelectorAll('svg')) {
        const boxes = [...svg.querySelectorAll('text')].filter((t) => t.textContent.trim())
          .map((t) => [t.textContent, t.getBoundingClientRect()]);
        for (let i = 0; i < boxes.length; i++) for (let j = i + 1; j < boxes.length; j++) {
          const [a, q] = boxes[i], [b, r] = boxes[j];
          const w = Math.min(q.right, r.right) - Math.max(q.left, r.left);
          const h = Math.min(q.bottom, r.bottom) - Math.max(q.top, r.top);
          if (w > 1 && h > 1) found.overprint.push(a + ' over ' + b);
        }
      }
      return found; })()"""

    # The marks of the graph (the edge handled, its endpoints, where a walk or search
    # is) and dfs's line of the searches running that lie outside their scrolled box.
    HIDDEN = """(() => {
      const out = [];
      const outside = (e, box) => {
        const r = e.getBoundingClientRect(), b = box.getBoundingClientRect();
        return r.right < b.left || r.left > b.right || r.bottom < b.top || r.top > b.bottom;
      };
      const graph = p.querySelector('.graph');
      for (const e of graph.querySelectorAll('.pair.current, .vertex.end, .vertex.at'))
        if (outside(e, graph)) out.push(e.dataset.pair || 'vertex ' + e.dataset.v);
      for (const e of p.querySelectorAll('.drawing .path'))
        if (outside(e, p.querySelector('.drawing'))) out.push(e.textContent);
      for (const e of p.querySelectorAll('.lists .entry.now'))
        if (outside(e, p.querySelector('.lists'))) out.push(`list entry a[${e.dataset.u}][${e.dataset.i}]`);
      const source = p.querySelector('.source');
      for (const e of source.querySelectorAll('.current'))
        if (outside(e, source)) out.push('source line ' + e.dataset.line);
      return out; })()"""

    def test_readable_at_both_widths(self):
        """At 1280 and at 390 px, on the example, on forest-worst with n = 127 and
        1000 edges and on a chain of 127 vertices, at every edge's end: no source line
        cut at the box's edge, no number of the trace line split, no two texts of a
        drawing overprinting, and the graph's marks, the searches running and the list entry
        of the step in view."""
        b = self.browser
        graphs = [("the example", examples()["three-components.txt"])]
        graphs.append(("forest-worst", b.value("forestWorst(127, 1000)")))
        chain = "".join(f"{i + 1} {i}\n" for i in range(1, 127))
        graphs.append(("a chain of 127", f"127 126\n{chain}"))
        try:
            for width, mobile in ((1280, False), (390, True)):
                b.call(
                    "Emulation.setDeviceMetricsOverride",
                    width=width,
                    height=900,
                    deviceScaleFactor=1,
                    mobile=mobile,
                )
                for name, text in graphs:
                    self.run_page(text)
                    for program in PROGRAMS:
                        b.value(f"activate('{program}'); 0")
                        trace, _ = traced(program, text)
                        ends = [k for k, (w, _) in enumerate(trace) if w in ("edge", "append")]
                        # step 1 and the step before each last edge: the tables, 127 numbers long
                        for k in (
                            [0]
                            + ends[:3]
                            + [e - 1 for e in ends[-2:]]
                            + ends[-2:]
                            + [len(trace) - 1]
                        ):
                            b.value(f"panels['{program}'].go({k}); 0")
                            with self.subTest(f"{program} at {width} px on {name}, step {k + 1}"):
                                found = self.panel_value(program, self.UNREADABLE)
                                self.assertEqual(
                                    found, {"cut": [], "split": [], "overprint": [], "unseen": []}
                                )
                                hidden = self.panel_value(program, self.HIDDEN)
                                self.assertEqual(hidden, [], "out of their boxes' view")
        finally:
            b.call(
                "Emulation.setDeviceMetricsOverride",
                width=1000,
                height=b.height,
                deviceScaleFactor=1,
                mobile=False,
            )

    def test_past_the_budget_is_measured_and_refused(self):
        """A trace whose compact form passes the bytes the page keeps of one trace is
        measured as the program writes it, its lines the native trace's, and its panel
        refused: no marks, no live buttons, and the keys scroll nothing; 10^4 random
        edges are stepped by all three. No graph of the page's bounds passes its
        budget (test_forest_worst_at_the_bounds_is_stepped), so the refusal is seen at
        a lowered one, through the same path. At the budget's very edge: a trace of
        exactly the budget's bytes is kept whole, one byte less keeps nothing of it."""
        text = examples()["three-components.txt"]
        for program in PROGRAMS:
            lines = native(TRACED[program], text)["stderr"].count("\n")
            length = len(traced(program, text)[0])
            run = f"(limit) => runIn({json.dumps(program)}, {json.dumps(text)}, limit)"
            kept = self.browser.value(f"({run})(Infinity).then((r) => r.kept)")
            for limit, over in ((kept, False), (kept - 1, True)):
                with self.subTest(f"{program} at a budget of {limit} bytes, its trace {kept}"):
                    got = self.browser.value(
                        f"({run})({limit}).then((r) =>"
                        " ({over: r.over, lines: r.errLines, steps: r.trace.length}))"
                    )
                    self.assertEqual(
                        got, {"over": over, "lines": lines, "steps": 0 if over else length}
                    )
        # forest-worst: the trace of each method whose cost its shape fixes past the
        # budget, the others' within it
        text = self.browser.value("forestWorst(127, 2000)")
        shaped = shaped_by(FOREST_WORST, 127, 2000)
        self.assertTrue(shaped, "no method's cost is shaped by forest-worst")
        runs = self.run_page(text, limit=10**6)
        counted = {p.variant_of: p.path for p in BUILD.of_kind("counted")}
        live = "[...p.querySelectorAll('.controls button, .controls input, .slider')].filter(c => !c.disabled).length"
        status = self.browser.value("document.querySelector('#status').textContent")
        for p in PROGRAMS:
            if p not in shaped:
                self.assertEqual(runs[p]["stdout"], "0\n", p)
                self.assertNotIn("refused", runs[p], p)
        for p in shaped:
            got = runs[p]
            self.assertIn("refused", got, p)
            want = native(TRACED[p], text)["stderr"]
            native_steps = want.count("\n")
            self.assertEqual(got["steps"], native_steps, f"{p}: the measured length of the trace")
            self.assertIn(
                f"{native_steps:,} steps ({len(want.encode()) / 1e6:.1f} MB of text)",
                got["refused"],
            )
            self.assertIn("past the 1.0 MB the page keeps of one trace", got["refused"])
            # the unit steps of the whole trace, as the counted copy counts them
            totals = steps.counted(p, steps.parse(native(counted[p], text)["stderr"])[0])
            said = " · ".join(f"{w} {totals[w]:,}" for w in steps.COUNTED[p])
            self.assertIn(f"its unit steps: {said}", got["refused"])
            self.assertIn(f"{p} ran and printed 0", status)
            self.assertEqual(
                self.panel_value(p, "p.querySelectorAll('.source .current').length"), 0
            )
            self.assertEqual(self.panel_value(p, "p.querySelector('.source').dataset.line"), "")
            self.assertEqual(
                self.panel_value(p, "p.querySelectorAll('.graph *, .drawing *').length"), 0
            )
            self.assertEqual(
                self.panel_value(p, live), 0, f"{p}: a refused panel's controls are live"
            )
            self.browser.value("window.scrollTo(0, 0)")
            self.browser.click(f"article[data-program={p}] h2")  # which scrolls it into view
            before = self.browser.value("window.scrollY")
            for _ in range(3):
                self.browser.key("ArrowRight")
                self.browser.key(" ")
            self.assertEqual(
                self.browser.value("window.scrollY"), before, f"{p}: the keys scrolled the page"
            )
        # 10^4 random edges from the page's generator at its own seed, 1: each trace
        # fits (comp_forest's 527,309 steps among them), and is stepped
        text = self.browser.value("randomGraph(127, 10000, 1)")
        runs = self.run_page(text)
        for program in PROGRAMS:
            with self.subTest(f"{program} on 10^4 random edges"):
                want = native(TRACED[program], text)
                self.assertNotIn("refused", runs[program])
                self.assertEqual(runs[program]["stdout"], want["stdout"])
                self.assertEqual(runs[program]["steps"], want["stderr"].count("\n"))
                every = "p.querySelectorAll('.controls button, .controls input, .slider').length"
                self.assertEqual(self.panel_value(program, live), self.panel_value(program, every))

    def test_forest_worst_at_the_bounds_is_stepped(self):
        """10^5 forest-worst edges over 127 vertices, the longest trace of the page's
        bounds (comp_forest's 25,668,503 steps, 484 MB of text), stepped by all three:
        the first steps by the keyboard, a jump to a late edge and the steps after it,
        the end and the last steps back from it, each showing the native traced
        copy's step there: where the run is and its length, the trace line, the source
        line marked and the unit steps so far (after a long trace's tail, its totals
        are the counted copy's less the tail's). The graph is pasted a pair a line, as
        a graph is written by hand, and the box holds it ten pairs a line, its words
        the same. And the page's heap after a collection, the three traces kept and
        the graph in its box, within its budget of 256 MB."""
        counted = {p.variant_of: p.path for p in BUILD.of_kind("counted")}
        n, m = 127, 100000
        chain = "".join(f"{v + 1} {v}\n" for v in range(1, n))
        text = f"{n} {m}\n" + chain + "1 1\n" * (m - (n - 1))
        # some 25 s of comp_forest's run on a quiet machine, minutes on a busy one
        runs = self.run_page(text, working=True, pasted=True)
        box = self.browser.value("document.querySelector('#graph').value")
        self.assertEqual(box.split(), text.split(), "the box's words are the pasted graph's")
        self.assertEqual(box.count("\n"), 1 + m // 10, "the box holds ten pairs a line")
        self.assertIn(
            f"The graph's {m + 1:,} lines were put ten pairs a line",
            self.browser.value("document.querySelector('#boxed').textContent"),
        )
        keep = 600000
        for program in PROGRAMS:
            count, head, tail = streamed(program, text, keep)
            self.assertEqual(runs[program]["steps"], count, program)
            final = steps.counted(program, steps.parse(native(counted[program], text)["stderr"])[0])
            off = count - len(tail)  # the tail's first step

            def step(k):
                return head[k] if k < len(head) else tail[k - off]

            def units(upto):
                if upto <= len(head):
                    got = steps.totals(program, [(w, a) for w, a, _ in head[:upto]])
                else:
                    since = steps.totals(program, [(w, a) for w, a, _ in tail[upto - off :]])
                    got = {word: final[word] - since[word] for word in final}
                return "unit steps so far: " + " · ".join(
                    f"{word} {got[word]}" for word in steps.COUNTED[program]
                )

            def want(k):
                if k == count:
                    word, _, line = step(count - 1)
                    return {
                        "count": f"end, after {count} steps:",
                        "line": "answer",
                        "units": units(count),
                        "source": str(line),
                    }
                word, args, line = step(k)
                return {
                    "count": f"step {k + 1} of {count}:",
                    "line": "@" + " ".join([word] + [str(a) for a in args]),
                    "units": units(k + 1),
                    "source": str(line),
                }

            def shown():
                got = self.shown(program)
                return {key: got[key] for key in ("count", "line", "units", "source")}

            # the first step of the late edge, as the edge keys take it
            first = next(
                k
                for k in range(off, count)
                if (step(k)[0] == "edge" and step(k)[1][0] == m - 400)
                or (
                    step(k)[0] == "append"
                    and step(k)[1][0] == m - 400
                    and step(k - 1)[1][0] != m - 400
                )
            )
            self.browser.click(f"article[data-program={program}] h2")
            with self.subTest(f"{program} on forest-worst {n} {m}"):
                self.browser.key("Home")
                for k in range(6):
                    self.assertEqual(shown(), want(k), f"{program}, step {k + 1}")
                    self.browser.key("ArrowRight")
                self.browser.value(
                    f"document.querySelector('article[data-program={program}] .edge-number').value = {m - 400}; 0"
                )
                self.browser.click(f"article[data-program={program}] .jump")
                for k in range(first, first + 4):
                    self.assertEqual(shown(), want(k), f"{program}, edge {m - 400}, step {k + 1}")
                    self.browser.key("ArrowRight")
                self.browser.key("End")
                for k in range(count, count - 6, -1):
                    self.assertEqual(shown(), want(k), f"{program}, step {k + 1} of {count}")
                    self.browser.key("ArrowLeft")
        b = self.browser
        b.call("HeapProfiler.collectGarbage")
        heap = b.call("Runtime.getHeapUsage")
        # JavaScript's heap, the traces' buffers and Blink's own (the drawings, and the
        # text box holding the graph)
        used = heap["usedSize"] + heap.get("backingStorageSize", 0) + heap["embedderHeapUsedSize"]
        print(f"the page's heap on forest-worst {n} {m}, after a collection: {heap}")
        self.assertLessEqual(used, 256e6, f"the page's heap: {heap}")

    def test_bad_input_marks_the_check_that_refused(self):
        """At the end of a run the programs refuse, the line marked is the check that
        failed, as the trace's last step says, and the caption gives the message and
        what it means: the manual page's explanation with the message's own numbers,
        written out here by hand. The graph marks the edge refused where the programs
        read its pair, the endpoints of it that are vertices, and nothing of the edge
        before it; a pair with a number that does not fit in an int is not read."""
        for text, means, ends in (
            (
                "3 1  1 4\n",
                "An endpoint of the 1st pair is outside 1 to 3; where both are, the first is named.",
                [1],
            ),
            (
                "4 3  1 2  2 3  3 -7\n",
                "An endpoint of the 3rd pair is outside 1 to 4; where both are, the first is named.",
                [3],
            ),
            ("200 0\n", "or is outside 0 to 127.", None),
            (
                "3 2\n1 2\n",
                "The input ends before the 2nd pair is complete, or one of its tokens is not a "
                "number.",
                None,
            ),
            (
                "30 12" + " 1 2" * 10 + " 2 99999999999 1 1\n",
                "A token of the 11th pair is a number that does not fit in an int.",
                None,
            ),
        ):
            self.run_page(text)
            for program in PROGRAMS:
                trace, lines = traced(program, text)
                with self.subTest(f"{program} on {text!r}"):
                    self.assertEqual(trace[-1][0], "refused")
                    self.browser.click(f"article[data-program={program}] .last")
                    self.assertEqual(
                        self.panel_value(program, "p.querySelector('.source').dataset.line"),
                        str(lines[-1]),
                    )
                    marked = self.panel_value(
                        program, "p.querySelector('.source .current').textContent"
                    )
                    self.assertRegex(marked, r"^\s*if \(", "the line marked is not a check")
                    count = self.panel_value(program, "p.querySelector('.count').textContent")
                    steps_said = "1 step" if len(trace) == 1 else f"{len(trace)} steps"
                    self.assertEqual(count, f"end, after {steps_said}:")
                    # every vertex drawn is drawn in its state: a colour, not undefined
                    fills = self.panel_value(
                        program,
                        "[...p.querySelectorAll('.graph .vertex')].map(c => c.getAttribute('fill'))",
                    )
                    self.assertFalse(
                        [f for f in fills if not f or f == "undefined"], f"fills: {fills}"
                    )
                    self.browser.key("ArrowLeft")
                    caption = self.panel_value(program, "p.querySelector('.caption').textContent")
                    message = native(TRACED[program], text)["stderr"].splitlines()[-1]
                    self.assertIn(f'"{message}"', caption)
                    self.assertIn(f"stops here: {means}" if means[0].isupper() else means, caption)
                    self.assertNotRegex(caption, r"\b(K|Kth|n|V)\b|[{}]", "a placeholder left")
                    graph = self.graph_state(program)
                    self.assertEqual(graph["current"], [], "a pair marked as read now")
                    self.assertEqual(graph["ends"], ends or [], "the endpoints ringed")
                    stale = (
                        "p.querySelectorAll('.drawing .rewritten, .drawing .new, .drawing .now')"
                    )
                    self.assertEqual(
                        self.panel_value(program, stale + ".length"), 0, "marks of the edge before"
                    )

    def test_enter_jumps_and_past_the_last_edge_says_so(self):
        text = examples()["three-components.txt"]
        self.run_page(text)
        for program in PROGRAMS:
            box = f"article[data-program={program}] .edge-number"
            with self.subTest(program):
                for asked, shown in (("3", 3), ("99", 7)):
                    self.browser.value(
                        f"document.querySelector('{box}').value = '{asked}';"
                        f" document.querySelector('{box}').focus()"
                    )
                    self.browser.key("Enter")
                    line = self.state(program)["line"]
                    word = edge_word(traced(program, text)[0])
                    self.assertTrue(line.startswith(f"{word} {shown} "), line)
                    said = self.panel_value(program, "p.querySelector('.jumped').textContent")
                    if asked == "99":
                        self.assertIn("no edge 99", said)
                        self.assertIn("1 to 7", said)
                    else:
                        self.assertEqual(said, "")

    def test_an_edited_graph_marks_the_run_stale(self):
        text = examples()["two-components.txt"]
        self.run_page(text)
        stale = "[...document.querySelectorAll('article.method.stale')].length"
        self.assertEqual(self.browser.value(stale), 0)
        self.browser.value(
            "const g = document.querySelector('#graph'); g.value += '1 3\\n';"
            " g.dispatchEvent(new Event('input')); 0"
        )
        self.assertEqual(self.browser.value(stale), len(PROGRAMS))
        self.assertIn("edited", self.browser.value("document.querySelector('#status').textContent"))
        self.run_page(text)
        self.assertEqual(self.browser.value(stale), 0)

    def test_the_address_carries_the_graph_and_the_step(self):
        """The address follows what is shown: a link opens the graph run, on the method
        last clicked, at the step it showed; an older link's edge opens that edge; a
        graph too long for an address leaves no other graph's link in its place."""
        b = self.browser
        text = "6 5\n1 2\n3 4\n2 3\n5 6\n1 4\n"

        def opened(address, panel):
            # a page of its own first, so that the link is a load, not a change of hash
            b.go("about:blank")
            b.go(address)
            b.wait("window.pageReady === true")
            got = steps.read(b.value("document.querySelector('#graph').value"))
            self.assertEqual(got, steps.read(text))
            return int(b.value(f"document.querySelector('{panel}').dataset.step"))

        for program in PROGRAMS:
            # no subTest: a link that never opens fails once, not each program's wait
            trace, _ = traced(program, text)
            word = edge_word(trace)[1:]
            first = next(k for k, (w, a) in enumerate(trace) if w == word and a[0] == 4)
            self.run_page(text)
            panel = f"article[data-program={program}]"
            b.value(f"document.querySelector('{panel} .edge-number').value = '4'")
            b.click(f"{panel} .jump")
            for _ in range(2):
                b.key("ArrowRight")
            at = int(b.value(f"document.querySelector('{panel}').dataset.step"))
            self.assertEqual(at - 2, first, f"{program}: two steps past edge 4's first")
            b.wait(f"location.hash.endsWith('&program={program}&step={at + 1}')")
            # the graph box edited after the run: the link still carries the graph run
            b.value("document.querySelector('#graph').value = '1 0'; 0")
            b.key("ArrowLeft")
            b.wait(f"location.hash.endsWith('&step={at}')")
            link = b.value("location.href")
            self.assertEqual(opened(link, panel), at - 1, f"{program}: the link's step")
            self.assertEqual(
                b.value(f"document.querySelector('{panel}').classList.contains('active')"),
                True,
                f"{program}: the link's method",
            )
            want = "@" + " ".join([trace[at - 1][0]] + [str(x) for x in trace[at - 1][1]])
            self.assertEqual(
                b.value(f"document.querySelector('{panel} .line').textContent"), want, program
            )
            older = link.split("&program=")[0] + f"&program={program}&edge=4"
            self.assertEqual(opened(older, panel), first, f"{program}: an older link's edge")
        # 2,000 edges of 127 vertices: longer than any address the page writes
        edges = "".join(f"{1 + k % 127} {1 + (k * 7) % 127}\n" for k in range(2000))
        self.run_page(f"127 2000\n{edges}")
        b.wait("document.querySelector('#too-long').textContent !== ''")
        self.assertIn("too long", b.value("document.querySelector('#too-long').textContent"))
        self.assertEqual(b.value("location.hash"), "")
        self.run_page(text)
        b.wait("location.hash.startsWith('#graph=6+5+1+2')")
        self.assertEqual(b.value("document.querySelector('#too-long').textContent"), "")

    def test_the_words_say_who_called_and_what_a_loop_does(self):
        """On a path and a loop, the captions each method's screen.py writes out by
        hand (SAID), in their order: a search that main started returns to main, one
        that a search started to that search, a search is named by its number and its
        vertex, main passes over a marked vertex, a loop is a loop, and the count at
        the end says each slot or vertex it looks at and cnt so far; and the words its
        legend must hold (LEGEND)."""
        said = {}  # {text: {program: the captions, in order}}
        for program in PROGRAMS:
            for text, sentences in getattr(screen.method(program), "SAID", {}).items():
                said.setdefault(text, {})[program] = sentences
        self.assertTrue(said, "no method's screen.py writes out a caption by hand")
        for text, want in said.items():
            self.run_page(text)
            for program, sentences in want.items():
                with self.subTest(f"{program} on {text!r}"):
                    captions = self.browser.value(
                        f"""(() => {{ const panel = panels[{json.dumps(program)}]; const out = [];
                        for (let k = 0; k < panel.end(); k++) {{
                          panel.go(k); out.push(panel.root.querySelector('.caption').textContent); }}
                        return out; }})()"""
                    )
                    shown = [c for c in captions if c in sentences]
                    self.assertEqual(shown, sentences, captions)
        for program in PROGRAMS:
            legend = self.panel_value(program, "p.querySelector('.legend').textContent")
            for words in getattr(screen.method(program), "LEGEND", ()):
                self.assertIn(words, legend, program)

    def test_each_method_explained_in_its_own_words(self):
        """Above each panel its method's idea, and each counted word with what it
        counts, as the method's rules.py says them; the answer explained."""
        self.run_page(examples()["three-components.txt"])
        for program in PROGRAMS:
            rules = methods.rules(program)
            with self.subTest(program):
                self.assertEqual(
                    self.panel_value(program, "p.querySelector('.idea').textContent"), rules.IDEA
                )
                shown = self.panel_value(
                    program,
                    "[...p.querySelectorAll('.means dt, .means dd')].map(e => e.textContent)",
                )
                want = [x for word in rules.COUNTED for x in (word, rules.MEANS[word])]
                self.assertEqual(shown, want)
        status = self.browser.value("document.querySelector('#status').textContent")
        self.assertIn("prints 2 (3 connected components, minus one", status)

    def test_opened_as_a_file_says_how_to_serve_it(self):
        try:
            self.browser.go("file://" + os.path.join(PAGE, "index.html"))
            self.browser.wait("document.querySelector('#status').textContent.length > 0")
            said = self.browser.value("document.querySelector('#status').textContent")
            # the folder it was opened from, wherever it was built or installed
            self.assertIn(f'python3 -m http.server --directory "{PAGE}" 8000', said)
        finally:
            self.browser.go(self.url)
            self.browser.wait("window.pageReady === true")

    PREDICTING = """(() => {
      const box = p.querySelector('.predict');
      return {step: +p.dataset.step, hidden: box.hidden, ask: box.querySelector('.ask').textContent,
        answers: [...box.querySelectorAll('.answers button')].map(b => b.dataset.answer),
        verdict: box.querySelector('.verdict').textContent,
        tally: box.querySelector('.tally').textContent}; })()"""

    def test_prediction_mode(self):
        """With the mode on, on the example and a seeded random graph, every decision of
        each method in the native trace is asked, before its step and no other, in its
        method's QUESTIONS; answered right at some and wrong at others, by button or
        by a click on a vertex, the run's step is shown, the verdict is right or wrong
        as the trace says, and the tally counts them; stepping back asks nothing, nor
        does an answered step again; with the mode off nothing asks."""
        b = self.browser
        rng = random.Random(23)
        n = 9
        edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(12)]
        graphs = [
            ("the example", examples()["three-components.txt"]),
            ("random", fixtures.graph(n, edges)),
        ]
        asked_words = {
            program: [
                re.compile(r"-?\d+".join(map(re.escape, re.split(r"\{\w+\}", template))))
                for template in methods.rules(program).QUESTIONS.values()
            ]
            for program in PROGRAMS
        }
        b.click("#predict")
        try:
            for name, text in graphs:
                self.run_page(text)
                for program in PROGRAMS:
                    trace, _ = traced(program, text)
                    want = screen.method(program).decisions(trace)
                    where = f"{program} on {name}"
                    panel = f"article[data-program={program}]"
                    shown = lambda: self.panel_value(program, self.PREDICTING)  # noqa: E731
                    b.click(f"{panel} .first")
                    right = asked = 0
                    self.assertEqual(shown()["tally"], "right 0 of 0", where)
                    at = 0
                    while at < len(trace):
                        b.key("ArrowRight")
                        got = shown()
                        self.assertFalse(got["hidden"], where)
                        if at + 1 not in want:
                            self.assertEqual(got["step"], at + 1, f"{where}: stopped at {at}")
                            self.assertEqual(got["ask"], "", f"{where}, step {at + 2}: asked")
                            # the verdict is the answered step's, gone once it is left
                            self.assertEqual(got["verdict"], "", f"{where}, step {at + 2}")
                            at += 1
                            continue
                        step = f"{where}, before step {at + 2} ({trace[at + 1]})"
                        self.assertEqual(got["step"], at, f"{step}: not asked")
                        self.assertTrue(
                            any(p.fullmatch(got["ask"]) for p in asked_words[program]),
                            f"{step}: {got['ask']!r} is none of {program}'s QUESTIONS",
                        )
                        # the arrow forward waits for the answer
                        b.key("ArrowRight")
                        self.assertEqual(shown()["step"], at, f"{step}: went on unanswered")
                        answer = want[at + 1]
                        good = rng.random() < 0.6
                        by_vertex = answer.isdigit() and rng.random() < 0.5
                        if good and by_vertex:
                            # on the graph, or on the method's drawing where it draws one
                            drawn = f'{panel} .drawing circle[data-v="{answer}"]'
                            on = b.value(f"!!document.querySelector('{drawn}')")
                            b.click(
                                drawn
                                if on and rng.random() < 0.5
                                else drawn.replace(".drawing", ".graph")
                            )
                        elif good:
                            self.assertIn(answer, got["answers"], step)
                            b.click(f'{panel} .answers button[data-answer="{answer}"]')
                        else:
                            other = [a for a in got["answers"] if a != answer]
                            if other:
                                b.click(f'{panel} .answers button[data-answer="{other[0]}"]')
                            else:
                                vertex = 1 if answer != "1" else 2
                                b.click(f'{panel} .graph circle[data-v="{vertex}"]')
                        asked += 1
                        right += good
                        got = shown()
                        self.assertEqual(got["step"], at + 1, f"{step}: the run's step not shown")
                        self.assertEqual(
                            got["verdict"].split()[0].rstrip(":"),
                            "right" if good else "wrong",
                            f"{step}: {got}",
                        )
                        said = re.sub(r"^(right|wrong \(you said [^)]*\)): ", "", got["verdict"])
                        self.assertTrue(
                            any(p.fullmatch(said) for p in asked_words[program]),
                            f"{step}: the verdict's {said!r} is none of {program}'s QUESTIONS",
                        )
                        self.assertEqual(got["tally"], f"right {right} of {asked}", step)
                        at += 1
                        if rng.random() < 0.3:
                            # back asks nothing, and forward over the answered step again
                            b.key("ArrowLeft")
                            got = shown()
                            self.assertEqual(
                                (got["step"], got["ask"], got["verdict"]), (at - 1, "", ""), step
                            )
                            b.key("ArrowRight")
                            got = shown()
                            self.assertEqual((got["step"], got["ask"]), (at, ""), step)
                    self.assertEqual(shown()["step"], len(trace), where)
                    self.assertEqual(asked, len(want), where)
                    self.assertEqual(shown()["tally"], f"right {right} of {asked}", where)
                    self.assertGreater(asked, right, where)
                    self.assertGreater(right, 0, where)
            # playing, however fast, stops before each decision too, in order
            text = graphs[0][1]
            self.run_page(text)
            for program in PROGRAMS:
                want = screen.method(program).decisions(traced(program, text)[0])
                panel = f"article[data-program={program}]"
                b.click(f"{panel} .first")
                b.value(f"document.querySelector('{panel} .speed').value = '512'; 0")
                ask = f"document.querySelector('{panel} .predict .ask').textContent"
                end = len(traced(program, text)[0])
                stops = []
                while True:
                    b.click(f"{panel} .play")
                    b.wait(
                        f"{ask} !== '' || +document.querySelector('{panel}').dataset.step === {end}"
                    )
                    got = self.panel_value(program, self.PREDICTING)
                    if not got["ask"]:
                        break
                    stops.append(got["step"] + 1)
                    answer = want[got["step"] + 1]
                    if answer in got["answers"]:
                        b.click(f'{panel} .answers button[data-answer="{answer}"]')
                    else:
                        b.click(f'{panel} .graph circle[data-v="{answer}"]')
                self.assertEqual(stops, sorted(want), f"{program}: played, the decisions asked")
        finally:
            b.click("#predict")
        # the mode off: every step forward is taken, and nothing asks or is shown
        self.run_page(graphs[0][1])
        for program in PROGRAMS:
            trace, _ = traced(program, graphs[0][1])
            b.click(f"article[data-program={program}] .first")
            for k in range(1, len(trace) + 1):
                b.key("ArrowRight")
                got = self.panel_value(program, self.PREDICTING)
                self.assertEqual((got["step"], got["hidden"]), (k, True), f"{program}, step {k}")

    def test_a_link_carries_the_prediction_mode(self):
        """Links built here, from the native trace and each method's decisions
        (screen.py), not from the page: with &predict=1 at a decision's step, the page
        opens with the mode on at the step before it, its question open and answered
        right by the trace's answer, the tally the learner's own, from none; with the
        flag at a step before no decision, the mode on and nothing asked; without the
        flag, at a decision, the mode off. Stepping with the mode on keeps the flag in
        the address, and the mode turned off drops it."""
        b = self.browser
        rng = random.Random(31)
        n = 9
        edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(12)]
        text = fixtures.graph(n, edges)
        # the graph as an address carries it: its blanks one space
        graph = " ".join(text.split())

        def link(program, step, predict):
            parts = {"graph": graph, "program": program, "step": step}
            if predict:
                parts["predict"] = 1
            return self.url + "#" + urllib.parse.urlencode(parts)

        def address():
            # the address as the page left it, once it has followed the step shown
            return dict(
                urllib.parse.parse_qsl(urllib.parse.urlsplit(b.value("location.href")).fragment)
            )

        def follows(until, want):
            # the address once the page has written it (a moment after the change)
            b.wait(
                f"(() => {{ const a = new URLSearchParams(location.hash.slice(1)); return {until}; }})()"
            )
            self.assertEqual(address(), {k: str(v) for k, v in want.items()})

        try:
            for program in PROGRAMS:
                trace, _ = traced(program, text)
                want = screen.method(program).decisions(trace)
                # step K of a link is the K-th as the panel counts, position K - 1: the
                # question open there is the one before position K
                decision = rng.choice(sorted(k for k in want if k >= 1))
                between = rng.choice([k for k in range(1, len(trace)) if k not in want])
                for step, predict in ((decision, True), (between, True), (decision, False)):
                    where = f"{program}, a link to step {step}" + (" predicting" if predict else "")
                    with self.subTest(where):
                        b.go("about:blank")
                        b.go(link(program, step, predict))
                        b.wait("window.pageReady === true")
                        got = self.panel_value(program, self.PREDICTING)
                        self.assertEqual(
                            b.value("document.querySelector('#predict').checked"), predict, where
                        )
                        self.assertEqual(got["step"], step - 1, where)
                        self.assertEqual(got["hidden"], not predict, where)
                        self.assertEqual(got["verdict"], "", where)
                        self.assertEqual(got["tally"], "right 0 of 0", where)
                        asking = predict and step in want
                        self.assertEqual(got["ask"] != "", asking, f"{where}: {got}")
                        if asking:
                            answer = want[step]
                            panel = f"article[data-program={program}]"
                            if answer in got["answers"]:
                                b.click(f'{panel} .answers button[data-answer="{answer}"]')
                            else:
                                b.click(f'{panel} .graph circle[data-v="{answer}"]')
                            got = self.panel_value(program, self.PREDICTING)
                            self.assertEqual(
                                (got["step"], got["verdict"].split(":")[0], got["tally"]),
                                (step, "right", "right 1 of 1"),
                                where,
                            )
                        elif predict:
                            # the mode on, a step forward: the address follows it, the
                            # flag still in it; the mode off drops the flag
                            b.key("ArrowRight")
                            self.assertEqual(
                                self.panel_value(program, self.PREDICTING)["step"], step, where
                            )
                            carried = {"graph": graph, "program": program, "step": step + 1}
                            follows(f"a.get('step') === '{step + 1}'", dict(carried, predict=1))
                            b.click("#predict")
                            follows("!a.has('predict')", carried)
        finally:
            # the mode off for the tests after, as a page opened without a link has it
            b.go("about:blank")
            b.go(self.url)
            b.wait("window.pageReady === true")

    def test_a_change_of_speed_while_playing(self):
        """Played in the browser's virtual time, which runs only as far as the test lets
        it, whatever the machine's load: a second at each speed the page offers, in a
        seeded order, the speed changed while playing; each second advances the steps
        the page's rule gives for its speed, worked out here from the speed's value:
        max(1, round(rate / 32)) steps a tick, a tick every 1000 * that / rate ms."""
        # a second and 10 ms: no tick falls on the budget's edge, whether the browser
        # keeps a delay's fraction of a millisecond (62.5 ms) or drops it (62)
        second = 1010
        rng = random.Random(37)
        n = 40
        edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(400)]
        text = fixtures.graph(n, edges)
        select = "document.querySelector('article .speed')"
        # a browser of its own: its clock, once paused, runs only as the test lets it
        with self.cdp.Browser(ARGS.chromium, width=1000) as b:
            b.go(self.url)
            b.wait("window.pageReady === true")
            speeds = [int(v) for v in b.value(f"[...{select}.options].map((o) => o.value)")]
            first = int(b.value(f"{select}.value"))
            rng.shuffle(speeds)
            # the first unlike the speed the page starts at: a rate read once, as the
            # page loads, plays at that one
            speeds.sort(key=lambda rate: rate == first)

            def played(rate):
                per_tick = max(1, int(fractions.Fraction(rate, 32) + fractions.Fraction(1, 2)))
                return (second * rate // (1000 * per_tick)) * per_tick

            b.value(f"document.querySelector('#graph').value = {json.dumps(text)}; 0")
            b.value("window.pageReady = false")
            b.click("#run")
            b.wait("window.pageReady === true")
            b.pause_time()
            for program in PROGRAMS:
                panel = f"article[data-program={program}]"
                at = f"+document.querySelector('{panel}').dataset.step"
                speed = f"document.querySelector('{panel} .speed')"
                self.assertGreater(
                    len(traced(program, text)[0]), sum(map(played, speeds)), "a trace too short"
                )
                # a speed chosen, as the select tells the page of a choice
                choose = lambda rate: b.value(  # noqa: E731
                    f"{speed}.value = '{rate}';"
                    f" {speed}.dispatchEvent(new Event('change', {{bubbles: true}})); 0"
                )
                b.click(f"{panel} .first")
                choose(speeds[0])
                b.click(f"{panel} .play")
                got = []
                for k, rate in enumerate(speeds):
                    if k:
                        choose(rate)
                    before = b.value(at)
                    b.advance(second)
                    got.append(b.value(at) - before)
                b.click(f"{panel} .play")
                self.assertEqual(
                    dict(zip(speeds, got)),
                    {rate: played(rate) for rate in speeds},
                    f"{program}: the steps of a second at each speed, played in this order: {speeds}",
                )


@unittest.skipUnless(ARGS.chromium, "no chromium")
class Screen(Page):
    def test_every_fact_shown_is_the_runs(self):
        """At every step of the examples, of forest-worst, of seeded random graphs of
        several sizes and of bad inputs, each panel shows what web/screen.py works out
        from the native traced copy's run and the input alone: every text of the panel that changes
        with the step, every element of its drawing with its classes, numbers and
        paint, in order, the graph's lines and vertices with their marks and fills, and
        the line of the source marked."""
        rng = random.Random(44)
        graphs = [(f"examples/{k}", v) for k, v in sorted(examples().items())]
        # forest-worst: a chain hung root below root, each walk then the chain's length
        chain = [(i + 1, i) for i in range(1, 12)] + [(1, 1)] * 9
        graphs.append(("forest-worst 12 20", fixtures.graph(12, chain)))
        for n, m in ((5, 7), (12, 16), (24, 30), (30, 12), (60, 25)):
            edges = [(rng.randint(1, n), rng.randint(1, n)) for _ in range(m)]
            graphs.append((f"random {n} {m}", fixtures.graph(n, edges)))
        # comp_dfs's list of 1 longer than its window: 70 entries, left out before and
        # after as the appends and then the looks go through it
        star = [(1, 2 + j % 5) for j in range(50)] + [(1, 1)] * 10
        graphs.append(("a list past the window", fixtures.graph(6, star)))
        # more components of two or more vertices than colours, some grey and named
        pairs = [(2 * i + 1, 2 * i + 2) for i in range(10)]
        graphs.append(("ten pairs", fixtures.graph(21, pairs + [(1, 3), (21, 5)])))
        # no vertex; one with a loop; a pair three times; signs and leading zeros
        for t in ("0 0\n", "1 1\n1 1\n", "2 3\n1 2\n1 2\n2 1\n", "3 2\n+1 2\n2 03\n"):
            graphs.append((repr(t), t))
        graphs += [
            (f"bad {t!r}", t)
            for t in (
                "3 2\n1 2\n1 4\n",
                "4 3\n1 2\n2 3\n",
                "3 2\n1 2\n0 1\n",
                "200 0\n",
                "128 0\n",
                "3 x\n",
                "",
            )
        ]
        order = random.Random(47)
        for name, text in graphs:
            self.run_page(text)
            with self.subTest(f"the line over the panels on {name}"):
                self.assertEqual(
                    self.browser.value("document.querySelector('#status').textContent"),
                    screen.status([native(TRACED[p], text) for p in data()["order"]]),
                    text,
                )
            for program in PROGRAMS:
                want = self.screens(program, text)
                # in order, and again in a seeded order, each position reached from
                # another far from it, as the slider, the jumps and the keys back reach it
                jumbled = list(range(len(want)))
                order.shuffle(jumbled)
                with self.subTest(f"{program} on {name}"):
                    for how, positions in (
                        ("", list(range(len(want)))),
                        (", out of order", jumbled),
                    ):
                        got = self.shown(program, positions)
                        self.assertEqual(len(got), len(want))
                        for k, g in zip(positions, got):
                            self.check_shown(
                                g,
                                want[k],
                                f"{program} on {name}:\n{text}\nposition {k} of {len(want) - 1}{how}",
                            )


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + UNITTEST_ARGS, verbosity=2)
