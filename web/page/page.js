// The page: runs the traced copy of each program on the graph in worker.js, then steps
// through each trace. Everything shown at a step is read from the trace up to it
// (reader.js reads it as base/reader.py does): the state is the last table the trace
// wrote, the marks are the steps since, and the line of the source marked is the one
// the step wrote; nothing here runs a method of its own.
"use strict";

// Each method's part of the page, from its own folder (<method>/web.js, served as
// method/comp_<method>.js and loaded before the panels are made):
//   how      what it keeps, beside its name
//   legend   what its graph shows, under it
//   prepare  optional: prepare(trace), what its drawing needs of the whole trace
//            (kept as the panel's prepared), read without an object a step: a trace
//            may be 25 million steps
//   A trace is reader.js's Trace: trace.length, trace.word(k), trace.args(k),
//   trace.arg(k, i), trace.at(k) ([word, args, line]), trace.lastOf(word, k).
//   draw     draw(panel, k, drawing, refused): the state at step k into drawing,
//            the panel's caption and edge lines, and the graph's marks as
//            panel.view (GraphView.show's); refused: the step after k refused the
//            input, and the state is drawn without the marks of the edge before;
//            a child of drawing marked data-kept stays there from step to step (one
//            too big to make again at each step, which the draw updates), until
//            the next run
//   question optional: question(panel, k), null unless step k is a decision of the
//            method, which the prediction mode asks before showing it: then
//            {ask, choices: [[id, words]], vertices, answer, said}, the question,
//            the buttons it offers, whether a click on a vertex answers it (with
//            the vertex's number as id), the id of the run's own answer, read from
//            the trace, and what the run did, in the method's QUESTIONS
// The page knows no method but by this table.
const METHODS = {};

// The memory the page keeps its traces in, and the most one trace may keep, half of
// it: the rest is the page's own, its drawings' and the other two traces'. A trace
// is kept compact (reader.js's Stream): 10^5 forest-worst edges, comp_forest's
// longest trace within the page's bounds (127 vertices, 10^5 edges), keep 113 MB.
// The worker counts the real trace's steps and bytes as the program writes them and
// keeps nothing of a trace past the limit.
const BUDGET = 256e6;
const LIMIT = BUDGET / 2;
const SVGNS = "http://www.w3.org/2000/svg";

let data = null; // data.json: the programs' sources, their counted words, the examples
// A page opened as a file may start no worker (nor fetch its programs): start() says
// how to serve it instead.
const worker = location.protocol === "file:" ? null : new Worker("worker.js");
const waiting = {};
let nextId = 1;
const panels = {};
let active = null; // the program the keys step, the one last clicked
// What the page ran, for its tests: {program: {stdout, other, status, steps, ms, ...}};
// and standard error again, as the program wrote it, from the trace kept.
window.pageRuns = {};
window.pageStderr = (program) => panels[program].run.trace.text();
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
    worker.postMessage({ id, program, input, limit, tally: data.programs[program].tally });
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
// n m on the first line, then a pair a line, as a graph is written by hand.
function graphText(n, edges) {
  return `${n} ${edges.length}\n` + edges.map(([u, v]) => `${u} ${v}\n`).join("");
}

