#!/usr/bin/env bash
# Checks the README's Quick start on a fresh Debian 12 machine: makes a minimal Debian 12 root
# with debootstrap, installs git only, clones the commit checked out here (HEAD) into it with
# ../shared beside it, and runs the Quick start's two commands there as written: the first on a
# private X server until its window shows, which is then closed; the second whole; then builds
# the Debian source package from the commit's git archive there and compares its packages with
# cpack's. Whatever it
# mounts or starts is undone, and the root removed, on every exit, interrupted ones included.
# Needs root; installs what it needs on this machine itself (debootstrap, Xvfb, xdotool, Python 3:
# IDQUERY_FRESH_MACHINE=1 scripts/setup-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

caption="身份证信息查询软件"
window_timeout=1800 # seconds the first command may take to install, build and show the window

fail() {
  echo "fresh machine: $*" >&2
  exit 1
}

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot and mounts)"
IDQUERY_FRESH_MACHINE=1 scripts/setup-deps.sh
for tool in debootstrap chroot mount umount Xvfb xdotool git /usr/bin/python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed on this machine"
done
[[ -d ../shared ]] || fail "no ../shared beside the repository to copy"
chroot=$(command -v chroot)
commit=$(git rev-parse --verify HEAD)

# "URI SUITE" for every source this machine's apt uses, from files in one-line and deb822 form.
apt_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [[ -f $file ]]; then
      awk '$1 == "deb" { sub(/\[[^]]*\] */, ""); print $2, $3 }' "$file"
    fi
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    if [[ -f $file ]]; then
      awk 'BEGIN { RS = ""; FS = "\n" }
        { types = uris = suites = ""; enabled = "yes"
          for (i = 1; i <= NF; i++) {
            split($i, kv, ":"); key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
            if (key == "types") types = value; else if (key == "uris") uris = value
            else if (key == "suites") suites = value; else if (key == "enabled") enabled = value
          }
          if (types !~ /(^| )deb( |$)/ || enabled ~ /no/) next
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b] }' "$file"
    fi
  done
}
sources=$(apt_sources | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[[ -n $mirror ]] || fail "no Debian 12 (bookworm) mirror in this machine's apt sources"

mapfile -t quick_start < <(git show HEAD:README.md |
  sed -n '/^## Quick start/,/^## /s/^    \([^ #][^#]*[^ #]\) *\(#.*\)\{0,1\}$/\1/p')
[[ ${#quick_start[@]} -eq 2 ]] || fail "the README's Quick start does not hold two commands"
# The README's lines that install the build and compile its C example, and the example itself.
mapfile -t install_lines < <(git show HEAD:README.md |
  sed -n 's/^    \(cmake --install build [^#]*[^ #]\) *\(#.*\)\{0,1\}$/\1/p' | sort -u)
c_compile=$(git show HEAD:README.md | sed -n 's/^    \(cc query\.c .*\)$/\1/p')
[[ ${#install_lines[@]} -ge 1 && -n $c_compile ]] ||
  fail "the README has no cmake --install line or no cc line for its C example"

work=$(mktemp -d /var/tmp/idquery-fresh.XXXXXX)
root=$work/root
xvfb_pid=""
run_pid=""

# Mount points under the root, deepest first.
mounts_under_root() {
  awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts |
    sort -r
}

cleanup() {
  local status=$? pid link mount
  set +e
  trap '' HUP INT PIPE TERM
  for pid in /proc/[0-9]*; do
    link=$(readlink "$pid/root" 2>/dev/null) || continue
    [[ $link == "$root" || $link == "$root"/* ]] && kill -KILL "${pid#/proc/}" 2>/dev/null
  done
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [[ -n $run_pid ]] && wait "$run_pid" 2>/dev/null
  for mount in $(mounts_under_root); do
    umount "$mount" 2>/dev/null || umount --lazy "$mount"
  done
  if [[ -n $(mounts_under_root) ]]; then
    echo "fresh machine: could not unmount everything under $root; left it in place" >&2
    exit 1
  fi
  rm -rf --one-file-system "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 141' PIPE
trap 'exit 143' TERM

step_start=0
step() {
  step_start=$SECONDS
  echo "== fresh machine: $*"
}
step_done() {
  echo "== fresh machine: done in $((SECONDS - step_start)) s"
}

# Packages this machine has already fetched are offered to the root, as hard links where the
# file system allows, so that nothing is downloaded twice.
offer_package_cache() {
  local cache=$root/var/cache/apt/archives
  mkdir -p "$cache"
  compgen -G '/var/cache/apt/archives/*.deb' >/dev/null || return 0
  cp --link /var/cache/apt/archives/*.deb "$cache"/ 2>/dev/null ||
    cp /var/cache/apt/archives/*.deb "$cache"/
}

# mount_in_root TYPE OPTIONS DIR: mounts a new file system of TYPE on DIR of the root.
mount_in_root() {
  mount -t "$1" -o "$2" "$1" "$root$3" 2>/dev/null ||
    fail "cannot mount $1 on $3 in the root here (mounting needs privileges this machine lacks)"
}

# in_root [NAME=VALUE]... COMMAND: runs COMMAND in a login shell of root in the fresh root, with
# the environment a new login has (plus DISPLAY when it is set here, and the NAME=VALUE given).
# No LANG, as in a container: what needs a UTF-8 locale sets one itself.
in_root() {
  local settings=()
  while [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
    settings+=("$1")
    shift
  done
  env -i HOME=/root USER=root LOGNAME=root TERM=dumb ${DISPLAY:+DISPLAY=$DISPLAY} \
    "${settings[@]}" "$chroot" "$root" /bin/bash -lc "$1"
}

echo "== fresh machine: commit $commit on Debian 12 from $mirror, in $root"
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "== fresh machine: changes not committed here are not part of the check"
fi

step "debootstrap --variant=minbase bookworm, with git"
offer_package_cache
debootstrap_log=$work/debootstrap.log
if ! debootstrap --variant=minbase --include=git bookworm "$root" "$mirror" \
  >"$debootstrap_log" 2>&1; then
  reason=$(grep '^E:' "$debootstrap_log" | tail -n 1) || reason=$(tail -n 1 "$debootstrap_log")
  fail "debootstrap could not make a Debian 12 root here: $reason"
fi
step_done

step "mounts, apt sources and the clone"
# What Xvfb, Qt and wine need: processes, a few device nodes, ptys, shared memory, sysfs.
mount_in_root proc nosuid,nodev,noexec /proc
mount_in_root sysfs ro,nosuid,nodev,noexec /sys
mount_in_root tmpfs nosuid,mode=755 /dev
cp -a /dev/null /dev/zero /dev/full /dev/random /dev/urandom /dev/tty "$root/dev/"
mkdir "$root/dev/pts" "$root/dev/shm"
mount_in_root devpts newinstance,ptmxmode=0666,mode=620 /dev/pts
mount_in_root tmpfs nosuid,nodev,mode=1777 /dev/shm
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"

awk '{ print "deb", $1, $2, "main" }' <<<"$sources" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The machine's own trust, as its name servers: the certificate authorities it adds (which the
# root's ca-certificates takes in when it is installed there) and npm's settings, so that the
# npm registry answers in the root as it does here.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
if [[ -f /etc/npmrc ]]; then cp /etc/npmrc "$root/etc/npmrc"; fi
# A chroot has no init: no package may start a service in it.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
offer_package_cache

git bundle create --quiet "$root/root/idquery.bundle" HEAD
mkdir "$root/root/shared"
cp -a ../shared/. "$root/root/shared/"
in_root 'git -c advice.detachedHead=false clone --quiet ~/idquery.bundle ~/idquery &&
  rm ~/idquery.bundle'
step_done

step "${quick_start[0]} (until the window shows)"
display_pipe=$work/display
mkfifo "$display_pipe"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$display_pipe" 2>/dev/null &
xvfb_pid=$!
read -r display <"$display_pipe" || true
[[ -n $display ]] || fail "Xvfb did not start"
export DISPLAY=:$display
# The window in a desktop session's UTF-8 locale: its legacy title property (WM_NAME), by which
# xdotool finds it, is written in the locale's encoding, Latin-1 mojibake under C.
in_root LANG=C.UTF-8 "cd ~/idquery && ${quick_start[0]}" &
run_pid=$!
window=""
deadline=$((SECONDS + window_timeout))
while [[ -z $window ]]; do
  kill -0 "$run_pid" 2>/dev/null || fail "${quick_start[0]} ended before its window showed"
  ((SECONDS < deadline)) || fail "no window \"$caption\" within $window_timeout s"
  sleep 1
  window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1) || true
done
echo "== fresh machine: window \"$caption\" shown; closing it"
/usr/bin/python3 -B -c 'import sys; sys.path.insert(0, "tests/ui"); import window_e2e
window_e2e.close_window(sys.argv[1], int(sys.argv[2]))' "$DISPLAY" "$window"
status=0
wait "$run_pid" || status=$?
run_pid=""
((status == 0)) || fail "${quick_start[0]} exited with status $status after its window was closed"
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
unset DISPLAY
step_done

step "${quick_start[1]}"
status=0
in_root "cd ~/idquery && ${quick_start[1]}" || status=$?
((status == 0)) || fail "${quick_start[1]} failed with status $status"
step_done

# The Debian source package, from the commit's git archive, in the same root (whose packages the
# test command has installed, and whose build/ holds cpack's packages to compare with).
step "dpkg-buildpackage -us -uc of the git archive, its packages against cpack's"
status=0
in_root 'set -e; cd ~/idquery; version=$(dpkg-parsechangelog -S Version)
  rm -rf ~/source; mkdir ~/source
  git archive --prefix="idquery-$version/" HEAD | tar -x -C ~/source
  cd ~/source/idquery-$version
  # The nocheck profile configures with its build dependencies alone, without GoogleTest.
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq -P nocheck ./ >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq libgtest-dev >/dev/null
  DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck debian/rules override_dh_auto_configure \
    >../nocheck.log 2>&1 || { tail -n 20 ../nocheck.log; echo "the nocheck profile does not configure"; exit 1; }
  rm -rf obj-*
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null
  DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc >../build.log 2>&1 ||
    { tail -n 40 ../build.log; exit 1; }
  lintian --fail-on error ../idquery_"$version".dsc
  ~/idquery/tests/packaging/same_packages.sh ~/idquery/build ~/source
  ~/idquery/tests/packaging/install_purge.sh ~/idquery/build
  ~/idquery/tests/packaging/install_purge.sh ~/source' || status=$?
((status == 0)) || fail "the Debian source package failed with status $status"
step_done

# Last, so that nothing before finds this copy: the README's install lines as a user copies them,
# then Debian's python3 and the README's C example use what they installed, from another folder.
step "${install_lines[*]}; import idquery and the README's C example against the installed copy"
git show HEAD:README.md | sed -n '/^```c$/,/^```$/{/^```/d;p}' >"$root/root/query.c"
status=0
in_root "set -e; cd ~/idquery; ${install_lines[*]/%/ >/dev/null;}
  cd ~; ${c_compile}; out=\$(./query)
  [[ \$out == '110101199913010018 成功 北京市(市辖区)东城区' ]] ||
    { echo \"the C example wrote: \$out\"; exit 1; }
  /usr/bin/python3 -c 'import idquery
assert idquery.query(\"110101991301001\").locality == \"(市辖区)东城区\"'" || status=$?
((status == 0)) || fail "the installed copy does not work, status $status"
step_done

echo "== fresh machine: the Quick start passed in $SECONDS s"
