// The page: runs the three traced copies on the graph in worker.js, then steps
// through each trace. Everything shown at a step is read from the trace up to it
// (reader.js reads it as base/reader.py does): the state is the last table the trace
// wrote, the marks are the steps since, and the line of the source marked is the one
// the step wrote; nothing here runs a method of its own.
"use strict";

const HOW = {
  comp_relabel: "relabels: a label per vertex",
  comp_forest: "a forest of parent links",
  comp_dfs: "adjacency lists, depth-first search",
};
// The page steps through at most this many steps of one trace: each is kept in
// memory with all its numbers, and forest-worst
// at 10^5 edges writes 25 million. The worker counts the real trace's steps as the
// program writes them and keeps none past this many.
const LIMIT = 500000;
const SVGNS = "http://www.w3.org/2000/svg";

let data = null; // data.json: the programs' sources, their counted words, the examples
// A page opened as a file may start no worker (nor fetch its programs): start() says
// how to serve it instead.
const worker = location.protocol === "file:" ? null : new Worker("worker.js");
const waiting = {};
let nextId = 1;
const panels = {};
let active = "comp_relabel";
// What the page ran, for its tests: {program: {stdout, stderr, status, ms}}.
window.pageRuns = {};
window.pageReady = false;

if (worker) worker.onmessage = (event) => {
  const done = waiting[event.data.id];
  delete waiting[event.data.id];
  done(event.data);
};
function runIn(program, input, limit) {
  return new Promise((resolve) => {
    const id = nextId++;
    waiting[id] = resolve;
    worker.postMessage({ id, program, input, limit });
  });
}

const $ = (selector, root = document) => root.querySelector(selector);
function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
  for (const child of children) node.append(child);
  return node;
}
function svg(tag, attrs = {}, text) {
  const node = document.createElementNS(SVGNS, tag);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
  if (text !== undefined) node.textContent = text;
  return node;
}


// Generated graphs: a seeded generator, so that a graph can be made again.
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
function graphText(n, edges) {
  return `${n} ${edges.length}\n` + edges.map(([u, v]) => `${u} ${v}\n`).join("");
}
function randomGraph(n, m, seed) {
  const next = generator(seed);
  const edges = [];
  for (let k = 0; k < m; k++) edges.push([1 + Math.floor(next() * n), 1 + Math.floor(next() * n)]);
  return graphText(n, edges);
}
function forestWorst(n, m) {
  const edges = [];
  for (let i = 1; i < Math.min(n, m + 1); i++) edges.push([i + 1, i]);
  while (edges.length < m) edges.push([1, 1]);
  return graphText(n, edges);
}

// The graph as every panel draws it: vertex 1 at the top and the others in order
// clockwise round a circle, so that the three panels and every step of each show it
// the same; each pair of vertices joined by one line however often the input repeats
// it, with its count beside it (or, past 150 pairs, as the line's width); a loop a
// small ring outside its vertex. Built once a run; a step only sets its marks.
class GraphView {
  constructor(n, edges) {
    this.n = n;
    // Past 100 vertices the numbers outside the circles need 7 px of circle each to
    // stay apart: the drawing is then that large, at its own size, and scrolls.
    const big = n > 100;
    const size = big ? 60 + n * 7 : Math.max(240, Math.min(620, 60 + n * 5));
    const ring = size / 2 - (n > 40 ? 26 : 34);
    const r = n > 60 ? 5 : n > 24 ? 8 : 13;
    this.r = r;
    const at = (v) => {
      const a = (2 * Math.PI * (v - 1)) / Math.max(n, 1) - Math.PI / 2;
      return [size / 2 + ring * Math.cos(a), size / 2 + ring * Math.sin(a), a];
    };
    this.svg = svg("svg", { viewBox: `0 0 ${size} ${size}`, class: big ? "graph-svg big" : "graph-svg", role: "img" });
    if (big) this.svg.setAttribute("width", String(size));
    const pairs = new Map();
    edges.forEach(([u, v], k) => {
      if (u < 1 || u > n || v < 1 || v > n) return;
      const key = Math.min(u, v) + "," + Math.max(u, v);
      if (!pairs.has(key)) pairs.set(key, { a: Math.min(u, v), b: Math.max(u, v), first: k + 1, count: 0 });
      pairs.get(key).count++;
    });
    this.pairs = pairs;
    const many = pairs.size > 150;
    // Past that many lines the marks are what must be seen: the rest drawn light.
    if (many) this.svg.classList.add("many");
    const lines = svg("g", { class: "edges" });
    for (const [key, p] of pairs) {
      const [x1, y1, a1] = at(p.a);
      const [x2, y2] = at(p.b);
      let shape;
      if (p.a === p.b) {
        const d = r + 5;
        shape = svg("circle", { cx: (x1 + d * Math.cos(a1)).toFixed(1), cy: (y1 + d * Math.sin(a1)).toFixed(1), r: 6, fill: "none" });
      } else shape = svg("line", { x1: x1.toFixed(1), y1: y1.toFixed(1), x2: x2.toFixed(1), y2: y2.toFixed(1) });
      shape.setAttribute("class", "pair");
      shape.dataset.pair = key;
      const width = many ? Math.min(4, 0.6 + 0.6 * p.count) : 1.4;
      shape.setAttribute("stroke-width", width.toFixed(1));
      p.width = width;
      p.shape = shape;
      lines.append(shape);
      if (p.count > 1 && !many) {
        const [mx, my] = p.a === p.b ? [x1 + (r + 16) * Math.cos(a1), y1 + (r + 16) * Math.sin(a1)] : [(x1 + x2) / 2, (y1 + y2) / 2];
        lines.append(svg("text", { x: mx.toFixed(1), y: (my - 2).toFixed(1), class: "times", "text-anchor": "middle" }, `×${p.count}`));
      }
    }
    this.svg.append(lines);
    this.vertices = [null];
    const dots = svg("g", { class: "vertices" });
    for (let v = 1; v <= n; v++) {
      const [x, y, a] = at(v);
      const dot = svg("circle", { cx: x.toFixed(1), cy: y.toFixed(1), r, class: "vertex", "data-v": v });
      dots.append(dot);
      // Inside a circle big enough for the number, else just outside it, away from
      // the centre, where the circle's spacing keeps neighbours' numbers apart.
      const out = r < 10;
      const tx = out ? x + (r + 8) * Math.cos(a) : x;
      const ty = out ? y + (r + 8) * Math.sin(a) + 3 : y + 4;
      dots.append(svg("text", { x: tx.toFixed(1), y: ty.toFixed(1), "text-anchor": "middle", class: out ? "name small" : "name" }, String(v)));
      this.vertices.push(dot);
    }
    this.svg.append(dots);
  }

