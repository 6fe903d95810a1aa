#!/usr/bin/env bash
# Installs the library from BUILD into a new prefix, as a user would, then builds the C example
# with one cc line and pkg-config and the C++ examples with their own CMake project against that
# copy, and runs them.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for component in lib dev; do
  cmake --install "$build" --prefix "$work/prefix" --component "$component" >/dev/null
done
libdir=$(dirname "$(find "$work/prefix" -name idquery.pc)")/..
export PKG_CONFIG_PATH=$libdir/pkgconfig

cc -std=c99 -Wall -Wextra -pedantic -Werror "$source/examples/c/query.c" \
  $(pkg-config --cflags --libs idquery) -o "$work/query"
out=$(LD_LIBRARY_PATH=$libdir "$work/query" 110101991301001 341302199001010011)
expected=$'110101991301001\t升为18位为:110101199913010018\t成功\t1999年13月01日\t男\t北京市\t(市辖区)东城区
341302199001010011\t\t失败\t1990年01月01日\t男\t安徽省\t(宿州市)埇桥区'
if [[ "$out" != "$expected" ]]; then
  printf 'C example wrote:\n%s\nexpected:\n%s\n' "$out" "$expected" >&2
  exit 1
fi

cmake -S "$source/examples/cpp" -B "$work/cpp" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cpp" >/dev/null
out=$(printf '110101991301001\n341302199001010011\n110101199001010015\n' | "$work/cpp/query_many")
expected=$'341302199001010011\t失败\t安徽省(宿州市)埇桥区
1 of 3 numbers failed the check (idquery '"$(pkg-config --modversion idquery)"')'
if [[ "$out" != "$expected" ]]; then
  printf 'C++ example wrote:\n%s\nexpected:\n%s\n' "$out" "$expected" >&2
  exit 1
fi

# The last line has no newline, and gets none.
printf 'Zhang San 110101199003074514, tel 13800138000\r\n１１０１０１１９８５０６１５１０２ｘ 110101199003074515\nend' \
  >"$work/text"
printf 'Zhang San 110101********4514, tel 13800138000\r\n１１０１０１＊＊＊＊＊＊＊＊１０２ｘ 110101********4515\nend' \
  >"$work/expected"
"$work/cpp/mask_numbers" <"$work/text" >"$work/masked" 2>"$work/said"
if ! cmp -s "$work/masked" "$work/expected" ||
  [[ "$(cat "$work/said")" != "3 numbers masked, 1 of them cannot be real" ]]; then
  printf 'C++ mask example wrote:\n%s\nand said: %s\n' "$(cat "$work/masked")" "$(cat "$work/said")" >&2
  exit 1
fi
# Installed into /usr (staged, as for a package), pkg-config leaves out the system's own folders.
DESTDIR=$work/staged cmake --install "$build" --prefix /usr --component dev >/dev/null
flags=$(env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$(dirname "$(find "$work/staged" -name idquery.pc)")" \
  pkg-config --cflags --libs idquery)
if [[ $flags != "-lidquery " && $flags != "-lidquery" ]]; then
  printf 'pkg-config for a copy in /usr gives: %s\n' "$flags" >&2
  exit 1
fi
echo "examples built against the installed copy and ran"
