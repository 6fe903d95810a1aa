#!/usr/bin/env bash
# The SQLite extension as a user loads it in the sqlite3 shell: sqlite_shell.sh SQLITE3 EXTENSION.
set -euo pipefail
sqlite3=$1 extension=${2%.so}

got=$("$sqlite3" -batch :memory: ".load $extension" \
  "SELECT idquery_valid('11010519491231002X'), idquery_province('341302199001010011'),
          idquery_locality('341302199001010011');" \
  "SELECT json_extract(idquery('110101991301001'), '\$.upgraded_number');" \
  "SELECT idquery_mask('tel 110101199003074514');")
want='1|安徽省|(宿州市)埇桥区
110101199913010018
tel 110101********4514'
if [[ "$got" != "$want" ]]; then
  printf 'sqlite3 gave:\n%s\nnot:\n%s\n' "$got" "$want" >&2
  exit 1
fi
# A bad argument is an error of the statement, with the function's name.
if err=$("$sqlite3" -batch :memory: ".load $extension" "SELECT idquery_make(1, '99');" 2>&1); then
  echo "idquery_make of a region the table does not hold succeeded: $err" >&2
  exit 1
fi
[[ "$err" == *"idquery_make: cannot make them"* ]] || { echo "unclear error: $err" >&2; exit 1; }
