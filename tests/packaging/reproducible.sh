#!/usr/bin/env bash
# The packages of BUILD_DIR come out byte for byte the same from a second build of the same
# sources: copied (so with new file times) into a folder of another length, configured and built
# there in another time zone and locale, and packed under umask 002. No package holds the source
# or build folder's path either. The time of every packaged file is SOURCE_DATE_EPOCH, from the
# last commit as cpack takes it.
# A Linux build's packages are its Debian packages (after cpack -G DEB there); a Windows build's
# (cross-built with cmake/mingw-w64-x86_64.cmake) are the zip, the NSIS installer and the MSI
# (after cpack -G ZIP, cpack -G NSIS and the msi target there). The second build makes only what
# they hold, without the tests.
# Usage: reproducible.sh BUILD_DIR (KEEP=1 keeps the second build, to see what differs)
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
mkdir "$work/files"
if [[ $toolchain == *mingw* ]]; then
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  packages=("$build/idquery-$version-windows-x64".{zip,exe,msi})
  pack() { cmake --build . --target msi >/dev/null && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null; }
else
  packages=("$build"/*.deb)
  pack() { cpack -G DEB >/dev/null; }
fi
for package in "${packages[@]}"; do
  [[ -f $package ]] || fail "no package $package"
  case $package in
    *.deb) dpkg-deb -x "$package" "$work/files" ;;
    *.zip) unzip -q -o "$package" -d "$work/files" ;;
  esac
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
[[ -z $toolchain ]] || options+=(--toolchain "$second/${toolchain#"$source"/}")
(
  umask 002
  export TZ=Asia/Shanghai LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=$epoch
  cmake -S "$second" -B "$second/build" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    "${options[@]}" \
    -DIDQUERY_BUILD_TESTS=OFF -DIDQUERY_REQUIRE_TEST_TOOLS=OFF >/dev/null
  cmake --build "$second/build" -j "$(nproc)" >/dev/null
  cd "$second/build" && pack
)
for package in "${packages[@]}"; do
  cmp -s "$package" "$second/build/${package##*/}" ||
    fail "${package##*/} differs when built in another folder"
done
echo "reproducible: ${#packages[@]} packages the same from a second build elsewhere"
