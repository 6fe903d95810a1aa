#!/usr/bin/env bash
# Builds the WebAssembly module with emscripten in build-wasm and runs the tests there under Node:
# the code-page layer, the query core, the table and the library's C interface, as in the Linux
# build, then the npm package and the web page.
set -euo pipefail
cd "$(dirname "$0")/.."

IDQUERY_WASM=1 scripts/setup-deps.sh
jobs=$(nproc)

emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_WERROR=ON \
  -DIDQUERY_REQUIRE_TEST_TOOLS=ON >/dev/null
cmake --build build-wasm -j "$jobs"
ctest --test-dir build-wasm --output-on-failure -j "$jobs"
