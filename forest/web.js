// comp_forest on the page (web/page/page.js loads it into each panel of it): its
// drawing of a step, the forest of parent links, and what its graph shows.
"use strict";

METHODS.comp_forest = {
  how: "a forest of parent links",
  // what its graph shows, under it
  legend: "Shaded, thick border: a root, one per tree of the forest so far. Bold: the edge read now, its endpoints ringed; faint: edges not read yet; blue ring: where a walk is. Below, the forest of parent links: dashed blue, the links the walks followed; bold vermilion, the link just made.",
  // comp_forest: the forest as the last @parents wrote it, with the link made since;
  // the walks of the edge being handled (dashed), its roots, and the link it added
  // (bold), from the step that made it.
  draw(panel, k, drawing, refused) {
    const trace = panel.run.trace;
    const at = panel.lastOf("parents", k);
    const parents = [0].concat(trace.args(at));
    const n = parents.length - 1;
    const edgeAt = panel.lastOf("edge", k);
    const inEdge = !refused && edgeAt > at;
    const after = !refused && edgeAt >= 0 && !inEdge && at === k;
    const handling = edgeAt >= 0 && (inEdge || after); // an edge's steps, or its end
    const walks = { 1: [], 2: [] };
    let roots = null;
    let links = []; // the link the edge made, [child, parent], from its @link on
    if (handling) {
      for (let j = edgeAt + 1; j <= (inEdge ? k : at); j++) {
        const [word, args] = trace.at(j);
        if (word === "walk") walks[args[0]].push(args[1]);
        if (word === "roots") roots = args;
        if (word === "link") {
          parents[args[0]] = args[1];
          links = [args];
        }
      }
    }
    // the count at the end: the vertex it looks at, and cnt so far
    const [word, args] = trace.at(k);
    const counting = word === "count";
    let cnt = 0;
    if (counting) for (let j = at + 1; j <= k; j++) cnt += trace.arg(j, 1) === 0 ? 1 : 0;
    const current = word === "walk" ? args[1] : counting ? args[0] : null;
    const edge = edgeAt >= 0 ? trace.args(edgeAt) : null;
    panel.view = {
      read: edge ? edge[0] : 0,
      current: handling ? [edge[1], edge[2]] : null,
      fill: parents.map((p) => (p ? "white" : "#cfe3f1")),
      strong: parents.map((p, i) => (i > 0 && !p ? i : 0)).filter((i) => i),
      ring: current !== null ? [current] : roots ? roots : [],
    };
    drawing.append(this.forest(n, parents, [walks[1], walks[2]], links, current, roots && !after ? roots : null));
    // The forest scrolls within its box to where the walk is, or the link just made.
    const spot = drawing.querySelector("circle.vertex.at, line.link.new");
    if (spot) {
      const box = spot.getBBox();
      drawing.scrollTop = Math.max(0, box.y - drawing.clientHeight / 2);
      drawing.scrollLeft = Math.max(0, box.x - drawing.clientWidth / 2);
    }
    if (counting) {
      const [i, pi] = args;
      $(".caption", panel.root).textContent = say(panel.program, pi === 0 ? "count-root" : "count-child", { i, pi, cnt });
    } else if (handling) {
      const [e, u, v] = edge;
      $(".edge", panel.root).textContent = `edge ${e}: (${u}, ${v})`;
      const [ru, rv] = roots || [0, 0];
      if (after) {
        $(".caption", panel.root).textContent = say(panel.program, links.length ? "joined" : "unchanged", { ru, rv });
      } else if (word === "link") {
        $(".caption", panel.root).textContent = say(panel.program, "link", { ru, rv });
      } else if (roots) {
        $(".caption", panel.root).textContent = say(panel.program, ru !== rv ? "differ" : "same", { ru, rv, u, v });
      } else if (current !== null) {
        const [end, w, pw] = args;
        $(".caption", panel.root).textContent = say(panel.program, pw === 0 ? "root" : "up", { from: end === 1 ? u : v, w, pw });
      } else {
        $(".caption", panel.root).textContent = say(panel.program, u === v ? "loop" : "edge", { e, u, v });
      }
    } else {
      $(".caption", panel.root).textContent = say(panel.program, "start", {});
    }
  },
  // The prediction mode's decisions: before each walk of an edge, the root it
  // reaches, which the edge's @roots names (the first for the walk from u, the
  // second for v's); before that @roots, whether the two differ, so that it joins.
  question(panel, k) {
    const trace = panel.run.trace;
    const [word, args] = trace.at(k);
    const edgeAt = panel.lastOf("edge", k);
    if (edgeAt < 0) return null;
    const [e, u, v] = trace.args(edgeAt);
    const words = (key, fields) => say(panel.program, key, fields, "questions");
    if (word === "walk" && !(trace.word(k - 1) === "walk" && trace.arg(k - 1, 0) === args[0])) {
      const end = args[0];
      let at = k;
      while (at < trace.length && trace.word(at) !== "roots") at++;
      if (at === trace.length) return null;
      const r = trace.arg(at, end - 1);
      const from = end === 1 ? u : v;
      // the roots as the edge finds them: no link changes during its walks
      const roots = trace.args(panel.lastOf("parents", k)).flatMap((p, i) => (p ? [] : [i + 1]));
      return {
        ask: words("walk", { e, from }),
        choices: roots.map((w) => [String(w), words("root", { r: w })]),
        vertices: true,
        answer: String(r),
        said: words("reached", { from, r }),
      };
    }
    if (word === "roots") {
      const [ru, rv] = args;
      const joins = ru !== rv;
      return {
        ask: words("join", { e, ru, rv }),
        choices: [["joins", words("joins", {})], ["stays", words("stays", {})]],
        vertices: false,
        answer: joins ? "joins" : "stays",
        said: words(joins ? "joined" : "same", { e, ru, rv }),
      };
    }
    return null;
  },
  // The forest as SVG: each tree with its root on top and the children of a vertex
  // below it in ascending order, trees side by side in rows; each link an arrow from
  // child up to parent. Roots are shaded with a thick ring; the links the walks
  // followed are dashed and marked "walk", the link just made bold and marked "new".
  forest(n, parents, walks, links, current, roots) {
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
  },
};
