#!/usr/bin/env bash
# The MSI under wine, as a managed PC's tools run it: an older version installed silently
# (msiexec /i /qn) is replaced by this one, which puts both programs, the library and the texts
# into Program Files\idquery for every user with the Start-menu shortcut and one entry in the
# list of installed programs, also when another build of the same version is installed over it,
# and the folder on every user's PATH with ADDTOPATH=1 (only then), and the older one is refused
# over it; the installed idquery-cli.exe runs; the entry names the folder, the size and a quiet
# uninstall (msiexec /x /qn), which removes it all, our registry key included.
# Needs the prefix of WINEPREFIX, msitools (msibuild) and python3.
# Usage: msi_e2e.sh IDQUERY.MSI VERSION
set -euo pipefail
msi=$1 version=$2
caption=身份证信息查询软件
folder=$WINEPREFIX/drive_c/Program\ Files/idquery
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# wine puts a per-machine package's shortcuts into the user's Start menu, Windows into every
# user's: either is taken.
shortcut() { find "$WINEPREFIX/drive_c" -name "$caption.lnk" -path '*Start Menu*' | head -1; }
# The entries of the list of installed programs named idquery, as "name version".
entries() {
  local key
  for key in $(wine reg query "$uninstall" 2>/dev/null | tr -d '\r' | grep '{'); do
    wine reg query "$key" 2>/dev/null | tr -d '\r' |
      awk '$1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { v = $3 }
           END { if (name == "idquery") print name, v }'
  done
}

system_path() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH \
    2>/dev/null | tr -d '\r'
}
new_code() { python3 -c 'import uuid; print("{%s}" % str(uuid.uuid4()).upper())'; }

# The older version: this package under another product code and an older version number, in
# its upgrade table too.
older=$work/older.msi
cp "$msi" "$older"
code=$(new_code)
msibuild "$older" -q "UPDATE \`Property\` SET \`Value\` = '0.9.0' WHERE \`Property\` = 'ProductVersion'"
msibuild "$older" -q "UPDATE \`Property\` SET \`Value\` = '$code' WHERE \`Property\` = 'ProductCode'"
# The key columns of the upgrade table cannot be updated: its rows are written anew.
upgrade=$(msiinfo export "$msi" Property | tr -d '\r' | awk '$1 == "UpgradeCode" { print $2 }')
msibuild "$older" -q "DELETE FROM \`Upgrade\`"
msibuild "$older" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade', '0.9.0', 1, 'WIX_UPGRADE_DETECTED')"
msibuild "$older" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade', '0.9.0', 2, 'WIX_DOWNGRADE_DETECTED')"

wine msiexec /i "$(winepath -w "$older")" /qn || fail "msiexec /i of the older version failed"
[[ $(entries) == "idquery 0.9.0" ]] || fail "the older version is not listed as installed: $(entries)"
wine msiexec /i "$(winepath -w "$msi")" /qn || fail "msiexec /i failed"
[[ $(entries) == "idquery $version" ]] || fail "installed programs after the upgrade: $(entries)"
# Another build of this version, with the product and package codes a new build gets: it replaces
# this one, and the list keeps one entry.
rebuilt=$work/rebuilt.msi
cp "$msi" "$rebuilt"
msibuild "$rebuilt" -q "UPDATE \`Property\` SET \`Value\` = '$(new_code)' WHERE \`Property\` = 'ProductCode'"
msibuild "$rebuilt" -s "Installation Database" "idquery developers" "x64;1033" "$(new_code)"
wine msiexec /i "$(winepath -w "$rebuilt")" /qn || fail "msiexec /i of another build of $version failed"
[[ $(entries) == "idquery $version" ]] ||
  fail "installed programs after another build of the same version: $(entries)"
grep -q -F 'C:\Program Files\idquery' <<<"$(system_path)" && fail "on PATH without ADDTOPATH=1"
wine msiexec /i "$(winepath -w "$msi")" ADDTOPATH=1 /qn || fail "msiexec /i over another build failed"
[[ $(entries) == "idquery $version" ]] || fail "installed programs after reinstalling: $(entries)"
grep -q -F ';C:\Program Files\idquery' <<<"$(system_path)" || fail "ADDTOPATH=1 did not put the folder on PATH"
wine msiexec /i "$(winepath -w "$older")" /qn && fail "the older version installed over this one"
[[ $(entries) == "idquery $version" ]] || fail "installed programs after the refused downgrade: $(entries)"
files=(idquery.exe idquery-cli.exe idquery.dll README.txt LICENSE THIRD-PARTY.txt
  include/idquery/idquery.h include/idquery/idquery.hpp lib/libidquery.dll.a
  lib/cmake/idquery/idqueryConfig.cmake lib/pkgconfig/idquery.pc)
# The window's web page, in a package built with it.
msiinfo export "$msi" File | awk '$1 == "idquery.html" { found = 1 } END { exit !found }' && files+=(idquery.html)
for file in "${files[@]}"; do
  [[ -f $folder/$file ]] || fail "$file not installed"
done
link=$(shortcut)
[[ -n $link ]] || fail "no Start-menu shortcut $caption"
grep -a -q -F 'idquery\idquery.exe' "$link" || fail "the shortcut does not start the installed idquery.exe"
installed=$(wine 'C:\Program Files\idquery\idquery-cli.exe' --version | tr -d '\r')
[[ $installed == "idquery-cli $version" ]] || fail "the installed idquery-cli says \"$installed\""
# Its entry in the list of installed programs: the folder, the size of the installed files in
# KiB, and a quiet uninstall, which removes it below.
product=$(msiinfo export "$msi" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }')
entry=$(wine reg query "$uninstall\\$product" 2>/dev/null | tr -d '\r')
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"; }
[[ $(value InstallLocation) == 'C:\Program Files\idquery\' ]] ||
  fail "the entry's install location is \"$(value InstallLocation)\""
size=$(find "$folder" -type f -printf '%s\n' | awk '{ total += $1 } END { print int((total + 1023) / 1024) }')
[[ $(value Size) == "$size" ]] || fail "the entry's size is \"$(value Size)\" KiB, the files take $size"
quiet=$(value QuietUninstallString)
[[ $quiet == "MsiExec.exe /X$product /qn" ]] || fail "the entry's quiet uninstall is \"$quiet\""

read -r -a quiet <<<"$quiet"
wine "${quiet[@]}" || fail "the entry's quiet uninstall failed"
[[ ! -e $folder ]] || fail "msiexec /x left $(ls "$folder")"
[[ -z $(shortcut) ]] || fail "msiexec /x left the shortcut"
[[ -z $(entries) ]] || fail "msiexec /x left the installed programs' entry"
grep -q -F 'C:\Program Files\idquery' <<<"$(system_path)" && fail "msiexec /x left the folder on PATH"
wine reg query 'HKLM\Software\idquery developers' >/dev/null 2>&1 &&
  fail "msiexec /x left the key HKLM\\Software\\idquery developers"
echo "MSI test passed"
