#!/usr/bin/env bash
# The packages of DEB_DIR installed with apt, used as a user uses them (Debian's python3 under a
# login's environment, from another folder, writing byte code; idquery-cli on a number; the
# autopkgtest debian/tests/installed), then purged: nothing of them is left, byte code included.
# Changes the system: for a throwaway root only (scripts/check-fresh-machine.sh runs it there).
# Usage: install_purge.sh DEB_DIR
set -euo pipefail
dir=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
packages=(libidquery1 libidquery-dev idquery-cli python3-idquery)
source=$(cd "$(dirname "$0")/../.." && pwd)

debs=()
for package in "${packages[@]}"; do debs+=("$(compgen -G "$dir/${package}_*.deb")"); done
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" >/dev/null
files=$(dpkg -L "${packages[@]}" | sort -u)
answer=$(cd / && echo 110101991301001 | env -i /usr/bin/idquery-cli --format json)
[[ $answer == *'"upgraded_number":"110101199913010018"'* ]] || fail "idquery-cli answered: $answer"
(cd / && env -i /usr/bin/python3 -c 'import idquery, idquery.dask
assert idquery.query("110101991301001").upgraded_number == "110101199913010018"') ||
  fail "the installed module does not import and answer"
(cd "$source" && env -i PATH=/usr/bin:/bin AUTOPKGTEST_TMP="$(mktemp -d)" debian/tests/installed) ||
  fail "the autopkgtest debian/tests/installed failed"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null
left=$(
  for file in $files; do
    if [[ -e $file && ! -d $file ]]; then echo "$file"; fi
  done
  find /usr/lib/python3/dist-packages/idquery 2>/dev/null || true
)
[[ -z $left ]] || fail "purged, these are left: $(head -n 5 <<<"$left")"
echo "installed, used and purged: ${packages[*]}, nothing left"
