// comp_dfs on the page (web/page/page.js loads it into each panel of it): its
// drawing of a step, the lists and the searches, and what its graph shows.
"use strict";

METHODS.comp_dfs = {
  how: "adjacency lists, depth-first search",
  // what its graph shows, under it
  legend: "Shaded, thick border: marked (visited). Bold blue: the path of searches running, from the vertex main started at; bold: the list entry looked at now (or the edge appended); blue ring: the search running now. In the lists, an entry's small tag is eK, the edge K that put it there, until a search looks at it; then #k: the kth entry the searches looked at.",
  prepare(trace) {
    // Where each list entry was appended and looked at, each vertex marked, and
    // which search found each vertex: the marks and the path at a step follow.
    const d = { appended: {}, looked: {}, marked: {}, caller: {}, top: new Int32Array(trace.length), lookNumber: {} };
    // One @list per vertex; input refused before them shows the lists appended to.
    d.vertices = trace.positions("list").length;
    if (!d.vertices) for (const k of trace.positions("append")) d.vertices = Math.max(d.vertices, trace.arg(k, 1));
    const stack = [];
    let looks = 0;
    for (let k = 0; k < trace.length; k++) {
      const word = trace.word(k);
      if (word === "append") d.appended[trace.arg(k, 1) + "," + trace.arg(k, 2)] = [k, trace.arg(k, 3), trace.arg(k, 0)];
      if (word === "mark") {
        const u = trace.arg(k, 0);
        d.marked[u] = k;
        d.caller[u] = stack.length ? stack[stack.length - 1] : 0;
        stack.push(u);
      }
      if (word === "look") {
        const key = trace.arg(k, 0) + "," + trace.arg(k, 1);
        d.looked[key] = k;
        d.lookNumber[key] = ++looks;
      }
      if (word === "done") stack.pop();
      d.top[k] = stack.length ? stack[stack.length - 1] : 0;
    }
    this.lists(d);
    return d;
  },
  // The lists' elements, every entry the run appends, all hidden: d.lists, with the
  // entries in the order of the steps that append them and that look at them.
  lists(d) {
    const box = el("div", { class: "lists", "data-kept": "" });
    const rows = [null];
    const entries = [];
    const at = {};
    for (let u = 1; u <= d.vertices; u++) {
      const row = el("div", { class: "list", "data-u": u }, el("span", { class: "u" }, `a[${u}]`));
      for (let i = 0; d.appended[u + "," + i]; i++) {
        const key = u + "," + i;
        const [appendedAt, v, e] = d.appended[key];
        const small = el("small");
        const cell = el("span", { class: "entry", "data-u": u, "data-i": i }, String(v), small);
        cell.hidden = true;
        row.append(cell);
        at[key] = { u, i, appendedAt, e, lookedAt: d.looked[key], number: d.lookNumber[key], cell, small, state: "" };
        entries.push(at[key]);
      }
      row.empty = el("span", { class: "entry empty" }, "(empty)");
      row.shown = 0;
      row.append(row.empty);
      rows.push(row);
      box.append(row);
    }
    const byAppend = [...entries].sort((x, y) => x.appendedAt - y.appendedAt);
    const byLook = entries.filter((x) => x.lookedAt !== undefined).sort((x, y) => x.lookedAt - y.lookedAt);
    d.lists = { box, rows, entries, at, byAppend, byLook, drawnAt: -1, now: [] };
  },
  // The entries of sorted (by field) whose field is in (lo, hi].
  *between(sorted, field, lo, hi) {
    let a = 0;
    let b = sorted.length;
    while (a < b) {
      const mid = (a + b) >> 1;
      if (sorted[mid][field] <= lo) a = mid + 1;
      else b = mid;
    }
    for (let j = a; j < sorted.length && sorted[j][field] <= hi; j++) yield sorted[j];
  },
  // The prediction mode's decisions: at each look, whether the search searches the
  // entry (the look's own word, new or marked); at each @done, whom the search
  // returns to, the search that marked the vertex before it (prepare's caller), or
  // main. The choices: main and the searches running.
  question(panel, k) {
    const trace = panel.run.trace;
    const d = panel.prepared;
    const [word, args] = trace.at(k);
    const words = (key, fields) => say(panel.program, key, fields, "questions");
    if (word === "look") {
      const [u, i, v, found] = args;
      const search = found === "new";
      return {
        ask: words("look", { u, i, v }),
        choices: [["search", words("search", { v })], ["pass", words("pass", {})]],
        vertices: false,
        answer: search ? "search" : "pass",
        said: words(search ? "searched" : "passed", { u, v }),
      };
    }
    if (word === "done") {
      const u = args[0];
      const c = d.caller[u];
      const running = [];
      for (let w = d.top[k - 1]; w; w = d.caller[w]) if (w !== u) running.unshift(w);
      return {
        ask: words("done", { u }),
        choices: [["main", words("main", {})]].concat(running.map((w) => [String(w), words("search-of", { w })])),
        vertices: true,
        answer: c ? String(c) : "main",
        said: c ? words("to-search", { u, c }) : words("to-main", { u }),
      };
    }
    return null;
  },
  // comp_dfs: the lists as the appends built them, then the searches: the entries
  // looked at so far (numbered), the one looked at now, the marks, and the path of
  // searches running.
  draw(panel, k, drawing, refused) {
    const trace = panel.run.trace;
    const d = panel.prepared;
    const listAt = panel.lastOf("list", k);
    const step = trace.at(k);
    const vertices = d.vertices;
    // Every entry the run appends was made once, by prepare, and each step sets only
    // what changed: at 10^4 edges, 2 * 10^4 entries made again at every key took
    // most of a second.
    const { box, rows } = d.lists;
    if (box.parentNode !== drawing) drawing.prepend(box);
    // The entries whose state can differ from the step drawn last: those appended or
    // looked at between the two, and the ones looked at or appended now and then.
    const lists = d.lists;
    const now = [];
    if (step[0] === "look") now.push(lists.at[step[1][0] + "," + step[1][1]]);
    if (step[0] === "append" && !refused) now.push(lists.at[step[1][1] + "," + step[1][2]]);
    let touched = lists.entries;
    // past as many steps as there are entries, every entry is looked at once instead
    if (lists.drawnAt >= 0 && Math.abs(k - lists.drawnAt) < lists.entries.length) {
      const lo = Math.min(lists.drawnAt, k);
      const hi = Math.max(lists.drawnAt, k);
      touched = new Set([...this.between(lists.byAppend, "appendedAt", lo, hi), ...this.between(lists.byLook, "lookedAt", lo, hi), ...lists.now, ...now]);
    }
    for (const entry of touched) {
      const looked = entry.lookedAt !== undefined && entry.lookedAt <= k;
      const state = entry.appendedAt > k ? "" : "entry" + (looked ? " looked" : "") + (now.includes(entry) ? " now" : "");
      if (state === entry.state) continue;
      const row = rows[entry.u];
      row.shown += (state ? 1 : 0) - (entry.state ? 1 : 0);
      row.empty.hidden = row.shown > 0;
      entry.state = state;
      entry.cell.hidden = !state;
      entry.cell.className = state || "entry";
      if (state) entry.small.textContent = looked ? `#${entry.number}` : `e${entry.e}`;
    }
    lists.drawnAt = k;
    lists.now = now;
    // the entry of this step scrolled to the middle of the lists' box
    if (now.length) box.scrollTop = Math.max(0, now[0].cell.offsetTop - box.offsetTop - box.clientHeight / 2);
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
    const lastAppend = panel.lastOf("append", k);
    panel.view = {
      read: listAt >= 0 ? Infinity : lastAppend >= 0 ? trace.arg(lastAppend, 0) : 0,
      current: refused ? null : step[0] === "look" ? [step[1][0], step[1][2]] : step[0] === "append" ? [step[1][1], step[1][3]] : null,
      fill: Array.from({ length: vertices + 1 }, (_, i) => (d.marked[i] !== undefined && d.marked[i] <= k ? "#cfe3f1" : "white")),
      strong: Array.from({ length: vertices }, (_, i) => i + 1).filter((i) => d.marked[i] !== undefined && d.marked[i] <= k),
      ring: step[0] === "pass" ? [step[1][0]] : d.top[k] ? [d.top[k]] : [],
      path: tree,
    };
    // first, above the lists, where a long list cannot push it out of the box
    drawing.prepend(el("p", { class: "path" }, path.length ? "running: " + path.join(" → ") : listAt >= 0 ? "no search running" : "reading the edges into the lists"));
    const searches = panel.total("searches", k + 1);
    const [word, args] = step;
    const caption = $(".caption", panel.root);
    if (word === "append") {
      $(".edge", panel.root).textContent = `edge ${args[0]}`;
      caption.textContent = say(panel.program, "append", { e: args[0], u: args[1], i: args[2], v: args[3] });
    } else if (word === "list") caption.textContent = say(panel.program, "list", { u: args[0], count: args.length - 1 });
    else if (word === "pass") caption.textContent = say(panel.program, "pass", { u: args[0] });
    else if (word === "search") caption.textContent = say(panel.program, "search", { u: args[0], s: searches });
    else if (word === "mark") caption.textContent = say(panel.program, "mark", { u: args[0], d: args[1] });
    else if (word === "look") caption.textContent = say(panel.program, args[3], { u: args[0], i: args[1], v: args[2] });
    else if (word === "done") caption.textContent = say(panel.program, d.caller[args[0]] ? "done" : "finished", { u: args[0], c: d.caller[args[0]] });
  },
};