// The browser's text box lays out each line it holds, some 1.4 KB of Chromium's
// memory a line (LINE_BYTES): 135 MB for 10^5 edges a pair a line, 19 MB at ten pairs
// a line. A graph of more than PAIRS pairs (more than PAIRS + 1 line breaks, its
// first line n m) goes into the box ten pairs a line, two blanks apart, whether a
// generator made it or it was pasted or dropped there: the same words in the same
// order, only the white space between them changed, which the programs skip (C's
// isspace: blank, tab, newline, vertical tab, form feed, carriage return; not the
// other spaces of Unicode, which a program reads as a word it refuses).
const PAIRS = 1000;
const LINE_BYTES = 1400;
function boxed(text) {
  let lines = 0;
  for (let i = text.indexOf("\n"); i >= 0 && lines <= PAIRS + 1; i = text.indexOf("\n", i + 1)) lines += 1;
  if (lines <= PAIRS + 1) return text;
  const words = text.split(/[ \t\n\v\f\r]+/).filter((word) => word !== "");
  const out = [words.slice(0, 2).join(" ")];
  for (let k = 2; k < words.length; k += 20) {
    const pairs = [];
    for (let j = k; j < Math.min(k + 20, words.length); j += 2) pairs.push(words.slice(j, j + 2).join(" "));
    out.push(pairs.join("  "));
  }
  return out.join("\n") + "\n";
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

  // A graph larger than its box (past 100 vertices) scrolls within it to the
  // step's marks, the edge handled, its endpoints and the vertex a walk or search is
  // at, centred where they are not all in view.
  reveal(box) {
    if (box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight) return;
    const marks = [...this.svg.querySelectorAll(".pair.current, .vertex.end, .vertex.at")];
    if (!marks.length) return;
    const at = box.getBoundingClientRect();
    const rects = marks.map((mark) => mark.getBoundingClientRect());
    const left = Math.min(...rects.map((r) => r.left)) - at.left + box.scrollLeft;
    const right = Math.max(...rects.map((r) => r.right)) - at.left + box.scrollLeft;
    const top = Math.min(...rects.map((r) => r.top)) - at.top + box.scrollTop;
    const bottom = Math.max(...rects.map((r) => r.bottom)) - at.top + box.scrollTop;
    if (left < box.scrollLeft || right > box.scrollLeft + box.clientWidth) box.scrollLeft = (left + right - box.clientWidth) / 2;
    if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) box.scrollTop = (top + bottom - box.clientHeight) / 2;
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
      // a vertex the drawing gave no colour, as dfs's before its lists: unmarked
      dot.setAttribute("fill", fill && fill[v] ? fill[v] : "white");
      const cls = "vertex" + (ends.has(v) ? " end" : "") + (rings.has(v) ? " at" : "") + (strongs.has(v) ? " strong" : "");
      if (dot.getAttribute("class") !== cls) dot.setAttribute("class", cls);
    }
  }
}
// What a refusal means: the check at the line marked failed, and the program's
// manual page says what its message means (its DIAGNOSTICS, in data.json), its
// placeholders filled in with the message's own numbers: {K}th the 2nd, {n} 3.
// Also the message's numbers by placeholder: {K: "2", V: "4", n: "3"}.
function refusal(program, run) {
  const message = ((run.other || [])[0] || "").slice(program.length + 2);
  let means = "";
  let value = {};
  for (const [pattern, meaning, names] of data.programs[program].diagnostics) {
    const found = new RegExp(pattern).exec(message);
    if (!found) continue;
    value = Object.fromEntries(names.map((name, k) => [name, found[k + 1]]));
    means = meaning.replace(/\{(\w+)\}(th)?/g, (_, name, th) => (name in value ? (th ? ordinal(value[name]) : value[name]) : name + (th || "")));
    break;
  }
  const said = `The check at the marked line failed, so the program stops here: ${means} It writes one line on standard error, "${program}: ${message}", nothing on standard output, and exits with status ${run.status}.`;
  return [said, value];
}
// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st
function ordinal(number) {
  const n = Number(number);
  const tens = Math.floor(n / 10) % 10;
  const last = n % 10;
  return number + (tens !== 1 && last >= 1 && last <= 3 ? ["st", "nd", "rd"][last - 1] : "th");
}

// The words of a step, the method's own (WORDS of <method>/rules.py, in data.json),
// filled in by name as str.format fills them for the committed pictures; with table
// "questions", the words of its prediction mode (QUESTIONS) alike.
function say(program, key, fields, table = "words") {
  return data.programs[program][table][key].replace(/\{(\w+)\}/g, (_, name) => {
    if (!(name in fields)) throw new Error(`${program}: ${key} needs ${name}`);
    return String(fields[name]);
  });
}

// One method's panel: its trace, where it is, and how it is drawn.
class Panel {
  constructor(program) {
    this.program = program;
    this.root = $("#method").content.firstElementChild.cloneNode(true);
    this.root.dataset.program = program;
    $(".name", this.root).textContent = program;
    $(".how", this.root).textContent = METHODS[program].how;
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
    this.resetPredict();
    const on = (cls, f) => $(cls, this.root).addEventListener("click", () => {
      activate(this.program);
      f();
    });
    on(".first", () => this.go(0));
    on(".back", () => this.go(this.at - 1));
    on(".forward", () => this.forward());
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
    // an answer: a button the question offers, or a vertex of the graph or the drawing
    // where the question takes one
    $(".answers", this.root).addEventListener("click", (event) => {
      const button = event.target.closest("button[data-answer]");
      if (button) this.answer(button.dataset.answer, button.textContent);
    });
    for (const cls of [".graph", ".drawing"]) {
      $(cls, this.root).addEventListener("click", (event) => {
        const dot = event.target.closest("circle[data-v]");
        const open = this.predict.open;
        if (dot && open && open.vertices) this.answer(dot.dataset.v, `vertex ${dot.dataset.v}`);
      });
    }
    new ResizeObserver(() => this.showLine()).observe(pre);
  }

