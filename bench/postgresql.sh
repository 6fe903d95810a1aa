#!/usr/bin/env bash
# SELECT count(*) FROM t WHERE idquery_valid(id) over 10 million numbers, beside the check people
# write by hand in PL/pgSQL (MOD 11-2 and the birth date only) on the same rows: on one core, and
# with 3 parallel workers beside the leader (4 cores). On a PostgreSQL 15 server of its own in a
# temporary folder, stopped on every way out. bench/postgresql.sh [BUILD [ROWS [ROUNDS]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build} rows=${2:-10000000} rounds=${3:-3}
# shellcheck source=../tests/sql/postgresql_server.sh
source "$here/../tests/sql/postgresql_server.sh"
start_postgresql "$build" /usr/lib/postgresql/15/bin -c shared_buffers=1GB -c max_worker_processes=8 \
  -c max_parallel_workers=8 -c jit=off

psql -d postgres <<SQL
CREATE EXTENSION idquery;
-- The check as it is written by hand: 17 weighted digits, the check character, a real birth
-- date not after today; no region.
CREATE FUNCTION handwritten_valid(id text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE STRICT
PARALLEL SAFE AS \$\$
DECLARE
  weights int[] := ARRAY[7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2];
  total int := 0;
  y int;
  m int;
  d int;
BEGIN
  IF id !~ '^[0-9]{17}[0-9Xx]\$' THEN
    RETURN false;
  END IF;
  FOR i IN 1..17 LOOP
    total := total + substr(id, i, 1)::int * weights[i];
  END LOOP;
  IF substr('10X98765432', total % 11 + 1, 1) <> upper(substr(id, 18, 1)) THEN
    RETURN false;
  END IF;
  y := substr(id, 7, 4)::int;
  m := substr(id, 11, 2)::int;
  d := substr(id, 13, 2)::int;
  IF y < 1 OR m < 1 OR m > 12 OR d < 1 OR
     d > extract(day FROM make_date(y, m, 1) + interval '1 month' - interval '1 day') THEN
    RETURN false;
  END IF;
  RETURN make_date(y, m, d) <= current_date;
END
\$\$;
-- Made numbers, every tenth with a wrong check character.
CREATE TABLE t AS
  SELECT CASE WHEN row_number() OVER () % 10 = 0
              THEN overlay(n PLACING CASE WHEN right(n, 1) = '0' THEN '1' ELSE '0' END FROM 18)
              ELSE n END AS id
  FROM idquery_make($rows, seed => 1) AS n;
VACUUM ANALYZE t;
SQL

# The median of the rounds, in milliseconds, of one query with that many workers.
time_query() {
  local workers=$1 query=$2
  for _ in $(seq "$rounds"); do
    psql -d postgres -At -c "SET max_parallel_workers_per_gather = $workers" \
      -c "SET parallel_setup_cost = 0" -c "SET min_parallel_table_scan_size = 0" \
      -c '\timing on' -c "$query" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p'
  done | sort -n | sed -n "$(((rounds + 1) / 2))p"
}
count() { psql -d postgres -At -c "SELECT count(*) FROM t WHERE $1(id)"; }
echo "rows: $rows; valid by idquery_valid: $(count idquery_valid); by the PL/pgSQL check: $(count handwritten_valid)"
for workers in 0 3; do
  ours=$(time_query "$workers" 'SELECT count(*) FROM t WHERE idquery_valid(id)')
  theirs=$(time_query "$workers" 'SELECT count(*) FROM t WHERE handwritten_valid(id)')
  echo "$workers workers: idquery_valid $ours ms, PL/pgSQL $theirs ms," \
       "$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1f", a / b }')x faster"
done
