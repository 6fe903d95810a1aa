#!/usr/bin/env bash
# Builds the WebAssembly module with emscripten in build-wasm and runs the tests there under Node:
# the code-page layer, the query core, the table and the library's C interface, as in the Linux
# build, then the npm package and the web page.
set -euo pipefail
cd "$(dirname "$0")/.."

IDQUERY_WASM=1 scripts/setup-deps.sh
jobs=$(nproc)

# The Linux build's idquery-cli, whose answers the npm package's must equal.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_WERROR=ON >/dev/null
fi
cmake --build build -j "$jobs" --target idquery-cli

emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_WERROR=ON \
  -DIDQUERY_REQUIRE_TEST_TOOLS=ON -DIDQUERY_NATIVE_CLI="$PWD/build/cli/idquery-cli" >/dev/null
cmake --build build-wasm -j "$jobs"
ctest --test-dir build-wasm --output-on-failure -j "$jobs"
