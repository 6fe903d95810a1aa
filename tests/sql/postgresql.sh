#!/usr/bin/env bash
# The PostgreSQL extension on a server of its own, in a temporary folder on a private socket,
# stopped and removed on every way out:
#   postgresql.sh BUILD PG_BINDIR IDQUERY_CLI CASES
# The extension is installed as its package installs it (postgresql_server.sh); pg_regress runs
# its expected files, and the library's case table is answered in a UTF-8 database, by a GBK
# client and in an EUC_CN database, each compared with idquery-cli's answers.
set -euo pipefail
build=$1 bindir=$2 cli=$3 cases=$4
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=postgresql_server.sh
source "$here/postgresql_server.sh"
mkdir "$tmp/regress"
cp -r "$here/postgresql" "$tmp/regress/input"
start_postgresql "$build" "$bindir"

if ! as_server "$("$bindir/pg_config" --pgxs | xargs dirname)/../test/regress/pg_regress" \
    --host="$tmp" --port=5432 --user=postgres --bindir="$bindir" --inputdir="$tmp/regress/input" \
    --outputdir="$tmp/regress" --dbname=idquery_regress --no-locale --encoding=UTF8 idquery \
    >"$tmp/regress.log"; then
  cat "$tmp/regress.log" "$tmp/regress/regression.diffs" >&2 || true
  exit 1
fi

# The case table, one answer a line as JSON, from database $1 with client encoding $2.
answer_cases() {
  PGCLIENTENCODING=$2 psql -d "$1" -At \
    -c 'CREATE TEMP TABLE cases(i serial, n text)' \
    -c '\copy cases(n) FROM pstdin' \
    -c 'SELECT to_json(idquery(n)) FROM cases ORDER BY i'
}
cli_answers "$cli" "$cases" >"$tmp/cli.json"
for encoding in UTF8 EUC_CN; do
  psql -d postgres -c "CREATE DATABASE \"cases_$encoding\" TEMPLATE template0 ENCODING '$encoding' LOCALE 'C'"
  psql -d "cases_$encoding" -c 'CREATE EXTENSION idquery'
done
answer_cases cases_UTF8 UTF8 <"$cases" >"$tmp/utf8.json"
iconv -f UTF-8 -t GBK "$cases" | answer_cases cases_UTF8 GBK | iconv -f GBK -t UTF-8 >"$tmp/gbk.json"
answer_cases cases_EUC_CN UTF8 <"$cases" >"$tmp/euc_cn.json"
# EUC_CN holds GB 2312 alone: a place name's other characters (埇) are "?" there.
/usr/bin/python3 -c '
import sys
for line in open(sys.argv[1], encoding="utf-8"):
    sys.stdout.write("".join(c if c.encode("gb2312", "replace") != b"?" or c == "?" else "?"
                             for c in line))' "$tmp/cli.json" >"$tmp/cli_gb2312.json"
status=0
compare_answers "$tmp/cli.json" "$tmp/utf8.json" "in a UTF8 database" || status=1
compare_answers "$tmp/cli.json" "$tmp/gbk.json" "by a GBK client" || status=1
compare_answers "$tmp/cli_gb2312.json" "$tmp/euc_cn.json" "in an EUC_CN database" || status=1
exit $status
