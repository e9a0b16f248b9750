// comp_dfs on the page (web/page/page.js loads it into each panel of it): its
// drawing of a step, the lists and the searches, and what its graph shows.
"use strict";

METHODS.comp_dfs = {
  how: "adjacency lists, depth-first search",
  // what its graph shows, under it
  legend: "Shaded, thick border: marked (visited). Bold blue: the path of searches running, from the vertex main started at; bold: the list entry looked at now (or the edge appended); blue ring: the search running now. In the lists, an entry's small tag is eK, the edge K that put it there, until a search looks at it; then #k: the kth entry the searches looked at.",
  // A list shows at most WINDOW of its entries at a time, those around the entry
  // the method is at in it (looked at now or last, or appended last), with the count
  // of those left out before and after: at 10^5 edges one list holds 2 * 10^5
  // entries, and an element each took most of a gigabyte and seconds a key.
  WINDOW: 64,
  prepare(trace) {
    // Per list, in its entries' order, the step that appended each, its vertex and
    // edge, and the steps of the looks, which go through a list in order (one search
    // a vertex, its entries in turn); each vertex's mark and the search that found
    // it: the lists, the marks and the path at a step follow.
    const d = { marked: {}, caller: {}, top: new Int32Array(trace.length) };
    // One @list per vertex; input refused before them shows the lists appended to.
    d.vertices = trace.positions("list").length;
    if (!d.vertices) for (const k of trace.positions("append")) d.vertices = Math.max(d.vertices, trace.arg(k, 1));
    const degree = new Int32Array(d.vertices + 1);
    for (const k of trace.positions("append")) degree[trace.arg(k, 1)]++;
    const lookCount = new Int32Array(d.vertices + 1);
    for (const k of trace.positions("look")) lookCount[trace.arg(k, 0)]++;
    const list = (u) => ({ appendedAt: new Int32Array(degree[u]), v: new Int32Array(degree[u]), e: new Int32Array(degree[u]), lookedAt: new Int32Array(lookCount[u]), number: new Int32Array(lookCount[u]), appended: 0, looked: 0 });
    d.rows = [null];
    for (let u = 1; u <= d.vertices; u++) d.rows.push(list(u));
    const stack = [];
    let looks = 0;
    for (let k = 0; k < trace.length; k++) {
      const word = trace.word(k);
      if (word === "append") {
        const row = d.rows[trace.arg(k, 1)];
        const i = row.appended++;
        row.appendedAt[i] = k;
        row.v[i] = trace.arg(k, 3);
        row.e[i] = trace.arg(k, 0);
      }
      if (word === "mark") {
        const u = trace.arg(k, 0);
        d.marked[u] = k;
        d.caller[u] = stack.length ? stack[stack.length - 1] : 0;
        stack.push(u);
      }
      if (word === "look") {
        const row = d.rows[trace.arg(k, 0)];
        row.lookedAt[row.looked] = k;
        row.number[row.looked++] = ++looks;
      }
      if (word === "done") stack.pop();
      d.top[k] = stack.length ? stack[stack.length - 1] : 0;
    }
    this.lists(d);
    return d;
  },
  // The lists' elements, made once: a row a vertex, each with its name, the count
  // left out before the window, a slot for each entry the window can show, the count
  // left out after it, and "(empty)"; draw fills in the slots.
  lists(d) {
    const box = el("div", { class: "lists", "data-kept": "" });
    for (let u = 1; u <= d.vertices; u++) {
      const row = d.rows[u];
      row.root = el("div", { class: "list", "data-u": u }, el("span", { class: "u" }, `a[${u}]`));
      row.before = el("span", { class: "more", "data-u": u });
      row.root.append(row.before);
      row.slots = [];
      for (let j = 0; j < Math.min(this.WINDOW, row.appendedAt.length); j++) {
        // its vertex, a text node, then its tag; what each holds now is kept beside
        // it, so that a step writes only what changed (a write costs more than the
        // compare, and each invalidates the row's style and layout)
        const vertex = document.createTextNode("");
        const tag = document.createTextNode("");
        const cell = el("span", { class: "entry", "data-u": u }, vertex, el("small", {}, tag));
        row.slots.push({ cell, vertex, tag, i: -1, state: "entry", shown: true, said: "" });
        row.root.append(cell);
      }
      row.after = el("span", { class: "more", "data-u": u });
      row.empty = el("span", { class: "entry empty" }, "(empty)");
      row.root.append(row.after, row.empty);
      row.drawn = "";
      box.append(row.root);
    }
    d.box = box;
    // the visited marks, a cell a vertex, made once too
    d.visited = el("div", { class: "cells visited", "data-kept": "" });
    d.cells = [null];
    for (let i = 1; i <= d.vertices; i++) {
      const v = el("span", { class: "v" }, "0");
      const cell = el("div", { class: "cell", "data-i": i, "data-visited": 0 }, el("span", { class: "i" }, `visited[${i}]`), v);
      d.cells.push({ cell, v, on: false, rewritten: false });
      d.visited.append(cell);
    }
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
    // The rows were made once, by prepare, and each step fills in only the rows whose
    // window or entries changed since the step drawn last.
    const box = d.box;
    if (box.parentNode !== drawing) drawing.prepend(box);
    // the entry of this step, [u, i]
    const now = step[0] === "look" ? [step[1][0], step[1][1]] : step[0] === "append" && !refused ? [step[1][1], step[1][2]] : null;
    let nowCell = null;
    for (let u = 1; u <= vertices; u++) {
      const row = d.rows[u];
      // how many of the row's entries were appended, and looked at, by step k
      const appended = Reader.below(row.appendedAt, k) + 1;
      const looked = Reader.below(row.lookedAt, k) + 1;
      const at = now && now[0] === u ? now[1] : looked ? looked - 1 : appended - 1;
      const from = Math.max(0, Math.min(at - this.WINDOW / 2, appended - this.WINDOW));
      const to = Math.min(appended, from + this.WINDOW);
      const drawn = [appended, looked, from, now && now[0] === u ? now[1] : -1].join();
      if (drawn !== row.drawn) {
        row.drawn = drawn;
        row.before.hidden = from === 0;
        row.before.textContent = `… ${from} before`;
        row.after.hidden = to === appended;
        row.after.textContent = `${appended - to} more …`;
        row.empty.hidden = appended > 0;
        const nowAt = now && now[0] === u ? now[1] : -1;
        for (let j = 0; j < row.slots.length; j++) {
          const slot = row.slots[j];
          const i = from + j;
          const shown = i < to;
          if (shown !== slot.shown) slot.cell.hidden = !(slot.shown = shown);
          if (!shown) continue;
          const state = i < looked ? (i === nowAt ? "entry looked now" : "entry looked") : i === nowAt ? "entry now" : "entry";
          if (state !== slot.state) slot.cell.className = slot.state = state;
          if (i !== slot.i) {
            slot.cell.setAttribute("data-i", (slot.i = i));
            slot.vertex.data = row.v[i];
          }
          const said = i < looked ? "#" + row.number[i] : "e" + row.e[i];
          if (said !== slot.said) slot.tag.data = slot.said = said;
        }
      }
      if (now && now[0] === u) nowCell = row.slots[now[1] - from].cell;
    }
    // the entry of this step scrolled to the middle of the lists' box (measured on
    // the screen: a row's offsetTop is not the box's)
    if (nowCell) box.scrollTop += nowCell.getBoundingClientRect().top - box.getBoundingClientRect().top - box.clientHeight / 2;
    if (d.visited.parentNode !== drawing) drawing.append(d.visited);
    for (let i = 1; i <= vertices; i++) {
      const c = d.cells[i];
      const on = d.marked[i] !== undefined && d.marked[i] <= k;
      const rewritten = step[0] === "mark" && step[1][0] === i;
      if (on !== c.on) {
        c.on = on;
        c.cell.dataset.visited = on ? 1 : 0;
        c.v.textContent = on ? "1" : "0";
      }
      if (rewritten !== c.rewritten) c.cell.classList.toggle("rewritten", (c.rewritten = rewritten));
    }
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
