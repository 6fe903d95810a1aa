#!/usr/bin/env bash
# The Debian packages of BUILD_DIR come out byte for byte the same when the sources are checked
# out at another time: its packages are compared with those packed again, under umask 002, after
# the inputs whose times could leak into them (the icon the window embeds, the man pages, the
# changelog and copyright) are given new ones and rebuilt; and no package holds the source or build folder's
# path, which a second clone in another folder would change. Nothing is set by hand: cpack takes
# SOURCE_DATE_EPOCH from the last commit.
# Usage: reproducible.sh BUILD_DIR (after cpack -G DEB there)
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

compgen -G "$build/*.deb" >/dev/null || fail "no packages in $build"
mkdir "$work/first" "$work/files"
cp "$build"/*.deb "$work/first/"
for deb in "$build"/*.deb; do
  dpkg-deb -x "$deb" "$work/files"
done
if leaks=$(grep -r -l -a -F -e "$source" -e "$build" "$work/files"); then
  fail "packaged files that name the source or build folder: ${leaks//$work\/files/}"
fi

sleep 1 # a second later, as another checkout would be
touch "$source/ui/icon/MAINICON.png" "$source"/packaging/man/*.1 "$source/packaging/changelog" \
  "$source/packaging/copyright"
cmake --build "$build" >/dev/null
# Under another umask too, as another packager's shell may have.
(cd "$build" && rm -f ./*.deb && umask 002 && env -u SOURCE_DATE_EPOCH cpack -G DEB >/dev/null)
for deb in "$work"/first/*.deb; do
  cmp -s "$deb" "$build/${deb##*/}" || fail "${deb##*/} differs when packed again"
done
echo "reproducible: $(ls "$work/first" | wc -l) packages the same when packed again"
