#!/usr/bin/env bash
# Makes the wine prefix PREFIX in which the Windows build's programs and tests run: a crash
# ends the program instead of opening a dialog that would wait forever.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and installing them would ask for a download.
export WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$prefix"
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# No menu entries or icons in the user's home for the shortcuts the installer test makes.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f \
  >/dev/null 2>&1
# Let the registry reach the prefix's files before anything else reads them.
wineserver -w
"$(dirname "$0")/wine-prefix-window.sh" "$prefix"
