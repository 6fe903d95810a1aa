#!/usr/bin/env bash
# Fails when a header of a layer's detail/ folder is included from outside that layer: those
# headers are the layer's own, not part of what it offers the layers above.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
while IFS=: read -r file _ include; do
  layer=${file%%/*}
  header=$(sed -E 's/^[^<"]*[<"]([^>"]+)[>"].*/\1/' <<<"$include")
  if [[ $include == *'<'* ]]; then
    owner=${header%%/*}
  elif [[ -e $(dirname "$file")/$header || -e $layer/$header ]]; then
    owner=$layer
  else
    owner="(not found beside it)"
  fi
  if [[ $owner != "$layer" ]]; then
    echo "$file includes $header, a detail header of $owner" >&2
    status=1
  fi
done < <(git grep -n -E '^#include [<"]([^>"]*/)?detail/' -- '*.cpp' '*.h' || true)
[[ $status == 0 ]] && echo "detail headers: each included by its own layer only"
exit $status