  // A panel that has nothing to step: its marks cleared, its buttons dead, and why.
  refuse(message) {
    this.stop();
    this.run = null;
    this.resetPredict();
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
    return this.run ? this.run.trace.length : 0;
  }

  load(run, text) {
    this.stop();
    this.run = run;
    this.resetPredict();
    $(".drawing", this.root).replaceChildren(); // what the run before kept too
    this.root.classList.remove("refused-panel");
    for (const control of this.root.querySelectorAll(".controls button, .controls input, .controls select, .slider")) control.disabled = false;
    let read = null;
    try {
      read = Reader.read(text);
    } catch (error) {
      read = null; // input the programs refuse before its first edge: no graph to draw
    }
    this.graph = read && read[0] >= 0 && read[0] < 128 ? new GraphView(read[0], read[1]) : null;
    this.edges = read ? read[1] : [];
    $(".graph", this.root).replaceChildren(...(this.graph ? [this.graph.svg] : []));
    $(".legend", this.root).textContent = this.graph ? METHODS[this.program].legend : "";
    const trace = run.trace;
    this.edgeSteps = trace.starts; // each edge's first step, as the trace was read
    const method = METHODS[this.program];
    this.prepared = method.prepare ? method.prepare(trace) : null;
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
    this.unask();
    if (this.program === active) share();
  }

  // Forward by steps (→, the forward button, play's ticks). In the prediction mode a
  // decision of the method not answered yet is asked first, with the step before it
  // shown, and the panel waits for the answer; every other move (back, the first and
  // last steps, the edges, the slider) goes where it is sent and asks nothing.
  forward(by = 1) {
    if (!this.run || this.predict.open) return;
    const to = Math.min(this.end(), this.at + by);
    if (predicting()) {
      for (let k = this.at + 1; k <= to; k++) {
        if (this.ask(k)) return;
      }
    }
    this.go(to);
  }

  // Asks the question before step k, with step k - 1 shown, if k is a decision not
  // answered this run; false, and nothing moved, if it is none.
  ask(k) {
    const question = this.question(k);
    if (!question) return false;
    this.stop();
    this.go(k - 1);
    this.predict.open = Object.assign({ k }, question);
    this.showPredict();
    const first = $(".answers button", this.root);
    // the keyboard's answer a Tab or an Enter away, where the keys were stepping
    const from = document.activeElement;
    if (first && (!from || from === document.body || this.root.contains(from))) first.focus({ preventScroll: true });
    return true;
  }

  // The method's question before step k, if k is a decision not answered this run.
  question(k) {
    const method = METHODS[this.program];
    if (!method.question || k >= this.end() || this.predict.answered.has(k)) return null;
    return method.question(this, k);
  }

  // The question answered with id (said as words): the run's own step shown, and
  // whether the answer was the run's.
  answer(id, words) {
    const open = this.predict.open;
    if (!open) return;
    const right = id === open.answer;
    this.predict.asked += 1;
    if (right) this.predict.right += 1;
    this.predict.answered.add(open.k);
    this.go(open.k);
    this.predict.verdict = { right, said: right ? `right: ${open.said}` : `wrong (you said ${words}): ${open.said}` };
    this.showPredict();
  }

  // No question open and no verdict shown: the panel has moved, or the mode changed.
  unask() {
    this.predict.open = null;
    this.predict.verdict = null;
    this.showPredict();
  }

  // A run's questions start unasked and its tally at none.
  resetPredict() {
    this.predict = { open: null, verdict: null, answered: new Set(), asked: 0, right: 0 };
    this.showPredict();
  }

