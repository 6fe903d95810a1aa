#!/bin/sh
# Signs each FILE (a program, a DLL, an installer or an MSI) in place with osslsigncode, with the
# certificate CERT and its private key KEY (PEM files), SHA-256.
# Usage: sign.sh CERT KEY FILE...
set -e
cert=$1 key=$2
shift 2
for file in "$@"; do
  osslsigncode sign -certs "$cert" -key "$key" -n idquery -h sha256 -in "$file" -out "$file.signed" \
    >/dev/null
  mv "$file.signed" "$file"
done
