#!/usr/bin/env bash
# The web page in Debian's Chromium, and the npm package's module there: the driver
# (puppeteer-core, pinned by page/package-lock.json) is installed into the build folder once,
# then page/page.test.js runs with node --test; its screenshots are kept in the artifacts folder.
#     page_test.sh PAGE.html PACKAGE_DIR WORK ARTIFACTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=$1 package=$2 work=$3 artifacts=$4
"$here/npm_project.sh" "$here/page" "$work" page.test.js
cd "$work"
IDQUERY_PAGE=$page IDQUERY_PACKAGE=$package IDQUERY_ARTIFACTS=$artifacts node --test page.test.js
