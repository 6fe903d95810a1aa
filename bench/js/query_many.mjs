// queryMany against npm id-validator's isValid + getInfo (with its GB2260 place table), in one
// Node process on the same million numbers, and what a crossing between JavaScript and the
// WebAssembly module costs.
//
//     node bench/js/query_many.mjs PACKAGE_DIR [COUNT]
import { createRequire } from "node:module";
import { readFile } from "node:fs/promises";
import path from "node:path";

const [packageDir, countArgument] = process.argv.slice(2);
const count = Number(countArgument ?? 1000000);
const require = createRequire(import.meta.url);
const IDValidator = require("id-validator");
const GB2260 = require("id-validator/src/GB2260.js");
const { default: createIdqueryCore } = await import(path.resolve(packageDir, "idquery-core.mjs"));
const { bindCore } = await import(path.resolve(packageDir, "api.js"));
const core = await createIdqueryCore({ wasmBinary: await readFile(path.resolve(packageDir, "idquery-core.wasm")) });
const idquery = bindCore(core);

// Real-looking numbers, nine in ten passing their check, a few 15-digit ones.
const numbers = idquery.make(count, { seed: 20240101 }).map((n, i) => {
  if (i % 10 === 9) return n.slice(0, 17) + (n[17] === "0" ? "1" : "0");
  if (i % 50 === 7) return n.slice(0, 6) + n.slice(8, 17);
  return n;
});

function time(what, run, rounds = 5) {
  const seconds = [];
  let result;
  for (let round = 0; round < rounds; ++round) {
    const start = process.hrtime.bigint();
    result = run();
    seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  seconds.sort((a, b) => a - b);
  const median = seconds[Math.floor(rounds / 2)];
  console.log(`${what}: ${((median / count) * 1e9).toFixed(0)} ns a number (median of ${rounds}; ` +
              `fastest ${((seconds[0] / count) * 1e9).toFixed(0)})`);
  return { median, result };
}

console.log(`${count} numbers, Node ${process.version}`);
const ours = time("idquery queryMany", () => idquery.queryMany(numbers));
const theirs = time("id-validator isValid + getInfo", () => {
  // A new validator each round: it keeps every number it has seen.
  const validator = new IDValidator(GB2260);
  return numbers.map((n) => (validator.isValid(n) ? validator.getInfo(n) : false));
});
console.log(`queryMany is ${(theirs.median / ours.median).toFixed(1)} times as fast`);

// Where queryMany's time goes: the module's own work (writing the numbers in, querying, the
// texts out as UTF-16), and the crossing back into JavaScript objects.
const inModule = time("  of it in the module (query and texts, no objects)", () => {
  const step = 4096;
  const encoder = new TextEncoder();
  for (let begin = 0; begin < count; begin += step) {
    const end = Math.min(begin + step, count);
    let at = core._idquery_js_input((end - begin) * 54, end - begin);
    const sizes = core._idquery_js_sizes() >>> 2;
    for (let i = begin; i < end; ++i) {
      const size = encoder.encodeInto(numbers[i], core.HEAPU8.subarray(at, at + 54)).written;
      core.HEAPU32[sizes + i - begin] = size;
      at += size;
    }
    core._idquery_js_query(0);
  }
});
console.log(`  the rest, making the ${count} result objects: ` +
            `${(((ours.median - inModule.median) / count) * 1e9).toFixed(0)} ns a number`);
time("query, one call into the module for each number", () => numbers.map((n) => idquery.query(n)), 3);
time("an empty call into the module (idquery_version)", () => {
  let sum = 0;
  for (let i = 0; i < count; ++i) sum += core._idquery_version();
  return sum;
});
