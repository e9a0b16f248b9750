// Runs one program of the page at a time, away from the page's thread so that the
// page never freezes: the traced copy compiled to WebAssembly (comp_*.js and .wasm,
// made by web/CMakeLists.txt), on the bytes of the graph as standard input, taking
// standard output and standard error byte by byte and the exit status as the
// console program gives them. Then the trace is read as base/reader.py reads it
// (reader.js); the rules of the method are checked on the native traced copies'
// same bytes, by the Method tests, not here.
//
//   in:  {id, program, input}       input: the graph as text
//   out: {id, program, stdout, stderr, status, ms, readMs, trace, other}
//                                  ms: the run, readMs: reading its trace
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

// A growing byte buffer, for output that comes one byte at a time. With a limit of
// lines, it keeps the lines up to it and only counts the rest: the real trace's
// length is measured, and memory holds no more than the page steps through.
class Bytes {
  constructor(limit = Infinity) {
    this.data = new Uint8Array(1 << 16);
    this.length = 0;
    this.limit = limit;
    this.lines = 0;
    this.bytes = 0;
    this.over = false;
  }
  push(byte) {
    this.bytes++;
    if (this.over) {
      if (byte === 10) this.lines++;
      return;
    }
    if (byte === 10 && ++this.lines >= this.limit) this.over = true;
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

async function run(program, input, limit) {
  const wasm = await module(program);
  const bytes = new TextEncoder().encode(input);
  const out = new Bytes();
  const err = new Bytes(limit);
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
  const over = err.over && err.lines > limit;
  return { stdout: out.text(), stderr: over ? "" : err.text(), status: status === null ? returned : status, ms, over, errLines: err.lines, errBytes: err.bytes };
}

self.onmessage = async (event) => {
  const { id, program, input, limit } = event.data;
  try {
    const result = await run(program, input, limit === undefined ? Infinity : limit);
    const reading = performance.now();
    const [trace, other] = result.over ? [[], []] : Reader.parse(result.stderr);
    const readMs = performance.now() - reading;
    self.postMessage({ id, program, ...result, readMs, trace, other });
  } catch (error) {
    self.postMessage({ id, program, failed: String(error && error.stack ? error.stack : error) });
  }
};
