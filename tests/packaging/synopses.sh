#!/usr/bin/env bash
# The Debian packages of one build each have a synopsis of their own: lintian sees one package at
# a time and cannot tell that two share one.
# Usage: synopses.sh DEB...
set -euo pipefail
(($# > 1)) || { echo "FAIL: give the packages of one build" >&2; exit 1; }
declare -A owner=()
for deb in "$@"; do
  # The first line, read without a pipe that head could close under dpkg-deb (SIGPIPE, status 141).
  synopsis=$(dpkg-deb --field "$deb" Description)
  synopsis=${synopsis%%$'\n'*}
  package=$(dpkg-deb --field "$deb" Package)
  if [[ -n ${owner[$synopsis]:-} ]]; then
    echo "FAIL: $package and ${owner[$synopsis]} share the synopsis \"$synopsis\"" >&2
    exit 1
  fi
  owner[$synopsis]=$package
done
