# Sourced by the database tests: a temporary folder $tmp, removed on every way out after the
# caller's stop_server; the extension installed into it as its package installs it; commands
# run as the server's user.

tmp=$(mktemp -d)
cleanup() {
  stop_server || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The server's user may not enter the folder the test was started in (a build under /root).
cd "$tmp"

# The servers refuse to run as root (initdb), or should not (mariadbd): they run as nobody then.
# Each program of the prefix runs the next in its own process, so a server started in the
# background with it has the process id $! gives.
server_user=(env HOME="$tmp")
if [[ $(id -u) == 0 ]]; then
  server_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${server_user[@]}")
fi
as_server() { "${server_user[@]}" "$@"; }

# install_component BUILD COMPONENT: into $tmp/root, with the library; sets library_dir.
install_component() {
  DESTDIR=$tmp/root cmake --install "$1" --prefix /usr --component "$2" >/dev/null
  DESTDIR=$tmp/root cmake --install "$1" --prefix /usr --component lib >/dev/null
  library_dir=$(dirname "$(find "$tmp/root" -name 'libidquery.so.1' | head -n 1)")
}

# Gives the folder to the server's user, once everything it needs is in place.
hand_over() {
  if [[ $(id -u) == 0 ]]; then chown -R nobody:nogroup "$tmp"; fi
  chmod 755 "$tmp"
}

# cli_answers CLI CASES: idquery-cli's JSON of the cases, every member of which the databases give.
cli_answers() {
  "$1" --format json "$2"
}

# compare_answers EXPECTED GOT WHAT: a diff and a message when they differ.
compare_answers() {
  if ! diff -u "$1" "$2" >&2; then
    echo "the case table $3 is not answered as idquery-cli answers it" >&2
    return 1
  fi
}
