#!/usr/bin/env bash
# The npm package's TypeScript declarations: types/use.ts, a program that uses the package, must
# compile with TypeScript (pinned by types/package-lock.json) under --strict, its wrong lines
# marked as such.
#     types_test.sh PACKAGE_DIR WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
package=$1 work=$2
"$here/npm_project.sh" "$here/types" "$work" use.ts
rm -rf "$work/node_modules/idquery"
cp -r "$package" "$work/node_modules/idquery"
cd "$work"
node_modules/.bin/tsc --noEmit --strict --target es2022 --lib es2022,dom --module nodenext \
  --moduleResolution nodenext use.ts
echo "types: use.ts compiles against the package's declarations"