  // The prediction mode's box: the question open, with its answers, or the verdict
  // on the last one, and the tally; hidden while the mode is off.
  showPredict() {
    const box = $(".predict", this.root);
    const { open, verdict } = this.predict;
    box.hidden = !predicting() || !this.run;
    this.root.classList.toggle("asking", Boolean(open && open.vertices && !box.hidden));
    $(".ask", box).textContent = open ? open.ask : "";
    $(".answers", box).replaceChildren(...(open ? open.choices.map(([id, words]) => el("button", { type: "button", "data-answer": id }, words)) : []));
    const said = $(".verdict", box);
    said.textContent = verdict ? verdict.said : "";
    said.className = "verdict" + (verdict ? (verdict.right ? " right" : " wrong") : "");
    $(".tally", box).textContent = `right ${this.predict.right} of ${this.predict.asked}`;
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
  }

  // The step that starts the edge after (or before) the one shown.
  nextEdge(direction) {
    const starts = this.edgeSteps;
    if (direction > 0) {
      const j = Reader.below(starts, this.at) + 1;
      this.go(j < starts.length ? starts[j] : this.end());
    } else {
      const j = Reader.below(starts, this.at - 1);
      this.go(j >= 0 ? starts[j] : 0);
    }
  }

  toggle() {
    if (this.timer) return this.stop();
    if (this.predict.open) return; // the question waits for its answer
    if (this.at >= this.end()) this.go(0);
    const rate = Number($(".speed", this.root).value);
    const perTick = Math.max(1, Math.round(rate / 32));
    this.timer = setInterval(() => this.forward(perTick), (1000 * perTick) / rate);
    $(".play", this.root).textContent = "⏸ pause";
  }

