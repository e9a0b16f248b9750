// comp_relabel on the page (web/page/page.js loads it into each panel of it): its
// drawing of a step, the label table, and what its graph shows.
"use strict";

METHODS.comp_relabel = {
  how: "relabels: a label per vertex",
  // what its graph shows, under it
  legend: "Each component of two or more vertices so far in a colour of its own; white: a vertex alone in its component; past 8 such components at once, the ones left grey are named under the graph by their label. Bold: the edge read now, its endpoints ringed; faint: edges not read yet; blue ring: the slot the scan looks at.",
  // Paul Tol's "light" scheme without its grey: colours told apart by colour-blind
  // readers too, each light enough for the vertex numbers drawn on it in black.
  palette: ["#77AADD", "#EE8866", "#44BB99", "#EEDD88", "#FFAABB", "#99DDFF", "#BBCC33", "#AAAA00"],
  grey: "#DDDDDD", // the scheme's grey: a component with no colour left, named
  // Which colour each label has while it labels two or more vertices: a label only
  // grows until the scan that rewrites it away, so it is one stretch of steps, from
  // the step that gives it a second vertex to the one that takes its last; the
  // stretches get colours in the order they start, each the first free one, so no
  // two labels that are there at once share one, and a label keeps its colour.
  // Past 8 at once, a label starts with none: -1. {label: [from, to, colour]}.
  // One pass over the trace, which keeps the steps' arguments as they are asked.
  prepare(trace) {
    const size = new Map();
    const span = new Map();
    let labels = [];
    let x = 0;
    const grow = (label, by, k) => {
      const now = (size.get(label) || 0) + by;
      size.set(label, now);
      if (now >= 2 && !span.has(label)) span.set(label, [k, Infinity, -1]);
      if (now === 0 && span.has(label)) span.get(label)[1] = k;
    };
    for (let k = 0; k < trace.length; k++) {
      const word = trace.word(k);
      if (word === "labels" && !labels.length) {
        labels = trace.args(k);
        for (const label of labels) grow(label, 1, k);
      } else if (word === "edge") x = trace.arg(k, 3);
      else if (word === "rewrite") {
        const i = trace.arg(k, 0);
        grow(labels[i - 1], -1, k);
        grow(x, 1, k);
        labels[i - 1] = x;
      }
    }
    const free = this.palette.map((_, c) => c);
    const taken = [];
    for (const got of [...span.values()].sort((a, b) => a[0] - b[0])) {
      for (let j = taken.length - 1; j >= 0; j--) {
        if (taken[j][0] <= got[0]) {
          free.push(taken[j][1]);
          taken.splice(j, 1);
        }
      }
      free.sort((a, b) => a - b);
      if (free.length) {
        got[2] = free.shift();
        taken.push([got[1], got[2]]);
      }
    }
    return { span };
  },
  // comp_relabel: the label table as the last @labels wrote it, with the slots the
  // scan has rewritten since; at an edge its x and y, the slots labelled y, the scan
  // so far and the slot rewritten now; after an edge the slots it rewrote.
  draw(panel, k, drawing, refused) {
    const trace = panel.run.trace;
    const at = panel.lastOf("labels", k);
    const edgeAt = panel.lastOf("edge", k);
    const inEdge = !refused && edgeAt > at; // the edge is read, its table not yet written
    const labels = trace.args(at);
    if (inEdge) for (let j = edgeAt + 1; j <= k; j++) if (trace.word(j) === "rewrite") labels[trace.arg(j, 0) - 1] = trace.arg(edgeAt, 3);
    const [word, args] = trace.at(k);
    const rewriteAt = word === "rewrite" ? args[0] : 0;
    // the count at the end: the slot it looks at, and cnt so far
    const [countAt, countLabel] = word === "count" ? args : [0, 0];
    let cnt = 0;
    if (countAt) for (let j = at + 1; j <= k; j++) cnt += trace.arg(j, 2);
    const after = !refused && at === k && edgeAt >= 0 && edgeAt < at; // the table the edge just wrote
    const edge = inEdge || after ? trace.args(edgeAt) : null;
    const before = at > 0 ? trace.args(panel.lastOf("labels", at - 1)) : null;
    const scanAt = word === "scan" ? args[0] : 0;
    const cells = el("div", { class: "cells" });
    labels.forEach((label, index) => {
      const i = index + 1;
      const cell = el("div", { class: "cell", "data-i": i, "data-label": label }, el("span", { class: "i" }, `c[${i}]`), el("span", { class: "v" }, String(label)));
      if (inEdge && label === edge[4] && edge[3] !== edge[4]) cell.classList.add("y");
      if (inEdge && scanAt && i < scanAt) cell.classList.add("scanned");
      if (i === scanAt || i === countAt) cell.classList.add("at");
      if ((after && before && before[index] !== label) || i === rewriteAt) cell.classList.add("rewritten");
      cells.append(cell);
    });
    drawing.append(cells);
    const fill = labels.map((label) => this.colour(panel.prepared, label, k));
    // the components of two or more vertices with no colour left, by their label
    const grey = [...new Set(labels.filter((_, index) => fill[index] === this.grey))];
    if (grey.length) {
      const named = grey.map((label) => `label ${label} (${labels.flatMap((l, i) => (l === label ? [i + 1] : [])).join(", ")})`);
      drawing.append(el("p", { class: "names" }, `Grey, as more than ${this.palette.length} components of two or more vertices are here at once: ${named.join("; ")}.`));
    }
    panel.view = {
      read: edgeAt >= 0 ? trace.arg(edgeAt, 0) : 0,
      current: edge && (inEdge || after) ? [edge[1], edge[2]] : null,
      fill: [null].concat(fill),
      ring: scanAt || rewriteAt || countAt ? [scanAt || rewriteAt || countAt] : [],
    };
    if (countAt) {
      $(".caption", panel.root).textContent = say(panel.program, args[2] ? "count" : "counted", { i: countAt, label: countLabel, cnt });
    } else if (edge && (inEdge || after)) {
      const [e, u, v, x, y] = edge;
      $(".edge", panel.root).textContent = `edge ${e}: (${u}, ${v}), x = c[${u}] = ${x}, y = c[${v}] = ${y}`;
      if (after) {
        let scanned = 0;
        for (let j = edgeAt; j < at; j++) if (trace.word(j) === "scan") scanned++;
        const rewritten = labels.filter((label, index) => before[index] !== label).length;
        $(".caption", panel.root).textContent = scanned ? say(panel.program, "joined", { x, y, count: rewritten }) : u === v ? say(panel.program, "looped", {}) : say(panel.program, "unchanged", { x });
      } else if (rewriteAt) {
        $(".caption", panel.root).textContent = say(panel.program, "rewrite", { i: rewriteAt, x, u });
      } else if (scanAt) {
        const label = labels[scanAt - 1];
        $(".caption", panel.root).textContent = say(panel.program, label === y ? "becomes" : "keeps", { i: scanAt, x, y, label });
      } else {
        $(".caption", panel.root).textContent = say(panel.program, x !== y ? "differ" : u === v ? "loop" : "same", { e, u, v, x, y });
      }
    } else {
      $(".caption", panel.root).textContent = say(panel.program, "start", {});
    }
  },
  // The prediction mode's decision: at each slot a scan reaches, whether it is
  // rewritten, which the run's next step says (its @rewrite of the slot, or none).
  question(panel, k) {
    const trace = panel.run.trace;
    if (trace.word(k) !== "scan") return null;
    const [e, , , x, y] = trace.args(panel.lastOf("edge", k));
    const i = trace.arg(k, 0);
    // the scan goes up the slots in order, rewriting none past the one it is at
    const label = trace.arg(panel.lastOf("labels", k), i - 1);
    const rewritten = k + 1 < trace.length && trace.word(k + 1) === "rewrite" && trace.arg(k + 1, 0) === i;
    const words = (key) => say(panel.program, key, { e, i, x, y, label }, "questions");
    return {
      ask: words("slot"),
      choices: [["rewritten", words("rewritten")], ["kept", words("kept")]],
      vertices: false,
      answer: rewritten ? "rewritten" : "kept",
      said: words(rewritten ? "was-rewritten" : "was-kept"),
    };
  },
  // The fill of a vertex labelled label at step k: its label's colour, grey (and
  // named under the graph) when it has none; white outside its stretch, where the
  // label is on that vertex alone.
  colour(prepared, label, k) {
    const got = prepared.span.get(label);
    if (got && got[0] <= k && k < got[1]) return got[2] >= 0 ? this.palette[got[2]] : this.grey;
    return "white";
  },
};
