#!/usr/bin/env bash
# The source archive that cpack makes (cpack --config CPackSourceConfig.cmake) holds the sources
# under idquery-VERSION/: every file git tracks, and nothing of a build (no build folder, no
# package, nothing under usr/).
# Usage: source_archive.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd) version=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
archive=$build/idquery-$version.tar.xz
rm -f "$archive"
(cd "$build" && cpack --config CPackSourceConfig.cmake >/dev/null)
[[ -f $archive ]] || fail "cpack made no $archive"
listing=$(tar -tJf "$archive")
stray=$(grep -v "^idquery-$version/" <<<"$listing" || true)
[[ -z $stray ]] || fail "outside idquery-$version/: $(head -n 3 <<<"$stray")"
built=$(grep -E "^idquery-$version/(build[^/]*|obj-[^/]*|usr)/|\\.deb$" <<<"$listing" || true)
[[ -z $built ]] || fail "parts of a build in the source archive: $(head -n 3 <<<"$built")"
missing=$(comm -23 <(git -C "$source" ls-files | sort) \
  <(sed -n "s|^idquery-$version/||p" <<<"$listing" | sort))
[[ -z $missing ]] || fail "tracked files missing from the source archive: $(head -n 3 <<<"$missing")"
echo "source archive: $(grep -c -v '/$' <<<"$listing") files, every tracked one, no build"
