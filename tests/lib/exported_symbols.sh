#!/usr/bin/env bash
# The shared library exports exactly the functions its C header declares, and the Debian symbols
# file lists exactly those: nothing of the layers inside leaks out, and no function is missing.
set -euo pipefail
library=$1
header=$2
symbols=$3

declared=$(grep -oE '^IDQUERY_API [^(]*\(' "$header" | sed -E 's/.*[ *](idquery_[a-z_]+)\($/\1/' | sort)
exported=$(nm -D --defined-only "$library" | awk '$2 == "T" {print $3}' | sed 's/@.*//' | sort)
listed=$(tail -n +2 "$symbols" | awk '$1 != "*" { print $1 }' | grep -v '^IDQUERY_' | sed 's/@.*//' | sort)
if [[ "$declared" != "$exported" || "$declared" != "$listed" ]]; then
  diff <(echo "$declared") <(echo "$exported") | sed 's/^/header vs library: /' >&2 || true
  diff <(echo "$declared") <(echo "$listed") | sed 's/^/header vs symbols file: /' >&2 || true
  exit 1
fi
echo "$(echo "$declared" | wc -l) functions declared, exported and listed alike"