  // The marks of one step: read, the edge number up to which the edges count as
  // read (the others faint); current, the pair [u, v] handled now; fill, a colour
  // per vertex; ring, vertices ringed; path, pairs drawn bold (a search's path).
  show({ read = Infinity, current = null, fill = null, ring = [], strong = [], path = [] }) {
    const bold = new Set(path.map(([a, b]) => Math.min(a, b) + "," + Math.max(a, b)));
    const now = current ? Math.min(...current) + "," + Math.max(...current) : null;
    for (const [key, p] of this.pairs) {
      const cls = key === now ? "pair current" : bold.has(key) ? "pair path" : p.first <= read ? "pair" : "pair unread";
      if (p.shape.getAttribute("class") !== cls) p.shape.setAttribute("class", cls);
    }
    const rings = new Set(ring);
    const strongs = new Set(strong);
    const ends = new Set(current || []);
    for (let v = 1; v <= this.n; v++) {
      const dot = this.vertices[v];
      dot.setAttribute("fill", fill ? fill[v] : "white");
      const cls = "vertex" + (ends.has(v) ? " end" : "") + (rings.has(v) ? " at" : "") + (strongs.has(v) ? " strong" : "");
      if (dot.getAttribute("class") !== cls) dot.setAttribute("class", cls);
    }
  }
}
// What a refusal means: the check at the line marked failed, and the program's
// manual page says what its message means (its DIAGNOSTICS, in data.json).
function refusal(program, run) {
  const message = ((run.other || [])[0] || "").slice(program.length + 2);
  const known = data.programs[program].diagnostics.find(([pattern]) => new RegExp(pattern).test(message));
  return `The check at the marked line failed, so the program stops here: ${known ? known[1] : ""} It writes one line on standard error, "${program}: ${message}", nothing on standard output, and exits with status ${run.status}.`;
}

// What each panel's graph shows, under it.
const LEGEND = {
  comp_relabel: "Each vertex coloured by its label: one colour, one component so far. Bold: the edge read now, its endpoints ringed; faint: edges not read yet; blue ring: the slot the scan looks at.",
  comp_forest: "Shaded, thick border: a root, one per tree of the forest so far. Bold: the edge read now, its endpoints ringed; faint: edges not read yet; blue ring: where a walk is. Below, the forest of parent links: dashed blue, the links the walks followed; bold vermilion, the link just made.",
  comp_dfs: "Shaded, thick border: marked (visited). Bold blue: the path of searches running, from the vertex main started at; bold: the list entry looked at now (or the edge appended); blue ring: the search running now.",
};
// The words of a step, the method's own (WORDS of <method>/rules.py, in data.json),
// filled in by name as str.format fills them for the committed pictures.
function say(program, key, fields) {
  return data.programs[program].words[key].replace(/\{(\w+)\}/g, (_, name) => {
    if (!(name in fields)) throw new Error(`${program}: ${key} needs ${name}`);
    return String(fields[name]);
  });
}
// A colour per component label, far apart for labels close together.
function labelColour(label) {
  return `hsl(${(label * 137.508) % 360}, 70%, 78%)`;
}