  stop() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    $(".play", this.root).textContent = "▶ play";
  }

  // The index of the last step of word at or before k, or -1.
  lastOf(word, k) {
    return this.run.trace.lastOf(word, k);
  }

  // The unit steps word counts in the first upto steps.
  total(word, upto) {
    return this.run.trace.total(word, upto);
  }

  draw() {
    const run = this.run;
    const trace = run.trace;
    const k = this.at;
    const atEnd = k === this.end();
    const shown = atEnd ? k - 1 : k; // the step whose state is drawn
    this.root.dataset.step = String(k);
    this.root.dataset.steps = String(trace.length);
    $(".slider", this.root).value = String(k);
    $(".count", this.root).textContent = atEnd ? `end, after ${trace.length} step${trace.length === 1 ? "" : "s"}:` : `step ${k + 1} of ${trace.length}:`;
    $(".line", this.root).textContent = atEnd ? (run.status === 0 ? "answer" : "exit " + run.status) : "@" + [trace.word(k)].concat(trace.args(k)).join(" ");
    const upto = atEnd ? trace.length : k + 1;
    $(".units", this.root).textContent = "unit steps so far: " + data.programs[this.program].counted.map((w) => `${w} ${this.total(w, upto)}`).join(" · ");
    const drawing = $(".drawing", this.root);
    for (const child of [...drawing.children]) if (!child.hasAttribute("data-kept")) child.remove();
    $(".caption", this.root).textContent = "";
    $(".edge", this.root).textContent = "";
    this.view = {};
    const word = shown >= 0 ? trace.word(shown) : null;
    // A refusal changes nothing: the state drawn is the one it refused from, and
    // the edge marked is the one refused, its endpoints that are vertices ringed.
    const refused = word === "refused";
    const state = refused ? shown - 1 : shown;
    if (state >= 0) METHODS[this.program].draw(this, state, drawing, refused);
    if (refused) {
      const [said, value] = refusal(this.program, run);
      const pair = value.K ? this.edges[Number(value.K) - 1] : undefined;
      $(".edge", this.root).textContent = pair ? `edge ${value.K}: (${pair[0]}, ${pair[1]}), refused` : "";
      $(".caption", this.root).textContent = said;
      this.view.current = pair || null;
    }
    if (this.graph) {
      this.graph.show(this.view);
      this.graph.reveal($(".graph", this.root));
    }
    if (word === "answer") {
      const answer = trace.arg(shown, 0);
      $(".edge", this.root).textContent = "";
      $(".caption", this.root).textContent = `the method ends with ${answer + 1} component${answer === 0 ? "" : "s"}: the answer printed is ${answer + 1} - 1 = ${answer}, the edges still needed to connect the graph`;
    }
    // A long table scrolls within itself: to the slot or mark of this step.
    for (const cells of drawing.querySelectorAll(".cells")) {
      const mark = cells.querySelector(".cell.at, .cell.rewritten");
      if (mark) cells.scrollTop = Math.max(0, mark.offsetTop - cells.offsetTop - cells.clientHeight / 2);
    }
    this.outcome(atEnd);
    this.mark(atEnd ? null : k);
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

  // The line of the program's own source that step k wrote as its own; at the end
  // (k null), the answer's, when the program printed one.
  mark(k) {
    const trace = this.run.trace;
    const last = trace.length - 1;
    let line = null;
    if (k !== null) line = trace.line(k);
    else if (last >= 0 && (trace.word(last) === "answer" || trace.word(last) === "refused")) line = trace.line(last);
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




}

// The prediction mode, one switch for every panel.
function predicting() {
  return $("#predict").checked;
}

function activate(program) {
  active = program;
  share();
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

let ran = ""; // the graph the panels ran, which the box may no longer hold

// The runs of the graph in the box, each trace kept up to limit bytes (LIMIT, or
// less for the tests of a refusal).
async function runAll(limit = LIMIT) {
  const text = $("#graph").value;
  ran = text;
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
    const run = await runIn(program, text, limit);
    const back = performance.now();
    if (run.failed) {
      notes.push(`${program}: ${run.failed}`);
      panel.refuse(run.failed);
      window.pageRuns[program] = { failed: run.failed };
      continue;
    }
    if (run.over) {
      const mb = (run.errBytes / 1e6).toFixed(1);
      const message = `${program} ran and printed ${run.stdout.trim()}, but its trace has ${run.errLines.toLocaleString("en")} steps (${mb} MB of text), past the ${(limit / 1e6).toFixed(1)} MB the page keeps of one trace: not stepped here; the console program runs it in full; its unit steps: ${data.programs[program].counted.map((w) => `${w} ${run.totals[w].toLocaleString("en")}`).join(" · ")}`;
      panel.refuse(message);
      window.pageRuns[program] = { refused: message, stdout: run.stdout, status: run.status, steps: run.errLines, ms: run.ms };
      notes.push(message);
      continue;
    }
    try {
      run.trace = new Reader.Trace(run.trace);
      panel.load(run, text);
    } catch (error) {
      // a trace the page cannot draw (one it was never made for): said, and the
      // other panels still run, rather than a page that stays "running…"
      const message = `${program}: the page could not draw its trace: ${error}`;
      panel.refuse(message);
      notes.push(message);
      window.pageRuns[program] = { failed: message, stdout: run.stdout, other: run.other, status: run.status };
      continue;
    }
    window.pageRuns[program] = {
      stdout: run.stdout, other: run.other, status: run.status, steps: run.trace.length,
      errLines: run.errLines, errBytes: run.errBytes, errHash: run.errHash, kept: run.kept,
      ms: run.ms, roundMs: back - asked, drawMs: performance.now() - back,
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
    status.textContent = "the programs refuse this input: " + ((errors[0].other || [])[0] || `exit status ${errors[0].status}`);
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
  // an answer button takes its own Enter and space
  if (target.matches && target.matches(".answers button") && (event.key === " " || event.key === "Enter")) return;
  const number = Number(event.key);
  if (/^[1-9]$/.test(event.key) && number <= data.order.length) return activate(data.order[number - 1]);
  const panel = panels[active];
  const keys = {
    ArrowRight: () => panel.forward(),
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

// The address carries the graph run and what is shown of it, the method last
// clicked and its step, so that a link opens the same graph at the same step:
// #graph=<the text>&program=comp_forest&step=21 (step 21 of its trace, as the panel
// counts; past the last, the end). An older link's &edge=4 opens edge 4's first step.
// With the prediction mode on, &predict=1: the link opens with the mode on and, where
// the step after the one shown is a decision, its question open, the tally at none
// (the learner's own, not the sender's).
// It follows each step, a moment after the last (a browser refuses an address
// rewritten hundreds of times a second, as playing would).
let sharing = null;
const LONGEST = 8000; // characters of an address, well inside what browsers take
function share() {
  clearTimeout(sharing);
  sharing = setTimeout(() => {
    const parts = new URLSearchParams();
    parts.set("graph", Reader.address(ran));
    const panel = panels[active];
    if (panel && panel.run) {
      parts.set("program", active);
      parts.set("step", String(panel.at + 1));
    }
    if (predicting()) parts.set("predict", "1");
    const address = location.pathname + location.search;
    // A graph too long for an address leaves it out, and no other graph's link
    // stays in its place.
    const fits = parts.toString().length < LONGEST;
    history.replaceState(null, "", fits ? address + "#" + parts.toString() : address);
    $("#too-long").textContent = fits ? "" : `This graph is too long for the page's address (${LONGEST.toLocaleString("en")} characters): a link to this page does not carry it.`;
  }, 150);
}
function shared() {
  const parts = new URLSearchParams(location.hash.slice(1));
  const number = (name) => Number(parts.get(name)) || null;
  return { graph: parts.get("graph"), program: parts.get("program"), step: number("step"), edge: number("edge"), predict: parts.get("predict") === "1" };
}

// Loads a script of the page's folder; its table entries are then in METHODS.
function script(src) {
  return new Promise((resolve, reject) => {
    const node = el("script", { src });
    node.onload = resolve;
    node.onerror = () => reject(new Error(`${src} did not load`));
    document.head.append(node);
  });
}

async function start() {
  if (location.protocol === "file:") {
    const status = $("#status");
    status.className = "refused";
    // its own folder, where it was built or installed
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, ""));
    status.textContent = `This page was opened as a file, and a browser does not let a file's page load its programs (WebAssembly). Serve its folder over HTTP instead: python3 -m http.server --directory "${folder}" 8000, then open http://localhost:8000/.`;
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
  await Promise.all(data.order.map((program) => script(`method/${program}.js`)));
  for (const program of data.order) {
    panels[program] = new Panel(program);
    $("#methods").append(panels[program].root);
    $("#tabs").append(el("button", { type: "button", "data-program": program }, program)); // pressed by activate
  }
  $("#method-keys").textContent = data.order.map((_, k) => k + 1).join(" ");
  active = data.order[0];
  const number = (id) => Number($(id).value);
  $("#gen-random").addEventListener("click", () => {
    $("#graph").value = boxed(randomGraph(Math.max(1, Math.min(127, number("#gen-n"))), Math.max(0, number("#gen-m")), number("#gen-seed")));
    runAll();
  });
  $("#gen-worst").addEventListener("click", () => {
    $("#graph").value = boxed(forestWorst(Math.max(1, Math.min(127, number("#gen-n"))), Math.max(0, number("#gen-m"))));
    runAll();
  });
  $("#run").addEventListener("click", () => runAll());
  for (const radio of document.querySelectorAll('input[name="layout"]')) radio.addEventListener("change", layout);
  $("#predict").addEventListener("change", () => {
    for (const panel of Object.values(panels)) panel.unask();
    share();
  });
  for (const button of document.querySelectorAll("#tabs button")) button.addEventListener("click", () => activate(button.dataset.program));
  activate(active);
  layout();
  const link = shared();
  if (link.graph) {
    $("#graph").value = Reader.unaddress(link.graph);
    $("#predict").checked = link.predict;
  }
  $("#graph").addEventListener("input", () => {
    const box = $("#graph");
    const put = boxed(box.value);
    $("#boxed").textContent = "";
    if (put !== box.value) {
      const lines = box.value.split("\n").length - (box.value.endsWith("\n") ? 1 : 0);
      box.value = put;
      $("#boxed").textContent = `The graph's ${lines.toLocaleString("en")} lines were put ten pairs a line: the same numbers in the same order, which the programs read alike, where the box would hold some ${Math.round((lines * LINE_BYTES) / 1e6)} MB of the browser's memory for a line each.`;
    }
    for (const panel of Object.values(panels)) if (panel.run) panel.stale(true);
    $("#status").className = "refused";
    $("#status").textContent = "The graph was edited: the panels show the graph before until the programs run again.";
  });
  await runAll();
  if (link.graph && panels[link.program]) {
    const panel = panels[link.program];
    activate(link.program);
    if (link.step) panel.go(link.step - 1);
    else if (link.edge) panel.jump(link.edge);
    // a quiz's link opens at its question: the one before the next step, as → asks it
    if (predicting()) panel.ask(panel.at + 1);
  }
}

// A page that cannot start (a script of its folder missing or broken) says so, and
// counts as ready: it will not become so by waiting.
start().catch((error) => {
  const status = $("#status");
  status.className = "refused";
  status.textContent = `The page could not start: ${error}`;
  window.pageReady = true;
});
