#!/usr/bin/env bash
# Builds idquery and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idquery
# Without a display, idquery says so itself.
exec build/ui/idquery