// One method's panel: its trace, where it is, and how it is drawn.
class Panel {
  constructor(program) {
    this.program = program;
    this.root = $("#method").content.firstElementChild.cloneNode(true);
    this.root.dataset.program = program;
    $(".name", this.root).textContent = program;
    $(".how", this.root).textContent = HOW[program];
    $(".idea", this.root).textContent = data.programs[program].idea;
    const means = $(".means", this.root);
    for (const word of data.programs[program].counted) means.append(el("dt", {}, word), el("dd", {}, data.programs[program].means[word]));
    const own = data.programs[program];
    $(".file", this.root).textContent = own.file;
    const pre = $(".source", this.root);
    own.source.split("\n").forEach((line, k) => pre.append(el("span", { "data-line": k + 1 }, line || " ")));
    this.timer = null;
    this.run = null;
    this.at = 0;
    const on = (cls, f) => $(cls, this.root).addEventListener("click", () => {
      activate(this.program);
      f();
    });
    on(".first", () => this.go(0));
    on(".back", () => this.go(this.at - 1));
    on(".forward", () => this.go(this.at + 1));
    on(".last", () => this.go(this.end()));
    on(".play", () => this.toggle());
    on(".jump", () => this.jump(Number($(".edge-number", this.root).value)));
    $(".edge-number", this.root).addEventListener("keydown", (event) => {
      if (event.key !== "Enter") return;
      event.preventDefault();
      activate(this.program);
      this.jump(Number(event.target.value));
    });
    $(".slider", this.root).addEventListener("input", (event) => {
      activate(this.program);
      this.go(Number(event.target.value));
    });
    $(".speed", this.root).addEventListener("change", () => {
      if (this.timer) {
        this.stop();
        this.toggle();
      }
    });
    this.root.addEventListener("pointerdown", () => activate(this.program));
    new ResizeObserver(() => this.showLine()).observe(pre);
  }

  // A panel that has nothing to step: its marks cleared, its buttons dead, and why.
  refuse(message) {
    this.stop();
    this.run = null;
    this.graph = null;
    this.root.dataset.steps = "0";
    this.root.dataset.step = "0";
    this.root.classList.add("refused-panel");
    for (const cls of [".drawing", ".graph"]) $(cls, this.root).replaceChildren();
    for (const cls of [".caption", ".edge", ".units", ".count", ".line", ".legend", ".jumped"]) $(cls, this.root).textContent = "";
    for (const control of this.root.querySelectorAll(".controls button, .controls input, .controls select, .slider")) control.disabled = true;
    const pre = $(".source", this.root);
    const old = $(".current", pre);
    if (old) old.classList.remove("current");
    pre.dataset.line = "";
    $(".outcome", this.root).replaceChildren(el("p", { class: "refused" }, message));
  }

  // The graph box no longer holds the graph this panel ran (or holds it again).
  stale(on) {
    this.root.classList.toggle("stale", on);
  }

  // Positions 0 .. steps - 1 are the steps of the trace; the last, steps, is the
  // end: the program's output and its exit status.
  end() {
    return this.run && this.run.trace ? this.run.trace.length : 0;
  }

  load(run, text) {
    this.stop();
    this.run = run;
    this.root.classList.remove("refused-panel");
    for (const control of this.root.querySelectorAll(".controls button, .controls input, .controls select, .slider")) control.disabled = false;
    let read = null;
    try {
      read = Reader.read(text);
    } catch (error) {
      read = null; // input the programs refuse before its last edge: no graph to draw
    }
    this.graph = read && read[0] >= 0 && read[0] < 128 ? new GraphView(read[0], read[1]) : null;
    $(".graph", this.root).replaceChildren(...(this.graph ? [this.graph.svg] : []));
    $(".legend", this.root).textContent = this.graph ? LEGEND[this.program] : "";
    const trace = run.trace || [];
    // Per step: the last step of each kind at or before it, for drawing the state
    // there without walking the trace back.
    const last = {};
    const words = new Set(trace.map(([w]) => w));
    for (const word of words) last[word] = new Int32Array(trace.length);
    const seen = {};
    for (const word of words) seen[word] = -1;
    trace.forEach(([word], k) => {
      seen[word] = k;
      for (const w of words) last[w][k] = seen[w];
    });
    this.last = last;
    this.edgeSteps = [];
    trace.forEach(([word, args], k) => {
      if (word === "edge" || (word === "append" && (k === 0 || trace[k - 1][1][0] !== args[0]))) this.edgeSteps.push(k);
    });
    if (this.program === "comp_dfs") this.prepareDfs(trace);
    const slider = $(".slider", this.root);
    slider.max = String(this.end());
    $(".edge-number", this.root).max = String(Math.max(1, this.edgeSteps.length));
    this.go(0);
  }

  go(k) {
    if (!this.run) return;
    this.at = Math.max(0, Math.min(this.end(), k));
    if (this.at === this.end()) this.stop();
    this.draw();
  }

  // The first step of edge e; past the last edge (or before the first) the nearest,
  // and a line that says so.
  jump(e) {
    const count = this.edgeSteps.length;
    const said = $(".jumped", this.root);
    if (!count) {
      said.textContent = "this graph has no edges to jump to";
      return;
    }
    const to = Math.max(1, Math.min(count, Math.floor(e) || 1));
    said.textContent = to !== e ? `there is no edge ${e}: the edges are 1 to ${count}; shown: edge ${to}` : "";
    $(".edge-number", this.root).value = String(to);
    this.go(this.edgeSteps[to - 1]);
    share({ program: this.program, edge: to });
  }

  // The step that starts the edge after (or before) the one shown.
  nextEdge(direction) {
    const starts = this.edgeSteps;
    if (direction > 0) {
      const k = starts.find((s) => s > this.at);
      this.go(k === undefined ? this.end() : k);
    } else {
      const before = starts.filter((s) => s < this.at);
      this.go(before.length ? before[before.length - 1] : 0);
    }
  }

  toggle() {
    if (this.timer) return this.stop();
    if (this.at >= this.end()) this.go(0);
    const rate = Number($(".speed", this.root).value);
    const perTick = Math.max(1, Math.round(rate / 32));
    this.timer = setInterval(() => this.go(this.at + perTick), (1000 * perTick) / rate);
    $(".play", this.root).textContent = "⏸ pause";
  }

