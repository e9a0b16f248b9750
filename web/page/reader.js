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

  // One line of the trace as base/reader.py reads it: [word, [numbers or words],
  // the line of the source or null], or null for a line that is no step.
  function step(line) {
    if (line.charCodeAt(0) !== 64) return null;
    // The traced copies write words and numbers one blank apart: read so at once,
    // and any other line as Python splits it.
    const rest = line.slice(1);
    const words = ONE_BLANK.test(rest) ? rest.split(" ") : rest.trim().split(/\s+/).filter((w) => w !== "");
    if (!words.length) throw new Error("not enough values to unpack");
    const [word, at] = named(words[0]);
    const args = new Array(words.length - 1);
    for (let i = 1; i < words.length; i++) args[i - 1] = value(words[i]);
    return [word, args, at];
  }
  // A step's first word, "edge:85": its word and the line of the source, or null.
  function named(first) {
    const colon = first.indexOf(":");
    const word = colon < 0 ? first : first.slice(0, colon);
    const at = colon < 0 ? "" : first.slice(colon + 1);
    return [word, /^\d+$/.test(at) ? Number(at) : null];
  }
  // One argument as Python's int() or the word itself.
  function value(x) {
    const v = Number(x);
    return String(v) === x ? v : /^-*\d+$/.test(x) ? toInt(x) : x;
  }
  function toInt(x) {
    if (!/^-?\d+$/.test(x)) throw new Error(`invalid literal for int(): '${x}'`);
    return Number(x);
  }

  // The compact trace. A trace of 10^5 forest-worst edges is 25.7 million steps and
  // 484 MB of text, which the page can keep neither as text nor as an object a
  // step: Stream reads it byte by byte as the program writes it, into typed arrays,
  // and Trace reads those back a step at a time.
  //   codes    a byte a step: its kind, [word, line of the source, arguments or -1]
  //            (a kind of more than FIXED arguments has their count in the pool)
  //   pool     the arguments, a value each: 0..239 the number itself; 240 and two
  //            bytes, or 241 and three, a number below 2^16 or 2^24; 242 and four
  //            bytes, the index of a symbol (a word such as "new", or a number of
  //            none of those forms, which symbols holds as reader.py reads it)
  //   offsets  the pool's offset of every STRIDE-th step; a step is found from the
  //            one before it, or from its checkpoint at most STRIDE - 1 steps back
  //   tables   per word of many arguments (labels, parents, list), its steps and
  //            their offsets; its pool holds the count, then 0 and the values, or
  //            1, the number of slots changed since the step of its word before and
  //            each slot with its value (where that is shorter): every FULL-th is
  //            whole, so a table is at most FULL - 1 changes from a whole one
  //   checks   per counted word (the method's TALLY), its total after every
  //            STRIDE-th step: a total so far recounts at most STRIDE - 1 steps
  //   starts   the first step of every edge (@edge, or the first @append of one)
  //   where    per word, its steps, kept for the words of fewer than one step in
  //            SPARSE (past 2^16 of them), where lastOf finds the last of them
  //            before a step; a word of more is found by a pass over the codes
  //   other    the lines that are no step, with the steps before each (otherAt)
  const STRIDE = 64;
  const FULL = 32;
  const FIXED = 6;
  const SPARSE = 16;
  const KINDS = 256; // kinds a byte tells apart
  const TABLE = 1; // a table kept as the changes since the one before

  // A column of numbers that grows as it is written, cut to its length at the end.
  class Column {
    constructor(Type) {
      this.Type = Type;
      this.data = new Type(1024);
      this.length = 0;
    }
    push(x) {
      if (this.length === this.data.length) this.data = grown(this.data, this.length + 1);
      this.data[this.length++] = x;
    }
    done() {
      return cut(this.data, this.length);
    }
  }
  function grown(array, need) {
    const bigger = new array.constructor(Math.max(need, array.length * 2));
    bigger.set(array);
    return bigger;
  }
  // array cut to length, its buffer handed on where the browser can (no copy kept)
  function cut(array, length) {
    const bytes = length * array.BYTES_PER_ELEMENT;
    const buffer = array.buffer.transfer ? array.buffer.transfer(bytes) : array.buffer.slice(0, bytes);
    return new array.constructor(buffer);
  }

  class Stream {
    // tally: the method's TALLY; budget: the bytes the kept arrays may take, past
    // which nothing of the trace is kept (over), and its lines are only read for
    // their totals
    constructor(tally = {}, budget = Infinity) {
      this.tally = Object.entries(tally);
      this.budget = budget;
      this.codes = new Uint8Array(1 << 16);
      this.pool = new Uint8Array(1 << 16);
      this.used = 0;
      this.length = 0;
      this.offsets = new Column(Uint32Array);
      this.checks = this.tally.map(() => new Column(Int32Array));
      this.counts = this.tally.map(() => 0);
      this.starts = new Column(Int32Array);
      this.where = {}; // word -> its steps' Column, or false past SPARSE
      this.placed = 0; // the steps where holds
      this.kinds = [];
      this.found = new Map(); // a hash of a first word and its count -> kinds
      this.symbols = [];
      this.symbolOf = new Map();
      this.tables = {};
      this.other = [];
      this.otherAt = [];
      this.line = new Uint8Array(1 << 12);
      this.lineLength = 0;
      this.values = [];
      this.before = undefined; // the first argument of the step before
      this.lines = 0;
      this.bytes = 0;
      this.hash = 2166136261; // FNV-1a of every byte, as web/test_web.py's
      this.over = false;
    }
    // the bytes the trace keeps so far
    kept() {
      return this.length + this.used + ((this.length / STRIDE) | 0) * 4 * (1 + this.tally.length) + 4 * (this.starts.length + this.placed);
    }
    push(byte) {
      byte &= 255;
      this.bytes++;
      this.hash = Math.imul(this.hash ^ byte, 16777619) >>> 0;
      if (byte === 10) {
        this.lines++;
        this.take();
        this.lineLength = 0;
        return;
      }
      if (this.lineLength === this.line.length) this.line = grown(this.line, this.lineLength + 1);
      this.line[this.lineLength++] = byte;
    }
    // the trace read, its arrays and the buffers to hand over with them
    finish() {
      if (this.lineLength) this.take();
      this.lineLength = 0;
      const totals = Object.fromEntries(this.tally.map(([word], w) => [word, this.counts[w]]));
      const measured = { lines: this.lines, bytes: this.bytes, hash: this.hash, over: this.over, kept: this.over ? 0 : this.kept(), totals };
      if (this.over) return [Object.assign(measured, { length: 0 }), []];
      if (this.length % STRIDE === 0) this.checkpoint();
      const tables = {};
      for (const [word, t] of Object.entries(this.tables)) tables[word] = { steps: t.steps.done(), offsets: t.offsets.done() };
      const parts = Object.assign(measured, {
        length: this.length,
        codes: cut(this.codes, this.length),
        pool: cut(this.pool, this.used),
        offsets: this.offsets.done(),
        checks: Object.fromEntries(this.tally.map(([word], w) => [word, this.checks[w].done()])),
        tally: Object.fromEntries(this.tally),
        starts: this.starts.done(),
        where: Object.fromEntries(Object.entries(this.where).flatMap(([word, steps]) => (steps ? [[word, steps.done()]] : []))),
        kinds: this.kinds.map(({ word, at, arity, first }) => [word, at, arity, first]),
        symbols: this.symbols,
        tables,
        other: this.other,
        otherAt: this.otherAt,
      });
      const buffers = [parts.codes, parts.pool, parts.offsets, parts.starts, ...Object.values(parts.checks), ...Object.values(parts.where)];
      for (const t of Object.values(tables)) buffers.push(t.steps, t.offsets);
      this.codes = this.pool = null;
      return [parts, buffers.map((array) => array.buffer)];
    }
    checkpoint() {
      this.offsets.push(this.used);
      this.tally.forEach((_, w) => this.checks[w].push(this.counts[w]));
    }
    // The line held, a step or another line. A line of printable ASCII words one
    // blank apart is read from its bytes; any other is decoded and read as parse
    // reads it.
    take() {
      const b = this.line;
      const n = this.lineLength;
      if (n === 0 || b[0] !== 64) return this.otherLine(decode(b, 0, n));
      let blanks = 0;
      let first = n;
      let plain = n > 1 && b[1] !== 32 && b[n - 1] !== 32;
      for (let i = 1; plain && i < n; i++) {
        const c = b[i];
        if (c === 32) {
          if (b[i - 1] === 32) plain = false;
          if (!blanks++) first = i;
        } else if (c < 33 || c > 126) plain = false;
      }
      if (!plain) return this.slowLine(decode(b, 0, n));
      const values = this.values;
      if (values.length !== blanks) values.length = blanks;
      let at = first + 1;
      for (let a = 0; a < blanks; a++) {
        let end = at;
        while (end < n && b[end] !== 32) end++;
        values[a] = this.number(b, at, end);
        at = end + 1;
      }
      this.put(this.kind(b, 1, first, blanks), values, blanks);
    }
    // the argument in b[from, to): a number written as JavaScript writes it, read
    // here; any other decoded and read as value() reads it
    number(b, from, to) {
      const length = to - from;
      if (length <= 9 && !(b[from] === 48 && length > 1)) {
        let v = 0;
        let i = from;
        for (; i < to; i++) {
          const c = b[i] - 48;
          if (c < 0 || c > 9) break;
          v = v * 10 + c;
        }
        if (i === to) return v;
      }
      return value(decode(b, from, to));
    }
    slowLine(text) {
      const lines = text.replace(/\r$/, "").split(BREAKS);
      for (const line of lines) {
        const got = step(line);
        if (got === null) {
          this.otherLine(line);
          continue;
        }
        const first = new TextEncoder().encode(line.slice(1).trim().split(/\s+/)[0]);
        this.put(this.kind(first, 0, first.length, got[1].length), got[1], got[1].length);
      }
    }
    otherLine(text) {
      if (this.over) return;
      this.other.push(text);
      this.otherAt.push(this.length);
    }
    // The kind of a step whose first word is b[from, to) and which has count
    // arguments: made the first time it is seen.
    kind(b, from, to, count) {
      const arity = count <= FIXED ? count : -1;
      let h = 2166136261 ^ (arity + 1);
      for (let i = from; i < to; i++) h = Math.imul(h ^ b[i], 16777619);
      const kinds = this.found.get(h);
      if (kinds) {
        for (const k of kinds) {
          const kind = this.kinds[k];
          if (kind.arity !== arity || kind.bytes.length !== to - from) continue;
          let same = true;
          for (let i = from; same && i < to; i++) same = kind.bytes[i - from] === b[i];
          if (same) return k;
        }
      }
      if (this.kinds.length === KINDS) throw new Error(`a trace of more than ${KINDS} kinds of step, which the page does not keep`);
      const bytes = b.slice(from, to);
      const first = decode(bytes, 0, bytes.length);
      const [word, at] = named(first);
      this.kinds.push({ word, at, arity, first, bytes });
      if (!kinds) this.found.set(h, []);
      this.found.get(h).push(this.kinds.length - 1);
      return this.kinds.length - 1;
    }
    value(x) {
      if (typeof x === "number" && x >= 0 && x < 1 << 24 && Number.isInteger(x) && !Object.is(x, -0)) {
        if (x < 240) this.byte(x);
        else if (x < 1 << 16) this.bytes3(240, x);
        else {
          this.byte(241);
          this.byte(x & 255);
          this.byte((x >> 8) & 255);
          this.byte(x >> 16);
        }
        return;
      }
      const key = typeof x + ":" + (Object.is(x, -0) ? "-0" : String(x));
      let s = this.symbolOf.get(key);
      if (s === undefined) {
        s = this.symbols.length;
        this.symbols.push(x);
        this.symbolOf.set(key, s);
      }
      this.byte(242);
      for (let i = 0; i < 4; i++) this.byte((s >>> (8 * i)) & 255);
    }
    bytes3(tag, x) {
      this.byte(tag);
      this.byte(x & 255);
      this.byte(x >> 8);
    }
    byte(x) {
      if (this.used === this.pool.length) this.pool = grown(this.pool, this.used + 1);
      this.pool[this.used++] = x;
    }
    // One step of kind k with its count arguments, values[0 .. count).
    put(k, values, count) {
      const kind = this.kinds[k];
      const at = this.length;
      if (!this.over) {
        if (at % STRIDE === 0) this.checkpoint();
        if (at === this.codes.length) this.codes = grown(this.codes, at + 1);
        this.codes[at] = k;
        this.length++;
        if (kind.arity >= 0) for (let i = 0; i < count; i++) this.value(values[i]);
        else this.table(kind.word, at, values, count);
      }
      this.tally.forEach(([, how], w) => {
        this.counts[w] = tallied(how, this.counts[w], kind.word, values);
      });
      if (this.over) return;
      if (kind.word === "edge" || (kind.word === "append" && (at === 0 || this.before !== values[0]))) this.starts.push(at);
      this.before = count ? values[0] : undefined;
      let steps = this.where[kind.word];
      if (steps === undefined) steps = this.where[kind.word] = new Column(Int32Array);
      if (steps) {
        steps.push(at);
        this.placed++;
        if (steps.length > 1 << 16 && steps.length * SPARSE > this.length) {
          this.where[kind.word] = false;
          this.placed -= steps.length;
        }
      }
      if (this.kept() > this.budget) this.drop();
    }
    table(word, at, values, count) {
      let t = this.tables[word];
      if (!t) t = this.tables[word] = { steps: new Column(Int32Array), offsets: new Column(Uint32Array), last: [], since: FULL };
      t.steps.push(at);
      t.offsets.push(this.used);
      this.value(count);
      const last = t.last;
      let changed = 0;
      if (t.since < FULL && last.length === count) for (let i = 0; i < count; i++) if (last[i] !== values[i]) changed++;
      if (t.since < FULL && last.length === count && 2 * changed + 1 < count) {
        this.value(TABLE);
        this.value(changed);
        for (let i = 0; i < count; i++) {
          if (last[i] === values[i]) continue;
          this.value(i);
          this.value(values[i]);
          last[i] = values[i];
        }
        t.since++;
      } else {
        this.value(0);
        for (let i = 0; i < count; i++) this.value(values[i]);
        last.length = count;
        for (let i = 0; i < count; i++) last[i] = values[i];
        t.since = 1;
      }
    }
    // past the budget: nothing kept, the rest only counted
    drop() {
      this.over = true;
      this.codes = new Uint8Array(0);
      this.pool = new Uint8Array(0);
      this.tables = {};
      this.where = {};
      this.other = [];
    }
  }
  function decode(b, from, to) {
    return new TextDecoder().decode(b.subarray(from, to));
  }

  // The trace Stream read, a step at a time: length, word(k), line(k), args(k),
  // arg(k, i), at(k) (the step as parse gives it), lastOf(word, k), the positions
  // of a word's steps, total(word, upto) and the edges' first steps (starts).
  class Trace {
    constructor(parts) {
      Object.assign(this, parts);
      this.arity = new Int8Array(this.kinds.map((kind) => kind[2]));
      this.cachedAt = -1; // the step last found, and its pool offset
      this.cachedOffset = 0;
      this.held = null; // the table last made whole: {word, index, values}
      this.positionsOf = {};
    }
    static of(stderr, tally) {
      const stream = new Stream(tally);
      for (const byte of new TextEncoder().encode(stderr)) stream.push(byte);
      return new Trace(stream.finish()[0]);
    }
    word(k) {
      return this.kinds[this.codes[k]][0];
    }
    line(k) {
      return this.kinds[this.codes[k]][1];
    }
    at(k) {
      return [this.word(k), this.args(k), this.line(k)];
    }
    value(offset) {
      const p = this.pool;
      const b = p[offset];
      if (b < 240) return b;
      if (b === 240) return p[offset + 1] | (p[offset + 2] << 8);
      if (b === 241) return p[offset + 1] | (p[offset + 2] << 8) | (p[offset + 3] << 16);
      return this.symbols[(p[offset + 1] | (p[offset + 2] << 8) | (p[offset + 3] << 16) | (p[offset + 4] << 24)) >>> 0];
    }
    next(offset) {
      const b = this.pool[offset];
      return offset + (b < 240 ? 1 : b === 240 ? 3 : b === 241 ? 4 : 5);
    }
    // the pool's offset of step k's arguments
    offset(k) {
      if (k === this.cachedAt) return this.cachedOffset;
      let j;
      let offset;
      if (this.cachedAt >= 0 && k > this.cachedAt && k - this.cachedAt <= k % STRIDE) {
        j = this.cachedAt;
        offset = this.cachedOffset;
      } else {
        j = k - (k % STRIDE);
        offset = this.offsets[j / STRIDE];
      }
      for (; j < k; j++) offset = this.skip(j, offset);
      this.cachedAt = k;
      this.cachedOffset = offset;
      return offset;
    }
    // the offset past step j's arguments, which start at offset
    skip(j, offset) {
      let arity = this.arity[this.codes[j]];
      if (arity < 0) {
        arity = this.value(offset);
        offset = this.next(offset);
        const mode = this.value(offset);
        offset = this.next(offset);
        if (mode === TABLE) {
          arity = 2 * this.value(offset);
          offset = this.next(offset);
        }
      }
      for (let i = 0; i < arity; i++) offset = this.next(offset);
      return offset;
    }
    args(k) {
      const arity = this.arity[this.codes[k]];
      if (arity < 0) return this.table(k);
      const got = new Array(arity);
      let offset = this.offset(k);
      for (let i = 0; i < arity; i++) {
        got[i] = this.value(offset);
        offset = this.next(offset);
      }
      return got;
    }
    arg(k, i) {
      const arity = this.arity[this.codes[k]];
      if (arity < 0) return this.table(k)[i];
      if (i >= arity) return undefined;
      let offset = this.offset(k);
      for (let j = 0; j < i; j++) offset = this.next(offset);
      return this.value(offset);
    }
    // the arguments of step k, one of a table's word, made whole: from the table
    // made whole last, where it is of the same word and at most FULL steps of it
    // before, else from the whole one at most FULL - 1 before
    table(k) {
      const word = this.word(k);
      const t = this.tables[word];
      const index = below(t.steps, k);
      const held = this.held;
      let values;
      let from;
      if (held && held.word === word && held.index <= index && index - held.index <= FULL) {
        values = held.values;
        from = held.index + 1;
      } else {
        from = index;
        while (this.mode(t.offsets[from]) === TABLE) from--;
        values = [];
      }
      for (let j = from; j <= index; j++) {
        let offset = t.offsets[j];
        const count = this.value(offset);
        offset = this.next(offset);
        const mode = this.value(offset);
        offset = this.next(offset);
        if (mode === TABLE) {
          const changed = this.value(offset);
          offset = this.next(offset);
          for (let c = 0; c < changed; c++) {
            const slot = this.value(offset);
            offset = this.next(offset);
            values[slot] = this.value(offset);
            offset = this.next(offset);
          }
        } else {
          values = new Array(count);
          for (let i = 0; i < count; i++) {
            values[i] = this.value(offset);
            offset = this.next(offset);
          }
        }
      }
      this.held = { word, index, values };
      return values.slice();
    }
    mode(offset) {
      return this.value(this.next(offset));
    }
    // the steps of word, in order: as Stream kept them, or else found the first
    // time they are asked (only the words the drawings ask about are)
    positions(word) {
      if (this.where[word]) return this.where[word];
      if (!this.positionsOf[word]) {
        const codes = this.codes;
        const is = new Uint8Array(this.kinds.length);
        this.kinds.forEach((kind, c) => (is[c] = kind[0] === word ? 1 : 0));
        let count = 0;
        for (let k = 0; k < this.length; k++) count += is[codes[k]];
        const got = new Int32Array(count);
        for (let k = 0, j = 0; k < this.length; k++) if (is[codes[k]]) got[j++] = k;
        this.positionsOf[word] = got;
      }
      return this.positionsOf[word];
    }
    // the index of the last step of word at or before k, or -1
    lastOf(word, k) {
      if (k < 0) return -1;
      const steps = this.positions(word);
      const j = below(steps, k);
      return j < 0 ? -1 : steps[j];
    }
    // the unit steps word counts in the first upto steps: the checkpoint before, and
    // the steps since
    total(word, upto) {
      const from = upto - (upto % STRIDE);
      let n = this.checks[word][from / STRIDE];
      const how = this.tally[word];
      for (let k = from; k < upto; k++) if (this.word(k) === how.step) n = tallied(how, n, how.step, this.args(k));
      return n;
    }
    // standard error again, as the program wrote it where it wrote a trace's lines
    // as the traced copies do (for the tests)
    text() {
      const out = [];
      let o = 0;
      for (let k = 0; k <= this.length; k++) {
        while (o < this.other.length && this.otherAt[o] === k) out.push(this.other[o++]);
        if (k < this.length) out.push("@" + [this.kinds[this.codes[k]][3]].concat(this.args(k)).join(" "));
      }
      return out.map((line) => line + "\n").join("");
    }
  }
  // the index of the last of the ascending numbers at or below k, or -1
  function below(sorted, k) {
    let a = 0;
    let b = sorted.length;
    while (a < b) {
      const mid = (a + b) >> 1;
      if (sorted[mid] <= k) a = mid + 1;
      else b = mid;
    }
    return a - 1;
  }

  // [[word, [numbers or words], the line of the source or null]], [other lines]:
  // the compact trace's steps, as base/reader.py's parse gives them
  function parse(stderr) {
    const trace = Trace.of(stderr);
    const steps = new Array(trace.length);
    for (let k = 0; k < trace.length; k++) steps[k] = trace.at(k);
    return [steps, trace.other];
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
  // back as a graph is written by hand, n m on the first line, then a pair a line.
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

  // The count n of one unit step (how, its TALLY entry, as the counted copy counts
  // it at exit, as base/reader.py's tally counts it) after a step of word with args.
  function tallied(how, n, word, args) {
    if (word !== how.step) return n;
    if ("most" in how) return Math.max(n, args[how.most]);
    if ("differ" in how && args[how.differ[0]] === args[how.differ[1]]) return n;
    if ("nonzero" in how && args[how.nonzero] === 0) return n;
    return n + ("times" in how ? how.times : 1);
  }

  return { parse, read, address, unaddress, Stream, Trace, below };
})();

if (typeof module !== "undefined") module.exports = Reader;
