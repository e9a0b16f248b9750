// The page's reader of the traced copies' steps: tools/steps.py's parse, read,
// check and totals, line for line, so that the page shows what the tests check.
// The test web.Reader holds the two to the same result on the same bytes, on every
// fixture of the Method tests and on the planted methods' traces; a change to the
// rules goes into both. Loaded by the worker (importScripts), the page (<script>)
// and node (require).
"use strict";

var Reader = (function () {
  const PROGRAMS = ["comp_relabel", "comp_forest", "comp_dfs"];
  const COUNTED = {
    comp_relabel: ["edges", "joins", "slots", "reads"],
    comp_forest: ["edges", "joins", "links", "looks"],
    comp_dfs: ["edges", "appends", "looks", "searches"],
  };

  // Python's str.splitlines() and str.split(): the line breaks and blanks it knows.
  const ONE_BLANK = /^\S+(?: \S+)*$/;
  const BREAKS = /\r\n|[\n\r\v\f\x1c\x1d\x1e\x85\u2028\u2029]/;

  // A value as Python's str() writes it in steps.py's messages.
  function py(x) {
    if (x === null || x === undefined) return "None";
    if (Array.isArray(x)) return "[" + x.map(py).join(", ") + "]";
    if (x instanceof Tuple) return "(" + x.items.map(py).join(", ") + (x.items.length === 1 ? ",)" : ")");
    if (typeof x === "string") return "'" + x + "'";
    return String(x);
  }
  function Tuple(items) {
    this.items = items;
  }
  function tuple(...items) {
    return new Tuple(items);
  }
  // Inside f-strings steps.py formats a number or word as itself, a list with repr.
  function f(x) {
    return typeof x === "string" ? x : py(x);
  }

  function parse(stderr) {
    const trace = [];
    const other = [];
    const lines = stderr.replace(/\r\n/g, "\n").split(BREAKS);
    if (lines.length && lines[lines.length - 1] === "") lines.pop();
    for (const line of lines) {
      if (line.charCodeAt(0) !== 64) {
        other.push(line);
        continue;
      }
      // The traced copies write words and numbers one blank apart: read so at once,
      // and any other line as Python splits it.
      const rest = line.slice(1);
      const words = ONE_BLANK.test(rest) ? rest.split(" ") : rest.trim().split(/\s+/).filter((w) => w !== "");
      if (!words.length) throw new Error("not enough values to unpack");
      const args = new Array(words.length - 1);
      for (let i = 1; i < words.length; i++) {
        const x = words[i];
        const v = Number(x);
        args[i - 1] = String(v) === x ? v : /^-*\d+$/.test(x) ? toInt(x) : x;
      }
      trace.push([words[0], args]);
    }
    return [trace, other];
  }
  function toInt(x) {
    if (!/^-?\d+$/.test(x)) throw new Error(`invalid literal for int(): '${x}'`);
    return Number(x);
  }

  function read(text) {
    const number = /\s*([+-]?\d+)/y;
    let at = 0;
    function take() {
      number.lastIndex = at;
      const match = number.exec(text);
      if (!match) throw new Error("no number");
      at = number.lastIndex;
      return Number(match[1]);
    }
    const n = take();
    const m = take();
    const numbers = [];
    for (let k = 0; k < 2 * Math.max(m, 0); k++) numbers.push(take());
    const edges = [];
    for (let k = 0; k + 1 < numbers.length; k += 2) edges.push([numbers[k], numbers[k + 1]]);
    return [n, edges];
  }

  class Broken extends Error {
    constructor(step, rule, detail) {
      super(`${step}: ${rule}: ${detail}`);
      this.step = step;
      this.rule = rule;
      this.detail = detail;
    }
  }

  class Steps {
    constructor(trace) {
      this.trace = trace;
      this.k = 0;
    }
    peek() {
      return this.k < this.trace.length ? this.trace[this.k][0] : null;
    }
    take(word, rule) {
      if (this.peek() !== word) {
        const got = this.peek() ? this.trace[this.k][1].map(String).join(" ") : "";
        throw new Broken(this.k + 1, rule, `expected @${word}, got @${this.peek() || "end"} ${got}`);
      }
      this.k += 1;
      return this.trace[this.k - 1][1];
    }
    line(k) {
      if (!(1 <= k && k <= this.trace.length)) return "end of trace";
      const [word, args] = this.trace[k - 1];
      return "@" + [word].concat(args.map(String)).join(" ");
    }
    end(rule) {
      if (this.peek() !== null) throw new Broken(this.k + 1, rule, "more steps after the last");
    }
  }

  const R = {
    ORDER: "the edges are taken one by one, in input order",
    START_LABELS: "every vertex starts with its own number as label",
    XY: "x and y are the labels of u and v before the edge",
    SCAN: "an edge whose labels differ scans all of 1..n, in order",
    REWRITE: "the scan rewrites exactly the slots labelled y, to x",
    NO_SCAN: "any other edge scans nothing and changes nothing",
    EXAMPLE_3: "(3, 4), (1, 2), (4, 1) ends with every label 3",
    START_ROOTS: "every vertex starts as a root",
    WALK: "a walk goes up from its endpoint one link at a time, as the links stand, to a root",
    NO_CHANGE: "no walk changes a link",
    LINK: "only the second root gets a parent, and it is the first root",
    SAME_ROOT: "an edge whose roots are the same changes nothing",
    CHAIN: "the chain (2, 1), (3, 2), (4, 3), then (1, 1), walks 3 links twice and changes nothing",
    LISTS: "the lists hold every edge twice, in input order, and a loop twice in its own list",
    SEARCHES: "the searches start in ascending order at unmarked vertices",
    IN_ORDER: "a search looks at its vertex's list entry by entry, from the first",
    ONCE: "every list entry is looked at exactly once over all searches",
    NEW: "an entry is new exactly when its vertex is unmarked, and a new vertex is searched at once, one level deeper",
    DEEP: "a path of 127 vertices is searched 127 levels deep",
  };

  const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
  const range = (a, b) => Array.from({ length: Math.max(b - a, 0) }, (_, i) => a + i);
  // Python's order of tuples of numbers.
  const order = (a, b) => {
    for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] - b[i];
    return a.length - b.length;
  };

  function checkRelabel(n, edges, steps, fixture) {
    let c = [0].concat(steps.take("labels", R.START_LABELS));
    if (!same(c.slice(1), range(1, n + 1))) throw new Broken(steps.k, R.START_LABELS, `labels ${f(c.slice(1))}`);
    const start = c.slice(1);
    const record = [];
    edges.forEach(([u, v], index) => {
      const e = index + 1;
      const got = steps.take("edge", R.ORDER);
      if (!same(got.slice(0, 3), [e, u, v])) throw new Broken(steps.k, R.ORDER, `edge ${e} of the input is (${u}, ${v})`);
      const [x, y] = got.slice(3);
      if (x !== c[u] || y !== c[v]) throw new Broken(steps.k, R.XY, `c[${u}] = ${c[u]}, c[${v}] = ${c[v]}`);
      const scanned = [];
      while (steps.peek() === "scan") {
        scanned.push(steps.take("scan", R.SCAN)[0]);
        if (x !== y && !same(scanned, range(1, scanned.length + 1)))
          throw new Broken(steps.k, R.SCAN, `slots scanned so far: ${f(scanned)}`);
        if (x === y) throw new Broken(steps.k, R.NO_SCAN, `x = y = ${x}, and slot ${scanned[scanned.length - 1]} scanned`);
      }
      if (x !== y && !same(scanned, range(1, n + 1))) throw new Broken(steps.k, R.SCAN, `slots scanned: ${f(scanned)}`);
      const after = [0].concat(steps.take("labels", R.ORDER));
      if (x !== y) {
        const want = c.map((label) => (label === y ? x : label));
        if (!same(after, want)) {
          const bad = range(1, n + 1).filter((i) => after[i] !== want[i]);
          throw new Broken(steps.k, R.REWRITE, `x = ${x}, y = ${y}: slot ${bad[0]} was ${c[bad[0]]}, is ${after[bad[0]]}`);
        }
      } else if (!same(after, c)) {
        throw new Broken(steps.k, R.NO_SCAN, `labels ${f(c.slice(1))} became ${f(after.slice(1))}`);
      }
      const rewritten = range(1, n + 1).filter((i) => after[i] !== c[i]);
      record.push([e, u, v, x, y, scanned.length, after.slice(1), rewritten]);
      c = after;
    });
    steps.end(R.ORDER);
    if (fixture === "relabel-order" && !same(c.slice(1), Array(n).fill(3)))
      throw new Broken(steps.k, R.EXAMPLE_3, `labels ${f(c.slice(1))}`);
    return [new Set(c.slice(1)).size, [start, record]];
  }

  function checkForest(n, edges, steps, fixture) {
    let p = [0].concat(steps.take("parents", R.START_ROOTS));
    if (!same(p.slice(1), Array(n).fill(0))) throw new Broken(steps.k, R.START_ROOTS, `parents ${f(p.slice(1))}`);
    const record = [];
    edges.forEach(([u, v], index) => {
      const e = index + 1;
      if (!same(steps.take("edge", R.ORDER), [e, u, v])) throw new Broken(steps.k, R.ORDER, `edge ${e} of the input is (${u}, ${v})`);
      const walks = { 1: [], 2: [] };
      const first = steps.k + 1;
      while (steps.peek() === "walk") {
        const [end, w, pw] = steps.take("walk", R.WALK);
        if (!(end === 1 || end === 2)) throw new Broken(steps.k, R.WALK, `a walk from endpoint ${f(end)}`);
        walks[end].push([steps.k, w, pw]);
      }
      const roots = steps.take("roots", R.WALK);
      const after = [0].concat(steps.take("parents", R.ORDER));
      for (let i = 1; i <= n; i++)
        if (p[i] !== 0 && after[i] !== p[i]) throw new Broken(steps.k, R.NO_CHANGE, `p[${i}] was ${p[i]}, is ${f(after[i])}`);
      for (const [end, start] of [[1, u], [2, v]]) {
        let w = start;
        let ends = null;
        for (const [k, at, pw] of walks[end]) {
          if (ends !== null || at !== w || pw !== p[w])
            throw new Broken(k, R.WALK, `the walk from ${start} is at ${w}, whose parent is ${f(p[w])}`);
          if (pw === 0) ends = w;
          w = pw;
        }
        if (ends === null) throw new Broken(first, R.WALK, `the walk from ${start} never reached a root`);
        if (roots[end - 1] !== ends) throw new Broken(steps.k - 1, R.WALK, `the walk from ${start} ended at ${ends}`);
      }
      const [ru, rv] = roots;
      const want = p.slice();
      if (ru !== rv) want[rv] = ru;
      if (!same(after, want)) {
        const i = range(1, n + 1).find((j) => after[j] !== want[j]);
        throw new Broken(steps.k, ru !== rv ? R.LINK : R.SAME_ROOT, `roots ${ru} and ${rv}: p[${i}] became ${f(after[i])}`);
      }
      if (fixture === "chain-then-loop" && e === 4) {
        const links = [1, 2].map((end) => walks[end].length - 1);
        if (!same(links, [3, 3]) || !same(after, p))
          throw new Broken(steps.k, R.CHAIN, `links walked ${f(links)}, parents ${f(after.slice(1))}`);
      }
      const links = range(1, n + 1).filter((i) => after[i] !== p[i]).map((i) => [i, after[i]]).sort(order);
      const path = (end) => walks[end].map(([, w]) => w);
      record.push([u, v, path(1), path(2), links, after]);
      p = after;
    });
    steps.end(R.ORDER);
    return [range(1, n + 1).filter((i) => p[i] === 0).length, record];
  }

  function checkDfs(n, edges, steps, fixture) {
    const a = range(0, n + 1).map(() => []);
    const lists = {};
    edges.forEach(([u, v], index) => {
      const e = index + 1;
      for (const [w, x] of [[u, v], [v, u]]) {
        if (!same(steps.take("append", R.LISTS), [e, w, a[w].length, x]))
          throw new Broken(steps.k, R.LISTS, `edge ${e} (${u}, ${v}) appends ${x} to a[${w}] next`);
        a[w].push(x);
        (lists[w] = lists[w] || []).push([x, e]);
      }
    });
    for (let w = 1; w <= n; w++) {
      const got = steps.take("list", R.LISTS);
      if (!same(got, [w].concat(a[w]))) throw new Broken(steps.k, R.LISTS, `a[${w}] should be ${f(a[w])}`);
    }
    const searching = steps.k;
    const marked = new Set();
    const stack = [];
    const looked = new Map();
    let last = 0;
    let expect = null;
    let searches = 0;
    let deepest = 0;
    const top = () => (stack.length ? stack[stack.length - 1][0] : null);
    const sortedMarked = () => [...marked].sort((x, y) => x - y);
    while (steps.peek() !== null) {
      const word = steps.peek();
      if (word === "search") {
        const [s] = steps.take("search", R.SEARCHES);
        const skipped = range(last + 1, s).filter((w) => !marked.has(w));
        if (stack.length || expect || s <= last || marked.has(s) || skipped.length || s > n)
          throw new Broken(steps.k, R.SEARCHES, `after the search from ${last}, marked ${f(sortedMarked())}`);
        last = s;
        expect = [s, 1];
        searches += 1;
      } else if (word === "mark") {
        const [u, d] = steps.take("mark", R.NEW);
        if (!expect || u !== expect[0] || d !== expect[1])
          throw new Broken(steps.k, R.NEW, `expected the mark ${expect ? py(tuple(...expect)) : "None"}`);
        marked.add(u);
        stack.push([u, 0]);
        expect = null;
        deepest = Math.max(deepest, d);
      } else if (word === "look") {
        const [u, i, v, found] = steps.take("look", R.IN_ORDER);
        if (expect) throw new Broken(steps.k, R.NEW, `${expect[0]} found new but not searched`);
        if (!stack.length || top() !== u) throw new Broken(steps.k, R.NEW, `the search at ${f(top())} runs`);
        if (i !== stack[stack.length - 1][1] || !(0 <= i && i < a[u].length) || a[u][i] !== v)
          throw new Broken(steps.k, R.IN_ORDER, `a[${u}] = ${f(a[u])}, next index ${stack[stack.length - 1][1]}`);
        const key = u + "," + i;
        looked.set(key, (looked.get(key) || 0) + 1);
        if (looked.get(key) > 1) throw new Broken(steps.k, R.ONCE, `a[${u}][${i}] looked at again`);
        if (found !== (marked.has(v) ? "marked" : "new"))
          throw new Broken(steps.k, R.NEW, `${v} is ${marked.has(v) ? "marked" : "unmarked"}`);
        stack[stack.length - 1][1] += 1;
        if (found === "new") expect = [v, stack.length + 1];
      } else if (word === "done") {
        const [u] = steps.take("done", R.NEW);
        if (expect || !stack.length || top() !== u) throw new Broken(steps.k, R.NEW, `the search at ${f(top())} runs`);
        if (stack[stack.length - 1][1] !== a[u].length)
          throw new Broken(steps.k, R.ONCE, `a[${u}] has ${a[u].length} entries, ${stack[stack.length - 1][1]} looked at`);
        stack.pop();
      } else {
        steps.take("search", R.SEARCHES);
      }
    }
    if (stack.length || expect || range(1, n + 1).some((w) => !marked.has(w)))
      throw new Broken(steps.k + 1, R.SEARCHES, `the searches end with ${f(sortedMarked())} marked`);
    for (let u = 1; u <= n; u++)
      for (let i = 0; i < a[u].length; i++)
        if (!looked.get(u + "," + i)) throw new Broken(steps.k + 1, R.ONCE, `a[${u}][${i}] never looked at`);
    if (fixture && fixture.startsWith("path-127") && deepest !== 127)
      throw new Broken(steps.k, R.DEEP, `${deepest} levels deep`);
    return [searches, [lists, steps.trace.slice(searching)]];
  }

  const CHECKS = { comp_relabel: checkRelabel, comp_forest: checkForest, comp_dfs: checkDfs };

  function check(program, n, edges, trace, fixture) {
    return CHECKS[program](n, edges, new Steps(trace), fixture || null);
  }

  function describe(trace, broken) {
    return `step ${broken.step} (${new Steps(trace).line(broken.step)}): ${broken.rule}: ${broken.detail}`;
  }

  // The unit steps of the first `upto` steps of a trace, as the counted copy counts
  // them at exit; the page shows them so far.
  function totals(program, trace, upto) {
    const end = upto === undefined ? trace.length : upto;
    const words = {};
    let joins = 0;
    let links = 0;
    let edges = 0;
    for (let k = 0; k < end; k++) {
      const [word, args] = trace[k];
      words[word] = (words[word] || 0) + 1;
      if (program === "comp_relabel" && word === "edge" && args[3] !== args[4]) joins++;
      if (program === "comp_forest" && word === "roots" && args[0] !== args[1]) joins++;
      if (program === "comp_forest" && word === "walk" && args[2] !== 0) links++;
      if (program === "comp_dfs" && word === "append") edges = Math.max(edges, args[0]);
    }
    const w = (x) => words[x] || 0;
    if (program === "comp_relabel") return { edges: w("edge"), joins, slots: w("scan"), reads: 2 * w("edge") };
    if (program === "comp_forest") return { edges: w("edge"), joins, links, looks: w("walk") };
    return { edges, appends: w("append"), looks: w("look"), searches: w("search") };
  }

  return { PROGRAMS, COUNTED, parse, read, check, describe, totals, Broken, py };
})();

if (typeof module !== "undefined") module.exports = Reader;
