// A million queries leave the module's heap as it was: nothing handed to it stays behind.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import createIdqueryCore from "../idquery-core.mjs";
import { bindCore } from "../api.js";

test("a million queries do not grow the heap", async () => {
  const core = await createIdqueryCore({ wasmBinary: await readFile(new URL("../idquery-core.wasm", import.meta.url)) });
  const { query, queryMany, find, mask, make } = bindCore(core);
  const numbers = Array.from({ length: 10000 }, (_, i) => `1101011990030${String(i).padStart(5, "0")}`);
  const bytes = numbers.map((n) => Uint8Array.from(n, (c) => c.charCodeAt(0)));
  const round = () => {
    queryMany(numbers);
    queryMany(bytes);
    query("110101991301001");
    find("id: 110101199003074514.");
    mask("id: 110101199003074514.");
    make(10, { seed: 1 });
    assert.throws(() => make(1, { region: "999999" }));
  };
  round();
  const heap = core._idquery_js_heap_in_use();
  const memory = core.HEAPU8.buffer.byteLength;
  for (let i = 0; i < 50; ++i) round();
  assert.equal(core._idquery_js_heap_in_use(), heap);
  assert.equal(core.HEAPU8.buffer.byteLength, memory);
});