  stop() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    $(".play", this.root).textContent = "▶ play";
  }

  // The index of the last step of word at or before k, or -1.
  lastOf(word, k) {
    return this.last[word] && k >= 0 ? this.last[word][k] : -1;
  }

  draw() {
    const run = this.run;
    const trace = run.trace || [];
    const k = this.at;
    const atEnd = k === this.end();
    const shown = atEnd ? k - 1 : k; // the step whose state is drawn
    this.root.dataset.step = String(k);
    this.root.dataset.steps = String(trace.length);
    $(".slider", this.root).value = String(k);
    $(".count", this.root).textContent = atEnd ? `end, after ${trace.length} steps:` : `step ${k + 1} of ${trace.length}:`;
    $(".line", this.root).textContent = atEnd ? (run.status === 0 ? "answer" : "exit " + run.status) : "@" + [trace[k][0]].concat(trace[k][1]).join(" ");
    const units = Reader.totals(data.programs[this.program].tally, trace, atEnd ? trace.length : k + 1);
    $(".units", this.root).textContent = "unit steps so far: " + data.programs[this.program].counted.map((w) => `${w} ${units[w]}`).join(" · ");
    const drawing = $(".drawing", this.root);
    drawing.replaceChildren();
    $(".caption", this.root).textContent = "";
    $(".edge", this.root).textContent = "";
    this.view = {};
    const word = shown >= 0 ? trace[shown][0] : null;
    // A refusal changes nothing: the state drawn is the one it refused from.
    const state = word === "refused" ? shown - 1 : shown;
    if (state >= 0) this["draw_" + this.program](state, drawing);
    if (word === "refused") {
      $(".edge", this.root).textContent = "";
      $(".caption", this.root).textContent = refusal(this.program, run);
    }
    if (this.graph) this.graph.show(this.view);
    if (shown >= 0 && trace[shown][0] === "answer") {
      const answer = trace[shown][1][0];
      $(".edge", this.root).textContent = "";
      $(".caption", this.root).textContent = `the method ends with ${answer + 1} component${answer === 0 ? "" : "s"}: the answer printed is ${answer + 1} - 1 = ${answer}, the edges still needed to connect the graph`;
    }
    // The forest scrolls within its box to where the walk is, or the link just made.
    const spot = drawing.querySelector("circle.vertex.at, line.link.new");
    if (spot) {
      const box = spot.getBBox();
      drawing.scrollTop = Math.max(0, box.y - drawing.clientHeight / 2);
      drawing.scrollLeft = Math.max(0, box.x - drawing.clientWidth / 2);
    }
    // A long table scrolls within itself: to the slot or mark of this step.
    for (const cells of drawing.querySelectorAll(".cells")) {
      const mark = cells.querySelector(".cell.at, .cell.rewritten");
      if (mark) cells.scrollTop = Math.max(0, mark.offsetTop - cells.offsetTop - cells.clientHeight / 2);
    }
    this.outcome(atEnd);
    this.mark(atEnd ? null : trace[k]);
  }

  outcome(atEnd) {
    const box = $(".outcome", this.root);
    box.replaceChildren();
    const run = this.run;
    if (!atEnd) return;
    if (run.stdout) box.append(el("p", { class: "stdout" }, `${this.program} prints ${run.stdout.trim()}`));
    if (run.other && run.other.length) box.append(el("p", { class: "stderr" }, run.other.join("\n")));
    box.append(el("p", { class: "status" }, `exit status ${run.status}`));
  }

  // The marked line scrolled into the source's box, if it is out of it: again when
  // the box changes width, since its long lines then wrap anew.
  showLine() {
    const pre = $(".source", this.root);
    const span = $(".current", pre);
    if (!span) return;
    const top = span.getBoundingClientRect().top - pre.getBoundingClientRect().top + pre.scrollTop;
    if (top < pre.scrollTop || top > pre.scrollTop + pre.clientHeight - 20) pre.scrollTop = top - pre.clientHeight / 3;
  }

  // The line of the program's own source that the step wrote as its own; at the
  // end, the answer's, when the program printed one.
  mark(step) {
    const trace = this.run.trace || [];
    const last = trace.length ? trace[trace.length - 1] : null;
    let line = null;
    if (step !== null) line = step[2];
    else if (last && (last[0] === "answer" || last[0] === "refused")) line = last[2];
    const pre = $(".source", this.root);
    const old = $(".current", pre);
    if (old) old.classList.remove("current");
    pre.dataset.line = line === null ? "" : String(line);
    if (line !== null) {
      const span = $(`[data-line="${line}"]`, pre);
      span.classList.add("current");
      this.showLine();
    }
  }

  // comp_relabel: the label table as the last @labels wrote it; at an edge its x and
  // y, the slots labelled y, the scan so far; after an edge the slots it rewrote.
  draw_comp_relabel(k, drawing) {
    const trace = this.run.trace;
    const at = this.lastOf("labels", k);
    const labels = trace[at][1];
    const edgeAt = this.lastOf("edge", k);
    const inEdge = edgeAt > at; // the edge is read, its table not yet written
    const after = at === k && edgeAt >= 0 && edgeAt < at; // the table the edge just wrote
    const edge = inEdge || after ? trace[edgeAt][1] : null;
    const before = at > 0 ? trace[this.lastOf("labels", at - 1)][1] : null;
    const scanAt = trace[k][0] === "scan" ? trace[k][1][0] : 0;
    const cells = el("div", { class: "cells" });
    labels.forEach((label, index) => {
      const i = index + 1;
      const cell = el("div", { class: "cell", "data-i": i, "data-label": label }, el("span", { class: "i" }, `c[${i}]`), el("span", { class: "v" }, String(label)));
      if (inEdge && label === edge[4] && edge[3] !== edge[4]) cell.classList.add("y");
      if (inEdge && scanAt && i < scanAt) cell.classList.add("scanned");
      if (i === scanAt) cell.classList.add("at");
      if (after && before && before[index] !== label) cell.classList.add("rewritten");
      cells.append(cell);
    });
    drawing.append(cells);
    this.view = {
      read: edgeAt >= 0 ? trace[edgeAt][1][0] : 0,
      current: edge && (inEdge || after) ? [edge[1], edge[2]] : null,
      fill: [null].concat(labels.map(labelColour)),
      ring: scanAt ? [scanAt] : [],
    };
    if (edge && (inEdge || after)) {
      const [e, u, v, x, y] = edge;
      $(".edge", this.root).textContent = `edge ${e}: (${u}, ${v}), x = c[${u}] = ${x}, y = c[${v}] = ${y}`;
      if (after) {
        const scanned = trace.slice(edgeAt, at).filter(([w]) => w === "scan").length;
        const rewritten = labels.filter((label, index) => before[index] !== label).length;
        $(".caption", this.root).textContent = scanned ? say(this.program, "joined", { x, y, count: rewritten }) : u === v ? say(this.program, "looped", {}) : say(this.program, "unchanged", { x });
      } else if (scanAt) {
        const label = labels[scanAt - 1];
        $(".caption", this.root).textContent = say(this.program, label === y ? "becomes" : "keeps", { i: scanAt, x, y, label });
      } else {
        $(".caption", this.root).textContent = say(this.program, x !== y ? "differ" : u === v ? "loop" : "same", { e, u, v, x, y });
      }
    } else {
      $(".caption", this.root).textContent = say(this.program, "start", {});
    }
  }

  // comp_forest: the forest as the last @parents wrote it; the walks of the edge
  // being handled (dashed), its roots, and the link it added (bold).
  draw_comp_forest(k, drawing) {
    const trace = this.run.trace;
    const at = this.lastOf("parents", k);
    const parents = [0].concat(trace[at][1]);
    const n = parents.length - 1;
    const edgeAt = this.lastOf("edge", k);
    const inEdge = edgeAt > at;
    const after = edgeAt >= 0 && !inEdge && at === k;
    const walks = { 1: [], 2: [] };
    let roots = null;
    let links = [];
    if (edgeAt >= 0 && (inEdge || after)) {
      for (let j = edgeAt + 1; j <= (inEdge ? k : at); j++) {
        const [word, args] = trace[j];
        if (word === "walk") walks[args[0]].push(args[1]);
        if (word === "roots") roots = args;
      }
      if (after) {
        const before = [0].concat(trace[this.lastOf("parents", at - 1)][1]);
        links = parents.map((p, i) => [i, p]).filter(([i, p]) => i > 0 && p !== before[i]);
      }
    }
    const current = trace[k][0] === "walk" ? trace[k][1][1] : null;
    this.view = {
      read: edgeAt >= 0 ? trace[edgeAt][1][0] : 0,
      current: edgeAt >= 0 && (inEdge || after) ? [trace[edgeAt][1][1], trace[edgeAt][1][2]] : null,
      fill: parents.map((p) => (p ? "white" : "#cfe3f1")),
      strong: parents.map((p, i) => (i > 0 && !p ? i : 0)).filter((i) => i),
      ring: current !== null ? [current] : roots ? roots : [],
    };
    drawing.append(forestSvg(n, parents, [walks[1], walks[2]], links, current, roots && !after ? roots : null));
    if (edgeAt >= 0 && (inEdge || after)) {
      const [e, u, v] = trace[edgeAt][1];
      $(".edge", this.root).textContent = `edge ${e}: (${u}, ${v})`;
      const [ru, rv] = roots || [0, 0];
      if (after) {
        $(".caption", this.root).textContent = say(this.program, links.length ? "joined" : "unchanged", { ru, rv });
      } else if (roots) {
        $(".caption", this.root).textContent = say(this.program, ru !== rv ? "differ" : "same", { ru, rv, u, v });
      } else if (current !== null) {
        const [end, w, pw] = trace[k][1];
        $(".caption", this.root).textContent = say(this.program, pw === 0 ? "root" : "up", { from: end === 1 ? u : v, w, pw });
      } else {
        $(".caption", this.root).textContent = say(this.program, "edge", { e, u, v });
      }
    } else {
      $(".caption", this.root).textContent = say(this.program, "start", {});
    }
  }

  prepareDfs(trace) {
    // Where each list entry was appended and looked at, each vertex marked, and
    // which search found each vertex: the marks and the path at a step follow.
    this.dfs = { appended: {}, looked: {}, marked: {}, caller: {}, top: new Int32Array(trace.length), lookNumber: {} };
    const d = this.dfs;
    // One @list per vertex; input refused before them shows the lists appended to.
    d.vertices = trace.filter(([w]) => w === "list").length || trace.reduce((most, [w, a]) => (w === "append" ? Math.max(most, a[1]) : most), 0);
    const stack = [];
    let looks = 0;
    trace.forEach(([word, args], k) => {
      if (word === "append") d.appended[args[1] + "," + args[2]] = [k, args[3], args[0]];
      if (word === "mark") {
        d.marked[args[0]] = k;
        d.caller[args[0]] = stack.length ? stack[stack.length - 1] : 0;
        stack.push(args[0]);
      }
      if (word === "look") {
        d.looked[args[0] + "," + args[1]] = k;
        d.lookNumber[args[0] + "," + args[1]] = ++looks;
      }
      if (word === "done") stack.pop();
      d.top[k] = stack.length ? stack[stack.length - 1] : 0;
    });
  }

  // comp_dfs: the lists as the appends built them, then the searches: the entries
  // looked at so far (numbered), the one looked at now, the marks, and the path of
  // searches running.
  draw_comp_dfs(k, drawing) {
    const trace = this.run.trace;
    const d = this.dfs;
    const listAt = this.lastOf("list", k);
    const step = trace[k];
    const box = el("div", { class: "lists" });
    const vertices = d.vertices;
    for (let u = 1; u <= vertices; u++) {
      const row = el("div", { class: "list", "data-u": u }, el("span", { class: "u" }, `a[${u}]`));
      for (let i = 0; ; i++) {
        const key = u + "," + i;
        const entry = d.appended[key];
        if (!entry || entry[0] > k) break;
        const cell = el("span", { class: "entry", "data-u": u, "data-i": i }, String(entry[1]), el("small", {}, d.looked[key] !== undefined && d.looked[key] <= k ? `#${d.lookNumber[key]}` : `e${entry[2]}`));
        if (d.looked[key] !== undefined && d.looked[key] <= k) cell.classList.add("looked");
        if ((step[0] === "look" && step[1][0] === u && step[1][1] === i) || (step[0] === "append" && entry[0] === k)) cell.classList.add("now");
        row.append(cell);
      }
      if (row.children.length === 1) row.append(el("span", { class: "entry empty" }, "(empty)"));
      box.append(row);
    }
    drawing.append(box);
    const now = $(".entry.now", box);
    if (now) box.scrollTop = Math.max(0, now.offsetTop - box.offsetTop - box.clientHeight / 2);
    const visited = el("div", { class: "cells visited" });
    for (let i = 1; i <= vertices; i++) {
      const on = d.marked[i] !== undefined && d.marked[i] <= k;
      const cell = el("div", { class: "cell", "data-i": i, "data-visited": on ? 1 : 0 }, el("span", { class: "i" }, `visited[${i}]`), el("span", { class: "v" }, on ? "1" : "0"));
      if (step[0] === "mark" && step[1][0] === i) cell.classList.add("rewritten");
      visited.append(cell);
    }
    drawing.append(visited);
    const path = [];
    const tree = [];
    for (let u = d.top[k]; u; u = d.caller[u]) {
      path.unshift(`dfs(${u})`);
      if (d.caller[u]) tree.push([d.caller[u], u]);
    }
    const lastAppend = this.lastOf("append", k);
    this.view = {
      read: listAt >= 0 ? Infinity : lastAppend >= 0 ? trace[lastAppend][1][0] : 0,
      current: step[0] === "look" ? [step[1][0], step[1][2]] : step[0] === "append" ? [step[1][1], step[1][3]] : null,
      fill: Array.from({ length: vertices + 1 }, (_, i) => (d.marked[i] !== undefined && d.marked[i] <= k ? "#cfe3f1" : "white")),
      strong: Array.from({ length: vertices }, (_, i) => i + 1).filter((i) => d.marked[i] !== undefined && d.marked[i] <= k),
      ring: d.top[k] ? [d.top[k]] : [],
      path: tree,
    };
    drawing.append(el("p", { class: "path" }, path.length ? "running: " + path.join(" → ") : listAt >= 0 ? "no search running" : "reading the edges into the lists"));
    const searches = Reader.totals(data.programs[this.program].tally, trace, k + 1).searches;
    const [word, args] = step;
    const caption = $(".caption", this.root);
    if (word === "append") {
      $(".edge", this.root).textContent = `edge ${args[0]}`;
      caption.textContent = say(this.program, "append", { e: args[0], u: args[1], i: args[2], v: args[3] });
    } else if (word === "list") caption.textContent = say(this.program, "list", { u: args[0], count: args.length - 1 });
    else if (word === "search") caption.textContent = say(this.program, "search", { u: args[0], s: searches });
    else if (word === "mark") caption.textContent = say(this.program, "mark", { u: args[0], d: args[1] });
    else if (word === "look") caption.textContent = say(this.program, args[3], { u: args[0], i: args[1], v: args[2] });
    else if (word === "done") caption.textContent = say(this.program, "done", { u: args[0] });
  }
}

