#!/usr/bin/env bash
# Prepares the wine prefix PREFIX for the window's tests: the fonts of scripts/wine-window.reg,
# and wine's caption-button font, which wine draws its own window frames with.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

# regedit reads Chinese value names only from a UTF-16 file.
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
iconv -f UTF-8 -t UTF-16 "$(dirname "$0")/wine-window.reg" >"$reg"
wine regedit /S "$(winepath -w "$reg")"
cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
wineserver -w
