#!/usr/bin/env bash
# idquery-cli.exe reading what is typed at its console: a number typed with Chinese around it
# arrives as typed, in either input encoding, where the console's code page would have lost the
# Chinese (or, on code page 936, made it invalid UTF-8).
# Usage: console_input.sh WINDOWS_CLI WINE_RUN
set -euo pipefail
windows=$1 wine_run=$2
work=$(mktemp -d)
session=idquery-console-input-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
typed='张110101199001010011三'
wanted="{\"input\":\"$typed\","

for encoding in utf-8 gbk; do
  # Wine reads a console's keys in the terminal's locale, so the terminal speaks UTF-8.
  tmux new-session -d -s "$session" -x 160 -y 20 \
    "export LANG=C.UTF-8 LC_ALL=C.UTF-8; '$wine_run' '$windows' --encoding $encoding \
     --format json >'$work/out' 2>'$work/err'; sleep 60"
  # wine's console drops what was typed before it reads its terminal: the line is typed until
  # an answer comes, and the first answer counts.
  answer="" errors=""
  for _ in $(seq 1 30); do
    tmux send-keys -t "$session" "$typed" Enter
    sleep 2
    [[ -s $work/out ]] && { answer=$(head -n 1 "$work/out"); break; }
  done
  # What it said while its console was there: once the console is gone, a read fails, and
  # saying so then is right.
  errors=$(cat "$work/err")
  tmux kill-session -t "$session"
  if [[ $answer != "$wanted"* || -n $errors ]]; then
    echo "console input ($encoding): typed $typed, answered ${answer:-nothing}" "$errors" >&2
    exit 1
  fi
  rm -f "$work/out" "$work/err"
done
echo "console input: typed Chinese read as typed in both encodings"
