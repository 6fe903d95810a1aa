#!/usr/bin/env bash
# idquery-cli.exe behind a pipe whose writer pauses: each line is answered before the next one is
# written. The timeout only keeps a broken build from hanging the run.
# Usage: pipe_streaming.sh WINDOWS_CLI WINE_RUN
set -euo pipefail
cli=$1 wine_run=$2

coproc CLI { "$wine_run" "$cli" --jobs 2; }
for number in 110101209901010017 110101991301001; do
  echo "$number" >&"${CLI[1]}"
  if ! IFS= read -r -t 120 answer <&"${CLI[0]}"; then
    echo "no answer to $number while the pipe stays open" >&2
    exit 1
  fi
  if [[ $answer != "$number"$'\t'* ]]; then
    echo "answer to $number: $answer" >&2
    exit 1
  fi
  echo "answered before the next line: $number"
done
exec {CLI[1]}>&-
wait "$CLI_PID"
