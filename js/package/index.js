// The package's entry: loads the WebAssembly module once, on import, and gives its API.
import createIdqueryCore from "./idquery-core.mjs";
import { bindCore } from "./api.js";

const wasmUrl = new URL("./idquery-core.wasm", import.meta.url);

async function loadCore() {
  if (typeof process === "object" && process.versions?.node) {
    // Node fetches no file: URL, so the module gets its bytes read here.
    const { readFile } = await import("node:fs/promises");
    return createIdqueryCore({ wasmBinary: await readFile(wasmUrl) });
  }
  return createIdqueryCore({ locateFile: () => wasmUrl.href });
}

export const { query, queryMany, find, mask, make, version } = bindCore(await loadCore());
