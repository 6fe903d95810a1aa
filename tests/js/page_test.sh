#!/usr/bin/env bash
# The web page in Debian's Chromium: the driver (puppeteer-core, pinned by the lock file beside
# this script) is installed into the build folder once, then page/page.test.js runs with
# node --test; its screenshots are kept in the artifacts folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=$1 work=$2 artifacts=$3

mkdir -p "$work"
cp "$here/page/package.json" "$here/page/package-lock.json" "$here/page/page.test.js" "$work/"
if ! cmp -s "$here/page/package-lock.json" "$work/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  cp "$here/page/package-lock.json" "$work/node_modules/.package-lock.json.installed"
fi
cd "$work"
IDQUERY_PAGE=$page IDQUERY_ARTIFACTS=$artifacts node --test page.test.js
