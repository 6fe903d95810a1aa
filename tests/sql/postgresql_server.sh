# Sourced by the PostgreSQL test and benchmark, after server_common.sh's needs: a server of the
# build's extension in $tmp, on a private socket, stopped on every way out.
#   start_postgresql BUILD PG_BINDIR [SERVER OPTION]...
# installs the extension as its package installs it, into a copy of the server's folders (the
# server finds its extensions beside its own program), and starts the server; psql then runs
# psql on it as the superuser postgres.

server_started=0
stop_server() {
  [[ $server_started == 1 ]] || return 0
  as_server "$pg_bindir/pg_ctl" -D "$tmp/data" -m immediate -w stop >/dev/null 2>&1
}
# shellcheck source=server_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/server_common.sh"

start_postgresql() {
  local build=$1 root=$tmp/root pkglibdir sharedir f
  pg_bindir=$2
  shift 2
  install_component "$build" postgresql
  pkglibdir=$("$pg_bindir/pg_config" --pkglibdir)
  sharedir=$("$pg_bindir/pg_config" --sharedir)
  mkdir -p "$root$pg_bindir" "$root$pkglibdir" "$root$sharedir/extension"
  cp "$pg_bindir/postgres" "$root$pg_bindir/postgres"
  for f in "$pkglibdir"/* "$sharedir"/* "$sharedir"/extension/*; do
    [[ -e $root$f || $f == "$sharedir/extension" ]] || ln -s "$f" "$root$f"
  done
  hand_over
  as_server "$pg_bindir/initdb" -D "$tmp/data" -U postgres -A trust -E UTF8 --locale=C \
    >"$tmp/initdb.log" || { cat "$tmp/initdb.log" >&2; return 1; }
  server_started=1
  as_server env LD_LIBRARY_PATH="$library_dir" "$pg_bindir/pg_ctl" -D "$tmp/data" \
    -p "$root$pg_bindir/postgres" -l "$tmp/server.log" -w \
    -o "-k $tmp -c listen_addresses='' -p 5432 $*" start >/dev/null ||
    { cat "$tmp/server.log" >&2; return 1; }
}

psql() {
  as_server env PGHOST="$tmp" PGPORT=5432 PGUSER=postgres "$pg_bindir/psql" -X -q \
    -v ON_ERROR_STOP=1 "$@"
}
