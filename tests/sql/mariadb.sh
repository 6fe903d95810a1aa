#!/usr/bin/env bash
# MariaDB's loadable functions on a server of its own, in a temporary data folder on a private
# socket with no network, stopped and removed on every way out:
#   mariadb.sh BUILD IDQUERY_CLI CASES MARIADBD MARIADB_INSTALL_DB
# The functions are installed as their package installs them, created with the README's lines,
# and answer the library's case table from a utf8mb4 column and from a gbk column as idquery-cli
# answers it; then what each function does beside.
set -euo pipefail
build=$1 cli=$2 cases=$3 mariadbd=$4 install_db=$5
here=$(cd "$(dirname "$0")" && pwd)

server_pid=
stop_server() {
  [[ -n $server_pid ]] || return 0
  kill "$server_pid" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$server_pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$server_pid" 2>/dev/null
}
# shellcheck source=server_common.sh
source "$here/server_common.sh"

install_component "$build" mariadb
plugin_dir=$(dirname "$(find "$tmp/root" -name idquery_mysql.so)")
hand_over
as_server "$install_db" --no-defaults --datadir="$tmp/data" --skip-test-db \
  --auth-root-authentication-method=normal >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; exit 1; }
"${server_user[@]}" env LD_LIBRARY_PATH="$library_dir" "$mariadbd" --no-defaults --datadir="$tmp/data" \
  --socket="$tmp/socket" --skip-networking --plugin-dir="$plugin_dir" \
  --pid-file="$tmp/server.pid" --log-error="$tmp/server.log" --innodb-buffer-pool-size=16M \
  --character-set-server=utf8mb4 2>>"$tmp/server.log" &
server_pid=$!
for _ in $(seq 300); do
  [[ -S $tmp/socket ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/server.log" >&2; exit 1; }
  sleep 0.1
done

sql() { as_server mariadb --no-defaults --socket="$tmp/socket" -u root --default-character-set=utf8mb4 -N -B -r "$@"; }
# The README's lines, as a user pastes them.
sed -n '/^    CREATE FUNCTION .*idquery_mysql.so/s/^    //p' "$here/../../README.md" >"$tmp/create.sql"
[[ -s $tmp/create.sql ]] || { echo "README.md has no CREATE FUNCTION lines" >&2; exit 1; }
sql <"$tmp/create.sql"

# The case table in a utf8mb4 and a gbk column, each row inserted as the UTF-8 client writes it.
/usr/bin/python3 - "$cases" >"$tmp/cases.sql" <<'PY'
import sys
print("CREATE DATABASE cases; USE cases;")
print("CREATE TABLE t(i INT PRIMARY KEY, u VARCHAR(100) CHARACTER SET utf8mb4,"
      " g VARCHAR(100) CHARACTER SET gbk);")
for i, line in enumerate(open(sys.argv[1], encoding="utf-8").read().splitlines()):
    quoted = "'" + line.replace("\\", "\\\\").replace("'", "''") + "'"
    print(f"INSERT INTO t VALUES ({i}, {quoted}, {quoted});")
PY
sql <"$tmp/cases.sql"
cli_answers "$cli" "$cases" >"$tmp/cli.json"
sql cases -e 'SELECT idquery(u) FROM t ORDER BY i' >"$tmp/utf8mb4.json"
sql cases -e 'SELECT idquery(CONVERT(g USING utf8mb4)) FROM t ORDER BY i' >"$tmp/gbk.json"
status=0
compare_answers "$tmp/cli.json" "$tmp/utf8mb4.json" "from a utf8mb4 column" || status=1
compare_answers "$tmp/cli.json" "$tmp/gbk.json" "from a gbk column" || status=1

# Each function beside the JSON: what it gives, what it is given (NULL), and its errors.
sql --force cases >"$tmp/functions.out" 2>&1 <<'SQL' || true
SELECT JSON_VALUE(idquery(u), '$.province') = idquery_province(u),
       JSON_VALUE(idquery(u), '$.locality') = idquery_locality(u)
  FROM t WHERE i = 0;
SELECT COUNT(*) FROM t WHERE JSON_VALUE(idquery(u), '$.province') <> idquery_province(u)
                          OR JSON_VALUE(idquery(u), '$.locality') <> idquery_locality(u);
SELECT idquery_province('341302199001010011'), idquery_locality('341302199001010011');
SELECT CONVERT(idquery_locality(CONVERT(g USING utf8mb4)) USING utf8mb4) FROM t WHERE u = '341302199001010011';
SELECT idquery_valid('110101199003074514'), idquery_valid('11010519491231002x'),
       idquery_valid('１１０１０１１９９００３０７４５１４'), idquery_valid('110101199003074515'),
       idquery_valid('110101209901010017'), idquery_valid(' 110101199003074514');
SELECT idquery_valid(CONVERT(g USING utf8mb4)) FROM t WHERE u = '１１０１０１１９９００３０７４５１４';
SELECT COUNT(*) FROM t WHERE idquery_valid(u) <> JSON_VALUE(idquery(u), '$.valid');
SELECT idquery(NULL) IS NULL, idquery_valid(NULL) IS NULL, idquery_province(NULL) IS NULL,
       idquery_masked(NULL) IS NULL, idquery_masked('x', NULL) IS NULL;
SELECT JSON_VALUE(idquery('110101991301001'), '$.upgraded_number'),
       JSON_EXTRACT(idquery('110101991301001'), '$.check_passed');
SELECT idquery_masked('Zhang San 110101199003074514, tel 13800138000; 110101209901010017');
SELECT idquery_masked('110101199003074514 110101209901010017', 3, 2, '#', 1);
SELECT idquery_masked('１１０１０１１９９００３０７４５１４');
SELECT LENGTH(idquery_masked(CONCAT(REPEAT('a', 100000), ' 110101199003074514'))),
       RIGHT(idquery_masked(CONCAT(REPEAT('a', 100000), ' 110101199003074514')), 18);
SELECT idquery_masked('x', -1);
SELECT idquery_masked('x', 8, 7);
SELECT idquery_masked('x', 6, 4, '**');
SELECT idquery_valid('a', 'b');
SQL
if ! diff -u "$here/mariadb/functions.out" "$tmp/functions.out" >&2; then
  echo "MariaDB's functions do not answer as mariadb/functions.out says" >&2
  status=1
fi
exit $status
