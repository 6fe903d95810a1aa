#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing idquery need.
# Idempotent: packages already present are left alone, and apt is not touched then. With
# IDQUERY_FRESH_MACHINE=1 it installs only what scripts/check-fresh-machine.sh needs on the machine
# that makes the fresh root (everything else that check installs in the root).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libicu-dev            # code page 936 conversion
  icu-devtools          # uconv: the WebAssembly build's code page tables, made from ICU's
  libssl-dev            # HMAC-SHA-256 of pseudonyms (OpenSSL's libcrypto)
  libcli11-dev          # idquery-cli options
  nlohmann-json3-dev    # idquery-cli JSON output
  libgtest-dev          # unit tests
  libbenchmark-dev      # bench/
  qt6-base-dev          # the window
  libxcb1-dev           # the window's check for a display
  fonts-wqy-microhei    # a CJK font, so Chinese never renders as boxes
  qt6-translations-l10n # Qt's own texts on a Chinese desktop, tested
  fonts-noto-cjk        # the window tested with the package's other CJK font too
  xvfb xdotool x11-apps # end-to-end test of the real window
  python3-pyatspi dbus-daemon # its accessibility tree, as a screen reader reads it
  xclip                 # the X selection that a middle click pastes, in that test
  orca at-spi2-core     # a real screen reader, whose speech log shows what a query says
  dpkg-dev file         # cpack -G DEB with shlibdeps
  lintian               # checks the Debian packages
  mandoc                # checks the man pages
  appstream             # checks the window's AppStream metainfo
  bash-completion       # checks idquery-cli's bash completion
  time                  # peak memory in the batch benchmark
  valgrind              # scripts/leakcheck.sh
  clang-format          # scripts/check-format.sh; Debian 12's version, so formatting is judged alike
  git                   # scripts/check-format.sh lists the sources with it
  python3-dev pybind11-dev               # the Python module
  python3-numpy python3-pandas           # its query_frame
  python3-dask python3-distributed       # its Dask helper and example
  python3-pytest python3-stdnum          # its tests; the Python benchmark's comparison
  python3-mypy                           # its type stubs checked as an editor reads them
  libsqlite3-dev sqlite3                 # the SQLite extension and its tests
  postgresql-15 postgresql-server-dev-15 # the PostgreSQL extension, its tests on a private server
  mariadb-server libmariadb-dev          # the MariaDB functions, their tests on a private server
)
if [[ "${IDQUERY_FUZZ:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ "${IDQUERY_WINDOWS:-0}" == 1 ]]; then
  packages+=(
    g++-mingw-w64-x86-64-posix  # the Windows build
    googletest                  # GoogleTest's source, built for Windows
    wine wine64                 # runs the Windows programs and tests
    fonts-wine                  # the font wine draws its window frames' buttons with
    nsis                        # cpack -G NSIS: the Windows installer
    wixl msitools               # the MSI (wixl), and setting what wixl leaves out (msibuild)
    python3-olefile             # the MSI's package code and summary times, for a reproducible MSI
    python3-yaml                # reading the winget manifest back in its test
    tmux                        # a terminal for the console test
    osslsigncode openssl        # signing the programs and installers; a throwaway certificate for its test
  )
fi
if [[ "${IDQUERY_FRESH_MACHINE:-0}" == 1 ]]; then
  packages=(
    debootstrap debian-archive-keyring # the fresh Debian 12 root, its packages' signatures checked
    mount                              # the root's /proc, /sys, /dev and its unmounting
    git                                # the commit bundled into the root
    xvfb xdotool libx11-6 python3      # the window's display; finding it and closing it
  )
fi
if [[ "${IDQUERY_WASM:-0}" == 1 ]]; then
  packages+=(
    emscripten binaryen  # the WebAssembly build
    googletest           # GoogleTest's source, built for WebAssembly
    nodejs               # runs the WebAssembly tests and the npm package's
    chromium             # the web page's tests, headless
  )
  command -v npm >/dev/null || packages+=(npm)  # the npm package; a Node from elsewhere brings its own
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
lock_wait=600 # seconds to wait for another apt or dpkg on a shared machine

# apt_get ARGUMENTS...: apt-get, waiting while another apt or dpkg holds a lock. DPkg::Lock::Timeout
# covers dpkg's lock only: apt-get update (the package lists' lock) and downloads (the archives'
# lock) fail at once in Debian 12, so those are tried again until lock_wait has passed.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) log status
  while true; do
    status=0
    log=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1) ||
      status=$?
    if ((status != 0)) && ((SECONDS < deadline)) &&
      grep -q -E '^E: (Could not get lock|Unable to lock)' <<<"$log"; then
      echo "apt-get $1: waiting for another apt or dpkg to finish" >&2
      sleep 5
      continue
    fi
    [[ -z $log ]] || printf '%s\n' "$log" >&2
    return "$status"
  done
}

echo "Installing: ${missing[*]}" >&2
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
