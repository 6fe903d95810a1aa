#!/usr/bin/env bash
# No package points anywhere at a placeholder address (example.org and the like): an optional
# field or a file with no real address to give is left out. Only the Maintainer field, which a
# package must have, may hold one until the project has a real address.
# Usage: placeholder_addresses.sh PACKAGE.deb...
set -euo pipefail
placeholder='example\.(org|com|net)|\.invalid\b'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for deb in "$@"; do
  if fields=$(dpkg-deb --field "$deb" | grep -v '^Maintainer:' | grep -E -i "$placeholder"); then
    fail "${deb##*/}: a placeholder address in its fields: $fields"
  fi
  dpkg-deb -x "$deb" "$work"
done
if found=$(grep -r -l -a -E -i "$placeholder" "$work"); then
  fail "packaged files with a placeholder address: ${found//$work/}"
fi
echo "placeholder addresses: none in $# packages but the Maintainer field"
