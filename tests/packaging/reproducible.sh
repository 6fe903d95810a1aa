#!/usr/bin/env bash
# The Debian packages of BUILD_DIR come out byte for byte the same from a second build of the same
# sources: copied (so with new file times) into a folder of another length, configured and built
# there in another time zone and locale, and packed under umask 002. No package holds the source
# or build folder's path either. The time of every packaged file is SOURCE_DATE_EPOCH, from the
# last commit as cpack takes it.
# Usage: reproducible.sh BUILD_DIR (after cpack -G DEB there)
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

compgen -G "$build/*.deb" >/dev/null || fail "no packages in $build"
mkdir "$work/files"
for deb in "$build"/*.deb; do
  dpkg-deb -x "$deb" "$work/files"
done
if leaks=$(grep -r -l -a -F -e "$source" -e "$build" "$work/files"); then
  fail "packaged files that name the source or build folder: ${leaks//$work\/files/}"
fi

# The sources as they are here, tracked files with their changes, in a folder 17 characters longer.
second=$work/a-longer-folder/idquery
mkdir -p "$second"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents --no-dereference -t "$second")
epoch=$(git -C "$source" log -1 --format=%ct)
# Configured with the first build's own options (a web page to carry, a maintainer), tests left out.
mapfile -t options < <(sed -n 's/^\(IDQUERY_[A-Z_]*\):[A-Z]*=\(.*\)$/-D\1=\2/p' "$build/CMakeCache.txt")
(
  umask 002
  export TZ=Asia/Shanghai LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=$epoch
  cmake -S "$second" -B "$second/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" \
    -DIDQUERY_BUILD_TESTS=OFF -DIDQUERY_REQUIRE_TEST_TOOLS=OFF >/dev/null
  cmake --build "$second/build" -j "$(nproc)" >/dev/null
  cd "$second/build" && cpack -G DEB >/dev/null
)
for deb in "$build"/*.deb; do
  cmp -s "$deb" "$second/build/${deb##*/}" || fail "${deb##*/} differs when built in another folder"
done
echo "reproducible: $(compgen -G "$build/*.deb" | wc -l) packages the same from a second build elsewhere"
