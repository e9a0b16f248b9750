// The page's reader of the traced copies' steps: base/reader.py's parse, each step
// with the line of the program's source it stands for, which the step itself writes
// ("@edge:85 7 6 5 6 5"), and the unit steps counted so far; and of the graph the
// page draws, read as the programs read it, and carried in its address. It checks
// no rule of a method: the page's programs write the native traced copies' bytes
// (web.Node, web.Browser), whose traces tools/steps.py checks (the Method tests).
// web.Reader holds its reading and its totals to tools/steps.py's on the same bytes,
// and its graph to the one the native traced copies step through.
// Loaded by the worker (importScripts), the page (<script>) and node (require).
"use strict";

var Reader = (function () {
  // Python's str.splitlines() and str.split(): the line breaks and blanks it knows.
  const ONE_BLANK = /^\S+(?: \S+)*$/;
  const BREAKS = /\r\n|[\n\r\v\f\x1c\x1d\x1e\x85\u2028\u2029]/;

  // [[word, [numbers or words], the line of the source or null]], [other lines]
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
      const colon = words[0].indexOf(":");
      const word = colon < 0 ? words[0] : words[0].slice(0, colon);
      const at = colon < 0 ? "" : words[0].slice(colon + 1);
      const args = new Array(words.length - 1);
      for (let i = 1; i < words.length; i++) {
        const x = words[i];
        const v = Number(x);
        args[i - 1] = String(v) === x ? v : /^-*\d+$/.test(x) ? toInt(x) : x;
      }
      trace.push([word, args, /^\d+$/.test(at) ? Number(at) : null]);
    }
    return [trace, other];
  }
  function toInt(x) {
    if (!/^-?\d+$/.test(x)) throw new Error(`invalid literal for int(): '${x}'`);
    return Number(x);
  }

  // The graph as the programs read it (the reading loop of each
  // <method>/comp_<method>.cpp): n and m, then pairs until m are read or a number
  // fails, [n, [[u, v], ...]]; it throws where n or m fails, before any graph. A
  // number is what `std::cin >> int` takes: the blanks of C's isspace in the "C"
  // locale skipped, and no other (not those of JavaScript's \s, U+00A0, U+3000 or a
  // byte order mark, which the programs refuse as no number), then a sign and
  // decimal digits, within int (one past it fails, storing INT_MAX or INT_MIN).
  // After a failed read the programs read nothing more, so the pairs end there: the
  // edge a refusal names is a pair here only where they read both its numbers. A
  // vertex outside 1..n stops them too, but their message names that pair, which the
  // page marks, and it draws the pairs after it as not read. One sticky match a
  // number: 10^5 edges read at once.
  const INT_MIN = -2147483648;
  const INT_MAX = 2147483647;
  const BLANK = "[\\t\\n\\v\\f\\r ]"; // C's isspace in the "C" locale
  function read(text) {
    const number = new RegExp(BLANK + "*([+-]?[0-9]+)", "y");
    let at = 0;
    function take() {
      number.lastIndex = at;
      const match = number.exec(text);
      const value = match ? Number(match[1]) : NaN;
      if (!(value >= INT_MIN && value <= INT_MAX)) return null;
      at = number.lastIndex;
      return value;
    }
    const n = take();
    const m = n === null ? null : take();
    if (m === null) throw new Error("no graph: the vertex or edge count is not read");
    const edges = [];
    for (let k = 0; k < m; k++) {
      const u = take();
      const v = u === null ? null : take();
      if (v === null) break;
      edges.push([u, v]);
    }
    return [n, edges];
  }

  // The graph in the page's address, and back (page.js's share and start): the
  // blanks the programs skip made one space, the ends trimmed, and the tokens put
  // back as the generators write a graph, n m on the first line, then a pair a line.
  // Only those blanks: any other (U+00A0, a byte order mark) stays in its token,
  // where JavaScript's \s and trim() would turn a graph the programs refuse into one
  // they read.
  const BLANKS = new RegExp(BLANK + "+", "g");
  function address(text) {
    return text.replace(BLANKS, " ").replace(/^ | $/g, "");
  }
  function unaddress(graph) {
    const tokens = graph.split(" ");
    const pairs = [];
    for (let i = 2; i < tokens.length; i += 2) pairs.push(tokens.slice(i, i + 2).join(" "));
    return [tokens.slice(0, 2).join(" ")].concat(pairs).join("\n") + "\n";
  }

  // The unit steps of the first `upto` steps of a trace, as the counted copy counts
  // them at exit: tally is the method's TALLY (<method>/rules.py, in data.json),
  // counted as base/reader.py's tally counts it; the page shows them so far.
  function totals(tally, trace, upto) {
    const end = upto === undefined ? trace.length : upto;
    const got = {};
    for (const [word, how] of Object.entries(tally)) {
      let n = 0;
      for (let k = 0; k < end; k++) n = tallied(how, n, trace[k]);
      got[word] = n;
    }
    return got;
  }
  // The count n of one unit step (how, its TALLY entry) after the step [w, args].
  function tallied(how, n, [w, args]) {
    if (w !== how.step) return n;
    if ("most" in how) return Math.max(n, args[how.most]);
    if ("differ" in how && args[how.differ[0]] === args[how.differ[1]]) return n;
    if ("nonzero" in how && args[how.nonzero] === 0) return n;
    return n + ("times" in how ? how.times : 1);
  }
  // totals at every length at once: running(tally, trace)[word][k] is
  // totals(tally, trace, k)[word], for k from 0 to the trace's length; one pass, so
  // that a step shown never counts again from the first step.
  function running(tally, trace) {
    const got = {};
    for (const [word, how] of Object.entries(tally)) {
      const counts = new Int32Array(trace.length + 1);
      let n = 0;
      for (let k = 0; k < trace.length; k++) counts[k + 1] = n = tallied(how, n, trace[k]);
      got[word] = counts;
    }
    return got;
  }

  return { parse, read, address, unaddress, totals, running };
})();

if (typeof module !== "undefined") module.exports = Reader;
