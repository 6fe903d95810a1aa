#!/usr/bin/env bash
# The npm package as a user gets it: packed with `npm pack`, installed from the tarball into a
# new project (nothing fetched), and run there; it must print the answer its README shows.
set -euo pipefail
package=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tarball=$(cd "$package" && npm pack --silent --pack-destination "$work")
mkdir "$work/project"
cd "$work/project"
npm init --yes >/dev/null
npm install --offline --no-audit --no-fund --silent "$work/$tarball"

# Only what the package's files name is packed: its tests and build files stay behind.
tar -tzf "$work/$tarball" | sort >"$work/packed"
expected=(package/README.md package/api.js package/idquery-core.mjs package/idquery-core.wasm
          package/index.d.ts package/index.js package/package.json)
diff <(printf '%s\n' "${expected[@]}") "$work/packed"

# The README's example: the command, and the line it prints below it.
command=$(sed -n 's/^    \$ \(node .*\)$/\1/p' "$package/README.md" | head -n 1)
example=$(sed -n '/^    \$ node /{n;s/^    //p;q}' "$package/README.md")
[[ -n $command && -n $example ]] || { echo "README.md shows no node example" >&2; exit 1; }
answer=$(bash -c "$command")
if [[ $answer != "$example" ]]; then
  printf 'README.md says:\n%s\nthe installed package printed:\n%s\n' "$example" "$answer" >&2
  exit 1
fi
echo "installed from $tarball: the README's example answers as it says"
