#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 in build-windows and runs their tests under wine, in
# a wine prefix of the build's own (build-windows/wine); compares idquery-cli.exe's output byte
# for byte with the Linux build's (build/, whose idquery-cli is built when missing); packs the
# portable archive.
set -euo pipefail
cd "$(dirname "$0")/.."

IDQUERY_WINDOWS=1 scripts/setup-deps.sh
# wine makes file names in the locale's encoding: under the C locale (a container's, with no LANG)
# it cannot create one with Chinese in it.
[[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8
jobs=$(nproc)
started=$SECONDS

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIDQUERY_WERROR=ON >/dev/null
fi
cmake --build build -j "$jobs" --target idquery-cli

cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DIDQUERY_BUILD_GUI=ON -DIDQUERY_WERROR=ON \
  -DIDQUERY_REQUIRE_TEST_TOOLS=ON \
  -DIDQUERY_NATIVE_CLI="$PWD/build/cli/idquery-cli" >/dev/null
# The project's version, which names the packages.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
packed=build-windows/idquery-$version-windows-x64
# The web page of the WebAssembly build goes into the archive beside the programs, when made.
if [[ -f build-wasm/js/idquery.html ]]; then
  cmake -S . -B build-windows -DIDQUERY_WEB_PAGE="$PWD/build-wasm/js/idquery.html" >/dev/null
fi

export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;mshtml='
[[ -f $WINEPREFIX/system.reg ]] || scripts/wine-prefix.sh "$WINEPREFIX"
# The window's tests: one private X server (Xvfb, no window manager) for the whole run, up
# before wine's background services, which keep the display they start on.
xvfb_display=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_display" 2>/dev/null &
xvfb_pid=$!
until [[ -s $xvfb_display ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "windows: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=:$(<"$xvfb_display")
rm -f "$xvfb_display"

# One wineserver for the whole run, with wine's background services up before the first test:
# without them ready, ctest waits seconds per test for the pipes they hold.
wineserver -p
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
wine cmd /c exit 0 >/dev/null 2>&1

cmake --build build-windows -j "$jobs"
# wine now and then fails to start a test process at all (no output, in milliseconds): only such
# a test gets one more try, counted here; any other failure fails the run at once.
results=$PWD/build-windows/Testing/results.xml
if ! ctest --test-dir build-windows --output-on-failure -j "$jobs" --timeout 300 \
  --output-junit "$results"; then
  retries=$(scripts/wine-start-failures.py "$results" \
    build-windows/Testing/Temporary/LastTestsFailed.log)
  [[ -n $retries ]] || exit 1
  echo "windows: tests wine failed to start, tried once more: $(tr ',' '\n' <<<"$retries" | wc -l)"
  ctest --test-dir build-windows --output-on-failure --timeout 300 -I "0,0,0,$retries"
fi

# The window on a 150 % display (144 DPI): every design value scaled, checked on the screen.
# wine's processes read the resolution when they start, so they all start anew.
set_dpi() {
  wineserver -k 2>/dev/null || true
  wineserver -p
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
set_dpi 144
/usr/bin/python3 -B tests/ui/window_e2e.py build-windows/ui/idquery.exe \
  build-windows/tests/ui/artifacts-144dpi --wine build-windows/wine-run --dpi 144 ||
  { set_dpi 96; exit 1; }
set_dpi 96

(cd build-windows && cpack -G ZIP >/dev/null)
echo "windows: $packed.zip"
if [[ -f build-wasm/js/idquery.html ]]; then
  /usr/bin/python3 -c 'import sys, zipfile
if not any(n.endswith("/idquery.html") for n in zipfile.ZipFile(sys.argv[1]).namelist()):
    sys.exit("the Windows archive holds no web page")' "$packed.zip"
fi
# Its texts have CR LF line ends only.
/usr/bin/python3 -B -c 'import sys, zipfile
texts = [n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.endswith((".txt", "LICENSE"))]
bare = [n for n in texts if b"\n" in zipfile.ZipFile(sys.argv[1]).read(n).replace(b"\r\n", b"")]
sys.exit(f"windows: texts with LF line ends in the zip: {bare}" if bare or not texts else 0)' \
  "$packed.zip"

# The installer: built with NSIS, then installed, started and uninstalled in the prefix. Without
# the address it is published at, it gets no winget manifest.
(cd build-windows && cpack -G NSIS >/dev/null)
[[ ! -e build-windows/winget ]] || { echo "windows: a winget manifest without an address" >&2; exit 1; }
/usr/bin/python3 -B tests/windows/version_info.py "$version" "$packed.exe"
tests/windows/installer_e2e.sh "$packed.exe"
# The MSI: built with wixl, then upgraded over an older version, run and removed in the prefix.
# Its build says nothing unless it fails, and then shows why.
build_msi() {
  local log
  log=$(cmake --build build-windows --target msi 2>&1) ||
    { echo "$log" >&2; echo "windows: the MSI's build failed" >&2; return 1; }
}
build_msi
if [[ -f build-wasm/js/idquery.html ]]; then
  msiinfo export "$packed.msi" File |
    awk '$1 == "idquery.html" { found = 1 } END { exit !found }' ||
    { echo "windows: the MSI holds no web page" >&2; exit 1; }
fi
# The zip, the installer and the MSI are reproducible: the same sources built again in a folder of
# another length, in another time zone and under umask 002, give the same files.
tests/packaging/reproducible.sh build-windows
tests/windows/msi_e2e.sh "$packed.msi" "$version"

# Signing, as with a real certificate: a throwaway one made here signs the programs and the DLL
# (in the zip), both installers and the uninstaller, and osslsigncode verifies each against it.
# The signed installer, as released, gets its winget manifest for an address of the test's. The
# build is left unsigned again, without an address.
signing=$PWD/build-windows/Testing/signing
rm -rf "$signing" && mkdir -p "$signing"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signing/key.pem" -out "$signing/cert.pem" \
  -days 1 -subj "/CN=idquery test signing" -addext extendedKeyUsage=codeSigning 2>/dev/null
address=https://release.test/idquery-$version-windows-x64.exe
cmake -S . -B build-windows -DIDQUERY_SIGN_CERT="$signing/cert.pem" \
  -DIDQUERY_SIGN_KEY="$signing/key.pem" -DIDQUERY_WINGET_URL="$address" >/dev/null
(cd build-windows && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
/usr/bin/python3 -B tests/windows/winget_manifest.py build-windows/winget/idquery.idquery/"$version" \
  "$packed.exe" "$version" "$address"
build_msi
/usr/bin/python3 -B -c 'import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
for name in archive.namelist():
    if name.endswith((".exe", ".dll")):
        open(sys.argv[2] + "/" + name.rsplit("/", 1)[1], "wb").write(archive.read(name))' \
  "$packed.zip" "$signing"
installer=$packed.exe
wine "$installer" /S '/D=C:\idquery-signed' >/dev/null 2>&1
cp "$WINEPREFIX/drive_c/idquery-signed/Uninstall.exe" "$signing/"
wine 'C:\idquery-signed\Uninstall.exe' /S '_?=C:\idquery-signed' >/dev/null 2>&1
rm -rf "$WINEPREFIX/drive_c/idquery-signed"
for file in "$signing"/*.exe "$signing"/*.dll "$installer" "$packed.msi"; do
  osslsigncode verify -CAfile "$signing/cert.pem" -in "$file" >/dev/null 2>&1 ||
    { echo "windows: $file is not signed with the test certificate" >&2; exit 1; }
done
echo "windows: signed and verified: $(cd "$signing" && ls ./*.exe ./*.dll | tr '\n' ' ')installer, MSI"
cmake -S . -B build-windows -DIDQUERY_SIGN_CERT= -DIDQUERY_SIGN_KEY= -DIDQUERY_WINGET_URL= >/dev/null
rm -rf "$signing" build-windows/winget
echo "windows: built and tested in $((SECONDS - started)) s"
