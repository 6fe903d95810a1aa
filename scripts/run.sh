#!/usr/bin/env bash
# Builds idquery and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idquery
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "idquery: no display to open the window on (DISPLAY is not set)" >&2
  exit 1
fi
exec build/ui/idquery
