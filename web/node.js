// The page's parts under node, for web/test_web.py: a JSON list of cases on
// standard input, a JSON list of results on standard output.
//
//   node node.js read PAGE     [{program, stderr}] -> [{trace, other, totals, running}],
//                              reader.js's compact reading: each step [word, args, line],
//                              the totals and the totals after each number of steps
//   node node.js parse PAGE    [text] -> [{graph, again}], the graph reader.js reads
//                              ([n, [[u, v], ...]], or null where it throws) and the
//                              text a link to the page carrying the text opens
//   node node.js run PAGE      [{program, input}] -> [{stdout, stderr, status}], the
//                              page's programs run as its worker runs them
"use strict";

const fs = require("fs");
const path = require("path");

const [mode, page] = process.argv.slice(2);
const Reader = require(path.join(page, "reader.js"));
const cases = JSON.parse(fs.readFileSync(0, "utf8"));
// each method's TALLY, as the page has it
const data = JSON.parse(fs.readFileSync(path.join(page, "data.json"), "utf8"));

// the trace as the worker keeps it (reader.js's Stream, fed the bytes one by one)
// and as the page reads it back (its Trace): every step, and each total after every
// number of steps, from its checkpoints
function read({ program, stderr }) {
  const tally = data.programs[program].tally;
  const trace = Reader.Trace.of(stderr, tally);
  const steps = Array.from({ length: trace.length }, (_, k) => trace.at(k));
  const totals = Object.fromEntries(Object.keys(tally).map((word) => [word, trace.total(word, trace.length)]));
  const running = Object.keys(tally).map((word) => [word, Array.from({ length: trace.length + 1 }, (_, k) => trace.total(word, k))]);
  return { trace: steps, other: trace.other, totals, running: Object.fromEntries(running) };
}

function parse(text) {
  let graph = null;
  try {
    graph = Reader.read(text);
  } catch (error) {
    graph = null;
  }
  // through the address as page.js's share and start take it: URLSearchParams both ways
  const link = new URLSearchParams(new URLSearchParams([["graph", Reader.address(text)]]).toString());
  return { graph, again: Reader.unaddress(link.get("graph")) };
}

const compiled = {};
async function run({ program, input }) {
  if (!compiled[program]) {
    compiled[program] = {
      factory: require(path.join(page, program + ".js")),
      wasm: new WebAssembly.Module(fs.readFileSync(path.join(page, program + ".wasm"))),
    };
  }
  const { factory, wasm } = compiled[program];
  const bytes = Buffer.from(input, "utf8");
  const out = [];
  const err = [];
  let at = 0;
  let status = null;
  const instance = await factory({
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((made) => receive(made, wasm));
      return {};
    },
    preRun: [(M) => M.FS.init(() => (at < bytes.length ? bytes[at++] : null), (c) => out.push(c & 255), (c) => err.push(c & 255))],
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
  return {
    stdout: Buffer.from(out).toString("latin1"),
    stderr: Buffer.from(err).toString("latin1"),
    status: status === null ? returned : status,
  };
}

(async () => {
  const results = [];
  for (const c of cases) results.push(mode === "read" ? read(c) : mode === "parse" ? parse(c) : await run(c));
  process.stdout.write(JSON.stringify(results));
})();
