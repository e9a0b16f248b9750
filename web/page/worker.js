// Runs one program of the page at a time, away from the page's thread so that the
// page never freezes: the traced copy compiled to WebAssembly (comp_*.js and .wasm,
// made by web/CMakeLists.txt), on the bytes of the graph as standard input, taking
// standard output and standard error byte by byte and the exit status as the
// console program gives them. The trace is read as it comes, as base/reader.py
// reads it (reader.js's Stream); the rules of the method are checked on the native
// traced copies' same bytes, by the Method tests, not here.
//
//   in:  {id, program, input, limit, tally}
//        input: the graph as text; limit: the bytes the compact trace may keep;
//        tally: the method's TALLY, whose totals the trace checkpoints
//   out: {id, program, stdout, status, ms, over, errLines, errBytes, errHash, kept,
//         trace, other}
//        ms: the run, its trace read as it ran; errLines, errBytes, errHash: the
//        lines, bytes and FNV-1a hash of standard error, counted whatever its size;
//        over: its compact trace passed limit, and trace keeps nothing; kept: the
//        bytes it keeps; totals: the unit steps of the whole trace, kept or not;
//        trace: Stream's parts, for reader.js's Trace
"use strict";

importScripts("reader.js");

const compiled = {}; // program -> its WebAssembly.Module, compiled once

async function module(program) {
  if (!compiled[program]) {
    importScripts(program + ".js");
    const response = await fetch(program + ".wasm");
    if (!response.ok) throw new Error(`${program}.wasm: ${response.status} ${response.statusText}`);
    compiled[program] = await WebAssembly.compile(await response.arrayBuffer());
  }
  return compiled[program];
}

// A growing byte buffer, for standard output, which comes one byte at a time.
class Bytes {
  constructor() {
    this.data = new Uint8Array(1 << 16);
    this.length = 0;
  }
  push(byte) {
    if (this.length === this.data.length) {
      const bigger = new Uint8Array(this.data.length * 2);
      bigger.set(this.data);
      this.data = bigger;
    }
    this.data[this.length++] = byte & 255;
  }
  text() {
    return new TextDecoder().decode(this.data.subarray(0, this.length));
  }
}

// Standard error is read as it comes, into the compact trace (reader.js's Stream),
// and never held as text: the real trace's lines and bytes are counted whatever its
// size, and past budget bytes of the compact trace nothing of it is kept.
async function run(program, input, budget, tally) {
  const wasm = await module(program);
  const bytes = new TextEncoder().encode(input);
  const out = new Bytes();
  const err = new Reader.Stream(tally, budget);
  let at = 0;
  let status = null;
  const start = performance.now();
  const instance = await self[program]({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((made) => receive(made, wasm));
      return {};
    },
    preRun: [
      (M) => M.FS.init(
        () => (at < bytes.length ? bytes[at++] : null),
        (c) => out.push(c),
        (c) => err.push(c)
      ),
    ],
    print() {},
    printErr() {},
    onExit(code) {
      status = code;
    },
    quit(code, thrown) {
      throw thrown;
    },
  });
  const returned = instance.callMain([]);
  const ms = performance.now() - start;
  const [trace, buffers] = err.finish();
  const measured = { over: trace.over, errLines: trace.lines, errBytes: trace.bytes, errHash: trace.hash, kept: trace.kept, totals: trace.totals };
  return [{ stdout: out.text(), status: status === null ? returned : status, ms, ...measured, trace, other: trace.other || [] }, buffers];
}

self.onmessage = async (event) => {
  const { id, program, input, limit, tally } = event.data;
  try {
    const [result, buffers] = await run(program, input, limit === undefined ? Infinity : limit, tally || {});
    // the trace's arrays handed to the page, not copied
    self.postMessage({ id, program, ...result }, buffers);
  } catch (error) {
    self.postMessage({ id, program, failed: String(error && error.stack ? error.stack : error) });
  }
};
