#!/usr/bin/env bash
# The npm package's queryMany against npm id-validator on the same million numbers, in one Node
# process: builds the package in build-wasm (as scripts/test-wasm.sh does) and installs the
# comparison from its lock file. Pin it as the other benchmarks: taskset -c 8-9 bench/js/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm --target idquery_js_package >/dev/null
(cd bench/js && npm ci --no-audit --no-fund --silent)
node bench/js/query_many.mjs build-wasm/js/package "$@"
