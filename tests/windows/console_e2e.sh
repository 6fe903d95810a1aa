#!/usr/bin/env bash
# idquery-cli.exe typed at a terminal, as a user would: wine's console (here on a tmux pane)
# must show the answers in Chinese, in either output encoding.
# Usage: console_e2e.sh WINDOWS_CLI WINE_RUN
set -euo pipefail
windows=$1 wine_run=$2
work=$(mktemp -d)
session=idquery-console-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT

printf '110101199001010011\n' >"$work/numbers.txt"
# Wine shows a console's text in the terminal's locale, so the terminal speaks UTF-8.
tmux new-session -d -s "$session" -x 160 -y 20 \
  "export LANG=C.UTF-8 LC_ALL=C.UTF-8; for encoding in utf-8 gbk; do \
   '$wine_run' '$windows' --encoding \$encoding '$work/numbers.txt' 2>/dev/null; done; \
   echo console-done; sleep 60"
for _ in $(seq 1 120); do
  tmux capture-pane -p -t "$session" >"$work/screen.txt"
  grep -q console-done "$work/screen.txt" && break
  sleep 0.5
done
cat "$work/screen.txt"
answers=$(grep -c '1990年01月01日.*男.*北京市.*(市辖区)东城区' "$work/screen.txt" || true)
if [[ $answers -ne 2 ]]; then
  echo "console: expected the answer in Chinese twice, found it $answers times" >&2
  exit 1
fi
echo "console: Chinese shown in both encodings"
