#!/usr/bin/env bash
# The binary packages of the Debian source package (dpkg-buildpackage) are those cpack gives:
# the same packages, each with the same files and the same fields (dependencies compared as
# sets; the Source and Maintainer fields and the installed size left out).
# Usage: same_packages.sh CPACK_DIR DPKG_DIR (each holding one build's .debs)
set -euo pipefail
cpack_dir=$1 dpkg_dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
names() { for deb in "$1"/*.deb; do dpkg-deb --field "$deb" Package; done | sort; }
files() { dpkg-deb --contents "$1" | awk '$6 != "./" { print $1, $6 }' | sort; }
fields() {
  local field value
  for field in Package Version Architecture Multi-Arch Section Priority Depends Recommends Suggests; do
    value=$(dpkg-deb --field "$1" "$field")
    [[ $field == Depends ]] && value=$(tr ',' '\n' <<<"$value" | sed 's/^ *//' | sort | paste -sd,)
    echo "$field: $value"
  done
  dpkg-deb --field "$1" Description
}

[[ $(names "$cpack_dir") == "$(names "$dpkg_dir")" ]] ||
  fail "cpack gives $(names "$cpack_dir" | paste -sd' '), dpkg-buildpackage $(names "$dpkg_dir" | paste -sd' ')"
for deb in "$cpack_dir"/*.deb; do
  package=$(dpkg-deb --field "$deb" Package)
  other=$(compgen -G "$dpkg_dir/${package}_*.deb" | head -n 1)
  diff <(files "$deb") <(files "$other") >&2 || fail "$package: the files differ (cpack <, dpkg >)"
  diff <(fields "$deb") <(fields "$other") >&2 || fail "$package: the fields differ (cpack <, dpkg >)"
done
echo "same packages: $(names "$cpack_dir" | paste -sd' ') from cpack and dpkg-buildpackage"