// The forest as SVG: each tree with its root on top and the children of a vertex
// below it in ascending order, trees side by side in rows; each link an arrow from
// child up to parent. Roots are shaded with a thick ring; the links the walks
// followed are dashed and marked "walk", the link just made bold and marked "new".
function forestSvg(n, parents, walks, links, current, roots) {
  const children = Array.from({ length: n + 1 }, () => []);
  for (let i = 1; i <= n; i++) if (parents[i]) children[parents[i]].push(i);
  const place = {};
  const R = 13;
  const W = 34;
  const H = 46;
  let width = 0;
  let rowTop = 0;
  let rowHeight = 0;
  let x = 0;
  const perRow = 12; // leaves a row holds
  function size(v) {
    return children[v].length ? children[v].reduce((s, c) => s + size(c), 0) : 1;
  }
  function depth(v) {
    return 1 + Math.max(0, ...children[v].map(depth));
  }
  function lay(v, left, level) {
    let at = left;
    for (const c of children[v]) {
      lay(c, at, level + 1);
      at += size(c);
    }
    place[v] = [left * W + (size(v) * W) / 2, rowTop + level * H + R + 4];
  }
  for (let r = 1; r <= n; r++) {
    if (parents[r]) continue;
    const s = size(r);
    if (x > 0 && x + s > perRow) {
      rowTop += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    lay(r, x, 0);
    x += s;
    width = Math.max(width, x * W);
    rowHeight = Math.max(rowHeight, depth(r) * H + 6);
  }
  const height = rowTop + rowHeight;
  const box = [Math.max(width, W) + 26, Math.max(height, H)]; // room for the words at the right
  const root = svg("svg", { viewBox: `0 0 ${box[0]} ${box[1]}`, width: box[0], height: box[1], class: "forest", role: "img" });
  const defs = svg("defs");
  for (const [id, colour] of [["ink", "#222"], ["walk", "#0072b2"], ["new", "#d55e00"]]) {
    const marker = svg("marker", { id: "arrow-" + id, viewBox: "0 0 10 10", refX: 10, refY: 5, markerWidth: 8, markerHeight: 8, markerUnits: "userSpaceOnUse", orient: "auto-start-reverse" });
    marker.append(svg("path", { d: "M0,0 L10,5 L0,10 z", fill: colour }));
    defs.append(marker);
  }
  root.append(defs);
  const walked = new Set();
  for (const w of walks) for (let j = 0; j + 1 < w.length; j++) walked.add(w[j] + ">" + w[j + 1]);
  const made = new Set(links.map(([a, b]) => a + ">" + b));
  for (let i = 1; i <= n; i++) {
    if (!parents[i]) continue;
    const [x1, y1] = place[i];
    const [x2, y2] = place[parents[i]];
    const len = Math.hypot(x2 - x1, y2 - y1) || 1;
    const kind = made.has(i + ">" + parents[i]) ? "new" : walked.has(i + ">" + parents[i]) ? "walk" : "ink";
    const colour = { ink: "#222", walk: "#0072b2", new: "#d55e00" }[kind];
    const line = svg("line", {
      x1: x1.toFixed(1), y1: (y1 - ((y1 - y2) * R) / len).toFixed(1),
      x2: (x2 - ((x2 - x1) * (R + 2)) / len).toFixed(1), y2: (y2 - ((y2 - y1) * (R + 2)) / len).toFixed(1),
      stroke: colour, "stroke-width": kind === "new" ? 3 : kind === "walk" ? 2.2 : 1.2,
      "marker-end": `url(#arrow-${kind})`, class: "link " + kind, "data-child": i, "data-parent": parents[i],
    });
    if (kind === "walk") line.setAttribute("stroke-dasharray", "5,3");
    root.append(line);
  }
  for (let i = 1; i <= n; i++) {
    const [cx, cy] = place[i];
    const isRoot = !parents[i];
    const ring = (roots && roots.includes(i)) || i === current;
    root.append(svg("circle", {
      cx: cx.toFixed(1), cy: cy.toFixed(1), r: R, "data-v": i,
      fill: isRoot ? "#cfe3f1" : "white", stroke: ring ? "#0072b2" : "#222",
      "stroke-width": ring ? 4 : isRoot ? 2 : 1, class: "vertex" + (i === current ? " at" : ""),
    }));
    root.append(svg("text", { x: cx.toFixed(1), y: (cy + 4).toFixed(1), "text-anchor": "middle", "font-size": 12 }, String(i)));
  }
  return root;
}

function activate(program) {
  active = program;
  for (const [name, panel] of Object.entries(panels)) {
    panel.root.classList.toggle("active", name === program);
    panel.root.classList.toggle("shown", name === program);
  }
  for (const button of document.querySelectorAll("#tabs button")) button.setAttribute("aria-pressed", String(button.dataset.program === program));
}

function layout() {
  const one = $('input[name="layout"][value="one"]').checked;
  $("#methods").className = one ? "one" : "side";
  $("#tabs").hidden = !one;
}

async function runAll() {
  const text = $("#graph").value;
  const status = $("#status");
  status.className = "";
  status.textContent = "running…";
  window.pageReady = false;
  window.pageRuns = {};
  const notes = [];
  for (const program of data.order) {
    const panel = panels[program];
    panel.stale(false);
    const asked = performance.now();
    const run = await runIn(program, text, LIMIT);
    const back = performance.now();
    if (run.failed) {
      notes.push(`${program}: ${run.failed}`);
      panel.refuse(run.failed);
      window.pageRuns[program] = { failed: run.failed };
      continue;
    }
    if (run.over) {
      const mb = (run.errBytes / 1e6).toFixed(1);
      const message = `${program} ran and printed ${run.stdout.trim()}, but its trace has ${run.errLines.toLocaleString("en")} steps (${mb} MB), and the page steps through at most ${LIMIT.toLocaleString("en")}: not stepped here; the console program runs it in full`;
      panel.refuse(message);
      window.pageRuns[program] = { refused: message, stdout: run.stdout, status: run.status, steps: run.errLines, ms: run.ms };
      notes.push(message);
      continue;
    }
    panel.load(run, text);
    window.pageRuns[program] = {
      stdout: run.stdout, stderr: run.stderr, status: run.status, steps: run.trace.length,
      ms: run.ms, readMs: run.readMs, roundMs: back - asked, drawMs: performance.now() - back,
    };
  }
  const runs = Object.values(window.pageRuns);
  const answers = runs.filter((r) => r.status === 0).map((r) => r.stdout.trim());
  const errors = runs.filter((r) => r.status && r.status !== 0);
  if (notes.length) {
    status.className = "refused";
    status.textContent = notes.join("; ");
  } else if (errors.length) {
    status.className = "refused";
    status.textContent = "the programs refuse this input: " + (errors[0].stderr.split("\n").filter((l) => !l.startsWith("@"))[0] || `exit status ${errors[0].status}`);
  } else {
    const said = [...new Set(answers)];
    const parts = said.length === 1 ? ` (${Number(said[0]) + 1} connected component${said[0] === "0" ? "" : "s"}, minus one: the edges still needed to connect the graph)` : "";
    status.textContent = `each program prints ${said.join(" / ")}${parts}; step through each below`;
  }
  share();
  window.pageReady = true;
}

document.addEventListener("keydown", (event) => {
  const target = event.target;
  if (target.matches && target.matches("textarea, input[type=number], select")) return;
  if (event.key >= "1" && event.key <= "3") return activate(data.order[Number(event.key) - 1]);
  const panel = panels[active];
  const keys = {
    ArrowRight: () => panel.go(panel.at + 1),
    ArrowLeft: () => panel.go(panel.at - 1),
    " ": () => panel.toggle(),
    Home: () => panel.go(0),
    End: () => panel.go(panel.end()),
    PageDown: () => panel.nextEdge(1),
    PageUp: () => panel.nextEdge(-1),
  };
  if (keys[event.key]) {
    // a refused panel's keys do nothing, and do not scroll the page either
    event.preventDefault();
    if (panel && panel.run) keys[event.key]();
  }
});

// The address carries the graph and where a panel stands, so that a link opens the
// same graph at the same edge: #graph=<the text>&program=comp_forest&edge=4.
function share({ program = null, edge = null } = {}) {
  const text = $("#graph").value;
  const parts = new URLSearchParams();
  parts.set("graph", text.trim().replace(/\s+/g, " "));
  if (program && edge) {
    parts.set("program", program);
    parts.set("edge", String(edge));
  }
  // A graph too long for an address stays out of it.
  if (parts.toString().length < 8000) history.replaceState(null, "", "#" + parts.toString());
}
function shared() {
  const parts = new URLSearchParams(location.hash.slice(1));
  return { graph: parts.get("graph"), program: parts.get("program"), edge: Number(parts.get("edge")) || null };
}

async function start() {
  if (location.protocol === "file:") {
    const status = $("#status");
    status.className = "refused";
    status.textContent = "This page was opened as a file, and a browser does not let a file's page load its programs (WebAssembly). Serve the folder over HTTP instead: python3 -m http.server --directory build/web/page 8000, then open http://localhost:8000/.";
    return;
  }
  const response = await fetch("data.json");
  data = await response.json();
  const select = $("#example");
  for (const name of Object.keys(data.examples)) select.append(el("option", { value: name }, name));
  select.value = data.examples["three-components.txt"] !== undefined ? "three-components.txt" : select.value;
  $("#graph").value = data.examples[select.value];
  select.addEventListener("change", () => {
    $("#graph").value = data.examples[select.value];
    runAll();
  });
  for (const program of data.order) {
    panels[program] = new Panel(program);
    $("#methods").append(panels[program].root);
  }
  const number = (id) => Number($(id).value);
  $("#gen-random").addEventListener("click", () => {
    $("#graph").value = randomGraph(Math.max(1, Math.min(127, number("#gen-n"))), Math.max(0, number("#gen-m")), number("#gen-seed"));
    runAll();
  });
  $("#gen-worst").addEventListener("click", () => {
    $("#graph").value = forestWorst(Math.max(1, Math.min(127, number("#gen-n"))), Math.max(0, number("#gen-m")));
    runAll();
  });
  $("#run").addEventListener("click", runAll);
  for (const radio of document.querySelectorAll('input[name="layout"]')) radio.addEventListener("change", layout);
  for (const button of document.querySelectorAll("#tabs button")) button.addEventListener("click", () => activate(button.dataset.program));
  activate(active);
  layout();
  const link = shared();
  if (link.graph) {
    // as the generators write a graph: n m on the first line, then a pair a line
    const tokens = link.graph.split(" ");
    const pairs = [];
    for (let i = 2; i < tokens.length; i += 2) pairs.push(tokens.slice(i, i + 2).join(" "));
    $("#graph").value = [tokens.slice(0, 2).join(" ")].concat(pairs).join("\n") + "\n";
  }
  $("#graph").addEventListener("input", () => {
    for (const panel of Object.values(panels)) if (panel.run) panel.stale(true);
    $("#status").className = "refused";
    $("#status").textContent = "The graph was edited: the panels show the graph before until the programs run again.";
  });
  await runAll();
  if (link.graph && link.edge && panels[link.program]) {
    activate(link.program);
    panels[link.program].jump(link.edge);
  }
}

start();
