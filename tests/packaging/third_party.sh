#!/usr/bin/env bash
# The copyright file names every library whose code is compiled into the packaged programs, the
# library or the module: each Debian package of headers alone (no library file of its own to link)
# that an object outside the tests includes, by its upstream name. The kernel's interface headers
# are the system's, and left out.
# Usage: third_party.sh BUILD_DIR COPYRIGHT (after a Ninja build there)
set -euo pipefail
build=$1 copyright=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

headers=$(ninja -C "$build" -t deps | awk '
  /^[^ ].*: #deps/ { keep = $1 !~ /^(tests|bench|fuzz)\// }
  keep && /^ +\/usr\/include\// { print $1 }' | sort -u)
[[ -n $headers ]] || fail "no build in $build to read the headers of"
packages=$(xargs -r dpkg -S <<<"$headers" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/ //g' | sort -u)
named=0
for package in $packages; do
  [[ $package == linux-libc-dev ]] && continue
  # grep reads the whole list: one that stops early would fail the pipe (pipefail).
  dpkg -L "$package" | grep -E '\.(so|a)(\.[0-9]+)*$' >/dev/null && continue
  upstream=$(sed -n 's/^Upstream-Name: *//p' "/usr/share/doc/$package/copyright" 2>/dev/null)
  [[ -n $upstream ]] || upstream=$package
  grep -q -i -F "$upstream" "$copyright" ||
    fail "$upstream ($package) is compiled in, but $copyright does not name it"
  named=$((named + 1))
done
echo "third-party code: the $named header-only libraries compiled in are named in the copyright"
