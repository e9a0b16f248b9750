// comp_relabel on the page (web/page/page.js loads it into each panel of it): its
// drawing of a step, the label table, and what its graph shows.
"use strict";

METHODS.comp_relabel = {
  how: "relabels: a label per vertex",
  // what its graph shows, under it
  legend: "Each vertex coloured by its label: one colour, one component so far. Bold: the edge read now, its endpoints ringed; faint: edges not read yet; blue ring: the slot the scan looks at.",
  // comp_relabel: the label table as the last @labels wrote it, with the slots the
  // scan has rewritten since; at an edge its x and y, the slots labelled y, the scan
  // so far and the slot rewritten now; after an edge the slots it rewrote.
  draw(panel, k, drawing, refused) {
    const trace = panel.run.trace;
    const at = panel.lastOf("labels", k);
    const edgeAt = panel.lastOf("edge", k);
    const inEdge = !refused && edgeAt > at; // the edge is read, its table not yet written
    const labels = [...trace[at][1]];
    if (inEdge) for (let j = edgeAt + 1; j <= k; j++) if (trace[j][0] === "rewrite") labels[trace[j][1][0] - 1] = trace[edgeAt][1][3];
    const rewriteAt = trace[k][0] === "rewrite" ? trace[k][1][0] : 0;
    // the count at the end: the slot it looks at, and cnt so far
    const [countAt, countLabel] = trace[k][0] === "count" ? trace[k][1] : [0, 0];
    let cnt = 0;
    if (countAt) for (let j = at + 1; j <= k; j++) cnt += trace[j][1][2];
    const after = !refused && at === k && edgeAt >= 0 && edgeAt < at; // the table the edge just wrote
    const edge = inEdge || after ? trace[edgeAt][1] : null;
    const before = at > 0 ? trace[panel.lastOf("labels", at - 1)][1] : null;
    const scanAt = trace[k][0] === "scan" ? trace[k][1][0] : 0;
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
    panel.view = {
      read: edgeAt >= 0 ? trace[edgeAt][1][0] : 0,
      current: edge && (inEdge || after) ? [edge[1], edge[2]] : null,
      fill: [null].concat(labels.map((label) => this.colour(label))),
      ring: scanAt || rewriteAt || countAt ? [scanAt || rewriteAt || countAt] : [],
    };
    if (countAt) {
      $(".caption", panel.root).textContent = say(panel.program, trace[k][1][2] ? "count" : "counted", { i: countAt, label: countLabel, cnt });
    } else if (edge && (inEdge || after)) {
      const [e, u, v, x, y] = edge;
      $(".edge", panel.root).textContent = `edge ${e}: (${u}, ${v}), x = c[${u}] = ${x}, y = c[${v}] = ${y}`;
      if (after) {
        const scanned = trace.slice(edgeAt, at).filter(([w]) => w === "scan").length;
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
  // A colour per component label, far apart for labels close together.
  colour(label) {
    return `hsl(${(label * 137.508) % 360}, 70%, 78%)`;
  },
};
