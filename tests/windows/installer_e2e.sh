#!/usr/bin/env bash
# The Windows installer under wine: a silent install into the prefix, asked for PATH, puts both
# programs, the Start-menu shortcut, the entry in the list of installed programs (with its folder,
# size and quiet uninstall) and the folder on every user's PATH in place; the installed window
# starts and closes with exit code 0; the
# uninstaller removes everything it installed, our registry key included, and nothing lands in
# the user's home (desktop files for the shortcuts).
# Needs the X server of DISPLAY and the prefix of WINEPREFIX.
# Usage: installer_e2e.sh INSTALLER.EXE
set -euo pipefail
installer=$1
caption=身份证信息查询软件
folder=$WINEPREFIX/drive_c/Program\ Files/idquery
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\idquery'
fail() { echo "FAIL: $*" >&2; exit 1; }
shortcut() { find "$WINEPREFIX/drive_c" -name "$caption.lnk" -path '*Start Menu*' | head -1; }
system_path() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH \
    2>/dev/null | tr -d '\r'
}
started=$(mktemp)
trap 'rm -f "$started"' EXIT

wine "$installer" /S /PATH
for program in idquery.exe idquery-cli.exe Uninstall.exe; do
  [[ -f $folder/$program ]] || fail "$program not installed"
done
link=$(shortcut)
[[ -n $link ]] || fail "no Start-menu shortcut $caption"
menu=$(dirname "$link")
# The shortcut starts the installed window, whose icon it shows.
grep -a -q -F 'C:\Program Files\idquery\idquery.exe' "$link" \
  || fail "the shortcut does not start the installed idquery.exe"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r') || fail "no entry in the installed programs"
for value in DisplayName UninstallString QuietUninstallString DisplayIcon InstallLocation EstimatedSize; do
  grep -q "$value" <<<"$entry" || fail "the installed programs' entry lacks $value"
done
grep -q 'DisplayIcon.*idquery\.exe' <<<"$entry" || fail "the entry does not show the program's icon"
grep -q -F 'InstallLocation    REG_SZ    C:\Program Files\idquery' <<<"$entry" ||
  fail "the entry does not name the folder: $entry"
grep -q -F 'QuietUninstallString    REG_SZ    "C:\Program Files\idquery\Uninstall.exe" /S' <<<"$entry" ||
  fail "the entry has no quiet uninstall: $entry"
grep -q -E 'EstimatedSize +REG_DWORD +0x0*[1-9a-f]' <<<"$entry" || fail "the entry gives no size: $entry"
grep -q -F ';C:\Program Files\idquery' <<<"$(system_path)" || fail "/PATH did not put the folder on PATH"

# The installed program shows its window and ends with exit code 0 when it is closed.
wine 'C:\Program Files\idquery\idquery.exe' &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "$caption" | head -1) \
  || fail "the installed program shows no window"
xdotool mousemove --window "$window" 60 60 click 1 key alt+F4
code=0
wait "$program" || code=$?
[[ $code == 0 ]] || fail "the installed program ended with exit code $code"

# The uninstaller runs a copy of itself and returns at once: wait for what it removes.
wine 'C:\Program Files\idquery\Uninstall.exe' /S
for _ in $(seq 1 100); do
  [[ ! -e $folder && -z $(shortcut) ]] && ! wine reg query "$key" >/dev/null 2>&1 && break
  sleep 0.2
done
[[ ! -e $folder ]] || fail "the uninstaller left $(ls "$folder")"
[[ ! -e $menu ]] || fail "the uninstaller left the Start-menu folder $(ls "$menu")"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left the installed programs' entry"
wine reg query 'HKLM\Software\idquery developers' >/dev/null 2>&1 &&
  fail "the uninstaller left the key HKLM\Software\idquery developers"
grep -q -F 'C:\Program Files\idquery' <<<"$(system_path)" && fail "the uninstaller left the folder on PATH"
home_files=$(find "$HOME/.local/share/applications" "$HOME/.config/menus" -type f -newer "$started" \
  -exec grep -l -F "$WINEPREFIX" {} + 2>/dev/null || true)
[[ -z $home_files ]] || fail "files for the shortcuts in the user's home: $home_files"
echo "installer test passed"
