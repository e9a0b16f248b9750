#!/usr/bin/env python3
"""Screenshots of the page and its timings in headless Chromium (web/cdp.py).

    python3 -m web.shoot --page build/web/page --out build/web/shots [--readme docs/web.png]
    python3 -m web.shoot --page build/web/page --measure 10
    python3 -m web.shoot --page build/web/page --steps 6 [--graph 'randomGraph(127, 10000, 1)']
    python3 -m web.shoot --page build/web/page --keys 3 [--before OLD_PAGE] [--worst]

Screenshots: each method at the middle step of its trace, on the example, on
forest-worst at 127 vertices and 1000 edges, on 1000 random edges over 127 vertices
(seed 1), on a chain of 127 vertices, on forest-worst at 10^5 edges and on a bad
input, and the example with the prediction mode on (each
panel stopped at a question past its middle, comp_dfs's answered), at 1280 px and at
a phone's 390 px, in --out; --readme
also writes the README's picture (the example, 1280 px). --measure
K: the time from navigating to the page until its first run of the example is done,
and each program's run time in the page's worker (from its WebAssembly module
compiled to its exit) on the example, on 10^3 and 10^4 random edges over 127
vertices and on forest-worst at 10^3 edges, and on each the time from the click on
Run to the three traces read and drawn, K times each: the median and the range.
--steps K: what a key costs, on the graph --graph makes (one of the page's
generators): in each of K fresh browsers, each panel goes to the middle of its
trace, then 20 single steps forward and 5 jumps (to a tenth, nine tenths, three,
seven and five tenths), each timed from the call to the layout done: the median and
the range of all.
--keys K: in K rounds, each in a fresh browser per page (with --before, the page
before, then this one, in every round), on the example, the generator's 10^4 random
edges over 127 vertices at the seeds 1 to 10, and with --worst forest-worst at 10^5
edges (this page only: the page before refuses it), the time from the click on Run
to every panel drawn, and each panel's keys from the middle of its trace, each timed
from the call to the layout done: →, ← (10 each), a jump to an edge (a tenth, half
and nine tenths of the edges), End, Home, PageDown and PageUp (3 each); then the
heap after a collection (Runtime.getHeapUsage). The median and range of each, the
machine's load, and with --before the ratio of this page's median to the one
before's within each round, its median and range.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

# Run as python3 web/shoot.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tools import methods
from web import cdp


CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
PROGRAMS = methods.PROGRAMS


def serve(page):
    port = cdp.free_port()
    server = subprocess.Popen(
        [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1"],
        cwd=page,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    return server, f"http://127.0.0.1:{port}/"


def load(b, url):
    deadline = time.monotonic() + cdp.WAIT_S
    while True:
        try:
            start = time.monotonic()
            b.go(url)
            b.wait("window.pageReady === true")
            return time.monotonic() - start
        except cdp.Failed:
            if time.monotonic() > deadline:
                raise


def run_page(b, text):
    """Puts text in the box as a paste does (its input event, so that the box holds it
    as it holds a pasted graph), runs the programs and returns window.pageRuns."""
    b.value(f"document.querySelector('#graph').value = {text!r}; window.pageReady = false")
    b.value("document.querySelector('#graph').dispatchEvent(new Event('input')); 0")
    b.click("#run")
    b.wait("window.pageReady === true")
    return b.value("window.pageRuns")


def middle(b, layout, program=None):
    """Every method (or the one shown) at the middle step of its trace."""
    for name in [program] if program else PROGRAMS:
        steps = b.value(f"+document.querySelector('article[data-program={name}]').dataset.steps")
        b.value(
            f"(() => {{ const p = document.querySelector('article[data-program={name}]');"
            f"const s = p.querySelector('.slider'); s.value = {steps // 2};"
            "s.dispatchEvent(new Event('input')); })()"
        )


def asking(b, program, answer=False):
    """The panel of program forward from its middle to its next question; with
    answer, the question answered by its first button."""
    middle(b, "side", program)
    b.value(
        f"(() => {{ const panel = panels[{program!r}];"
        "for (let j = 0; j < 500 && !panel.predict.open && panel.at < panel.end(); j++) panel.forward();"
        "})()"
    )
    if answer:
        b.click(f"article[data-program={program}] .answers button")


def shots(b, url, out, readme):
    graphs = (
        ("example", None),
        ("forest-worst", b.value("forestWorst(127, 1000)")),
        ("random1000", b.value("randomGraph(127, 1000, 1)")),
        ("chain127", "127 126\n" + "".join(f"{i} {i + 1}\n" for i in range(1, 127))),
        ("forest-worst-100000", b.value("forestWorst(127, 100000)")),
        ("bad", "3 1  1 4\n"),
    )
    for width, mobile in ((1280, False), (390, True)):
        with cdp.Browser(CHROMIUM, width=width, height=900, mobile=mobile) as w:
            load(w, url)
            for name, text in graphs:
                if text:
                    run_page(w, text)
                middle(w, "side")
                w.value("window.scrollTo(0, 0)")
                path = os.path.join(out, f"{name}-{width}.png")
                w.screenshot(path)
                print("wrote", path)
                if readme and width == 1280 and name == "example":
                    shutil.copy(path, readme)
                    print("wrote", readme)
                if width == 390:
                    w.click('input[name="layout"][value="one"]')
                    for k, program in enumerate(PROGRAMS, 1):
                        w.key(str(k))
                        middle(w, "one", program)
                        path = os.path.join(out, f"{name}-{width}-{program}.png")
                        w.screenshot(path)
                        print("wrote", path)
                    w.click('input[name="layout"][value="side"]')
            run_page(w, w.value("data.examples['three-components.txt']"))
            w.click("#predict")
            # every panel stopped at a question and the last one answered: a shot shows both
            for program in PROGRAMS:
                asking(w, program, answer=program == PROGRAMS[-1])
            w.value("window.scrollTo(0, 0)")
            path = os.path.join(out, f"predict-{width}.png")
            w.screenshot(path)
            print("wrote", path)
            if width == 390:
                w.click('input[name="layout"][value="one"]')
                for k, program in enumerate(PROGRAMS, 1):
                    w.key(str(k))
                    asking(w, program, answer=program == PROGRAMS[-1])
                    w.value("window.scrollTo(0, 0)")
                    path = os.path.join(out, f"predict-{width}-{program}.png")
                    w.screenshot(path)
                    print("wrote", path)
                w.click('input[name="layout"][value="side"]')
            w.click("#predict")


def measure(url, times):
    graphs = {
        "example": "data.examples['three-components.txt']",
        "random 10^3": "randomGraph(127, 1000, 1)",
        "random 10^4": "randomGraph(127, 10000, 1)",
        "forest-worst 10^3": "forestWorst(127, 1000)",
    }
    loads, runs = [], {g: {p: [] for p in PROGRAMS} for g in graphs}
    whole = {g: [] for g in graphs}
    with cdp.Browser(CHROMIUM, width=1000) as b:
        for _ in range(times):
            loads.append(load(b, url) * 1000)
            for graph, make in graphs.items():
                if make is None:
                    got = b.value("window.pageRuns")
                else:
                    text = b.value(make)
                    start = time.monotonic()
                    got = run_page(b, text)
                    whole[graph].append((time.monotonic() - start) * 1000)
                for p in PROGRAMS:
                    runs[graph][p].append(got[p]["ms"])
    line = (
        lambda xs: f"{statistics.median(xs):8.1f} ms  [{min(xs):.1f}, {max(xs):.1f}]"
    )  # noqa: E731
    print(f"page load to the example's runs done ({times} loads): {line(loads)}")
    for graph in graphs:
        for p in PROGRAMS:
            print(f"{graph:18} {p:13} {line(runs[graph][p])}")
        if whole[graph]:
            print(
                f"{graph:18} {'all':13} {line(whole[graph])}  from the click to every panel drawn"
            )


# Each panel's key costs on the graph run: {program: {"step": [ms], "jump": [ms]}};
# a panel refused, nothing.
STEPPING = """(() => {
  const out = {};
  for (const [program, panel] of Object.entries(panels)) {
    if (!panel.run) continue;
    activate(program);
    const n = panel.end();
    const step = [], jump = [];
    const time = (k, into) => {
      const t = performance.now();
      panel.go(k);
      document.body.offsetHeight;
      into.push(performance.now() - t);
    };
    time(Math.floor(n / 2), []);
    for (let j = 1; j <= 20; j++) time(Math.floor(n / 2) + j, step);
    for (const f of [0.1, 0.9, 0.3, 0.7, 0.5]) time(Math.floor(n * f), jump);
    out[program] = { step, jump };
  }
  return out;
})()"""


def stepping(url, times, graph):
    got = {p: {"step": [], "jump": []} for p in PROGRAMS}
    for _ in range(times):
        with cdp.Browser(CHROMIUM, width=1280, height=900) as b:
            load(b, url)
            run_page(b, b.value(graph))
            for program, kinds in b.value(STEPPING).items():
                for kind, ms in kinds.items():
                    got[program][kind] += ms
    print(f"{graph}, {times} browsers; load average {os.getloadavg()[0]:.1f} at the end")
    for program in PROGRAMS:
        for kind, ms in got[program].items():
            if ms:
                print(
                    f"{program:13} {kind:5} {statistics.median(ms):7.1f} ms  "
                    f"[{min(ms):.1f}, {max(ms):.1f}]  ({len(ms)} keys)"
                )
            else:
                print(f"{program:13} {kind:5} refused: not stepped")


# Each panel's keys from the middle of its trace: {program: {kind: [ms]}}; a panel
# refused, nothing.
KEYS = """(() => {
  const out = {};
  for (const [program, panel] of Object.entries(panels)) {
    if (!panel.run) continue;
    activate(program);
    const n = panel.end();
    const got = { step: [], back: [], jump: [], end: [], home: [], pagedown: [], pageup: [] };
    const time = (into, f) => {
      const t = performance.now();
      f();
      document.body.offsetHeight;
      into.push(performance.now() - t);
    };
    const edges = panel.edgeSteps.length;
    panel.go(Math.floor(n / 2));
    for (let j = 0; j < 10; j++) time(got.step, () => panel.forward());
    for (let j = 0; j < 10; j++) time(got.back, () => panel.go(panel.at - 1));
    for (const f of [0.1, 0.5, 0.9]) time(got.jump, () => panel.jump(Math.max(1, Math.floor(edges * f))));
    for (let j = 0; j < 3; j++) {
      time(got.end, () => panel.go(panel.end()));
      time(got.home, () => panel.go(0));
    }
    panel.go(Math.floor(n / 2));
    for (let j = 0; j < 3; j++) time(got.pagedown, () => panel.nextEdge(1));
    for (let j = 0; j < 3; j++) time(got.pageup, () => panel.nextEdge(-1));
    out[program] = got;
  }
  return out;
})()"""


def spread(xs):
    return f"{statistics.median(xs):.1f} [{min(xs):.1f}, {max(xs):.1f}]"


def keys(url, before, times, worst):
    """--keys: the click to the drawing and the keys, in interleaved rounds."""
    graphs = [("example", "data.examples['three-components.txt']")]
    graphs += [
        (f"random 10^4, seed {seed}", f"randomGraph(127, 10000, {seed})") for seed in range(1, 11)
    ]
    if worst:
        graphs.append(("forest-worst 10^5", "forestWorst(127, 100000)"))
    group = lambda name: name.split(",")[0]  # noqa: E731
    pages = [("before", before), ("after", url)] if before else [("after", url)]
    # [page][group][program or "click"][kind] -> [ms], and per round the medians
    got = {page: {} for page, _ in pages}
    rounds = []
    heaps = {}
    loads = []
    for r in range(times):
        medians = {}
        for page, address in pages:
            loads.append(os.getloadavg()[0])
            with cdp.Browser(CHROMIUM, width=1280, height=900) as b:
                load(b, address)
                this = {}
                for name, make in graphs:
                    if page == "before" and name == "forest-worst 10^5":
                        continue
                    text = b.value(make)
                    b.value(
                        f"document.querySelector('#graph').value = {text!r};"
                        " window.pageReady = false"
                    )
                    start = time.monotonic()
                    b.click("#run")
                    b.wait("window.pageReady === true", timeout=600)
                    click = (time.monotonic() - start) * 1000
                    g = got[page].setdefault(group(name), {})
                    g.setdefault("click", {}).setdefault("drawn", []).append(click)
                    this.setdefault((group(name), "click", "drawn"), []).append(click)
                    for program, kinds in b.value(KEYS).items():
                        for kind, ms in kinds.items():
                            g.setdefault(program, {}).setdefault(kind, []).extend(ms)
                            this.setdefault((group(name), program, kind), []).extend(ms)
                    b.call("HeapProfiler.collectGarbage")
                    heaps[(page, name)] = b.call("Runtime.getHeapUsage")
                medians[page] = {key: statistics.median(ms) for key, ms in this.items()}
        rounds.append(medians)
        print(f"round {r + 1} of {times} done, load average {os.getloadavg()[0]:.1f}", flush=True)
    print(f"{times} rounds; load average {min(loads):.1f} to {max(loads):.1f} at each page's start")
    for page, _ in pages:
        for g, programs in got[page].items():
            for program, kinds in programs.items():
                for kind, ms in kinds.items():
                    line = f"{page:6} {g:18} {program:13} {kind:8} {spread(ms)} ms ({len(ms)})"
                    if before and page == "after":
                        ratios = [
                            m["after"][(g, program, kind)] / m["before"][(g, program, kind)]
                            for m in rounds
                            if (g, program, kind) in m.get("before", {})
                        ]
                        if ratios:
                            line += f"  after / before {spread(ratios)}"
                    print(line)
    for (page, name), heap in heaps.items():
        print(
            f"{page:6} {name:22} heap after a collection: used {heap['usedSize'] / 1e6:.1f} MB,"
            f" array buffers {heap.get('backingStorageSize', 0) / 1e6:.1f} MB,"
            f" Blink's {heap.get('embedderHeapUsedSize', 0) / 1e6:.1f} MB"
        )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--out")
    parser.add_argument("--readme")
    parser.add_argument("--measure", type=int, default=0)
    parser.add_argument("--steps", type=int, default=0)
    parser.add_argument("--graph", default="randomGraph(127, 10000, 1)")
    parser.add_argument("--keys", type=int, default=0)
    parser.add_argument("--before", help="the page before, served too, for --keys")
    parser.add_argument("--worst", action="store_true", help="--keys on forest-worst at 10^5 too")
    args = parser.parse_args()
    server, url = serve(args.page)
    try:
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            with cdp.Browser(CHROMIUM) as b:
                load(b, url)
                shots(b, url, args.out, args.readme)
        if args.measure:
            measure(url, args.measure)
        if args.steps:
            stepping(url, args.steps, args.graph)
        if args.keys:
            old = serve(args.before) if args.before else None
            try:
                keys(url, old[1] if old else None, args.keys, args.worst)
            finally:
                if old:
                    old[0].terminate()
                    old[0].wait()
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
