#!/usr/bin/env bash
# Lays out the npm project of a test (its package.json, its lock file, and the files named after
# them) in WORK and installs its packages from the lock file, once for each lock file.
#     npm_project.sh SOURCE_DIR WORK FILE...
set -euo pipefail
source=$1 work=$2
shift 2
mkdir -p "$work"
for file in package.json package-lock.json "$@"; do cp "$source/$file" "$work/"; done
installed=$work/node_modules/.installed-lock.json
if ! cmp -s "$source/package-lock.json" "$installed"; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  cp "$source/package-lock.json" "$installed"
fi
