#!/usr/bin/env bash
# Builds idquery and runs every test: the full build; the WebAssembly build under Node and its
# web page in Chromium (the page goes into the window's packages); the Windows build under wine;
# then the query core and the command-line tool again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the window turned off to show that they build without it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_WERROR=ON \
  -DIDQUERY_REQUIRE_TEST_TOOLS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The WebAssembly build, whose web page the window's packages carry.
scripts/test-wasm.sh
cmake -S . -B build -DIDQUERY_WEB_PAGE="$PWD/build-wasm/js/idquery.html" >/dev/null
cmake --build build -j "$jobs"
# The Debian packages, checked as Debian checks its own; an error fails the run.
(cd build && rm -f ./*.deb && cpack -G DEB >/dev/null && lintian --fail-on error ./*.deb &&
  ../tests/packaging/synopses.sh ./*.deb && ../tests/packaging/placeholder_addresses.sh ./*.deb &&
  ../tests/packaging/third_party.sh . ../debian/copyright &&
  ../tests/packaging/reproducible.sh . &&
  ../tests/packaging/source_archive.sh . 1.2.0)
grep -q ' \./usr/share/idquery/idquery\.html$' <<<"$(dpkg-deb -c build/idquery_*.deb)" ||
  { echo "the window's package holds no web page" >&2; exit 1; }

scripts/test-windows.sh

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIDQUERY_WERROR=ON \
  -DIDQUERY_SANITIZE=ON -DIDQUERY_BUILD_GUI=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

scripts/leakcheck.sh build
IDQUERY_FUZZ=1 scripts/setup-deps.sh && scripts/fuzz.sh 60
scripts/check-format.sh
