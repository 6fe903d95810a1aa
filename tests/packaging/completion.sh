#!/usr/bin/env bash
# The bash completion of idquery-cli against the tool itself, so that neither can drift: it
# offers exactly the long options that --help lists (with "=" where one takes a value), every
# value it offers for an option is one the tool accepts, "--option=" is completed as
# "--option ", and file names are completed.
# Usage: completion.sh IDQUERY_CLI COMPLETION_FILE
set -euo pipefail
cli=$1 completion=$2
bash_completion=/usr/share/bash-completion/bash_completion
[[ -f $bash_completion ]] || { echo "FAIL: no $bash_completion (bash-completion)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the completion offers at the end of the command line LINE, which bash splits into
# WORD... (the last is the one being completed).
offered() {
  bash -c 'source "$1"; source "$2"; COMP_LINE=$3; shift 3
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_POINT=${#COMP_LINE}
    _idquery_cli idquery-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$completion" "$@" 2>/dev/null
}  # (compopt, outside a real completion, would complain)

help_options=$("$cli" --help | sed -n '/^Options:/,/^$/p' |
  grep -oE '^  (-[a-zA-Z], |    )--[a-z-]+=?' | grep -oE -- '--[a-z-]+=?' | sort)
completed=$(offered "idquery-cli --" idquery-cli -- | sort)
[[ $help_options == "$completed" ]] ||
  fail "options: --help lists $(echo $help_options), the completion offers $(echo $completed)"

for option in --encoding --format --input-format --delimiter; do
  values=$(offered "idquery-cli $option " idquery-cli "$option" "")
  [[ -n $values ]] || fail "no values offered for $option"
  while IFS= read -r value; do
    # A delimiter is for CSV only.
    context=()
    [[ $option == --delimiter ]] && context=(--format csv)
    "$cli" "${context[@]}" "$option" "$value" </dev/null >/dev/null 2>&1 ||
      fail "the completion offers $option $value, which idquery-cli refuses"
  done <<<"$values"
done
[[ $(offered "idquery-cli --format=j" idquery-cli --format = j) == json ]] || fail "--format=j is not completed to json"

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/numbers.txt"
[[ $(offered "idquery-cli $files/num" idquery-cli "$files/num") == "$files/numbers.txt" ]] || fail "file names are not completed"
echo "completion: $(wc -w <<<"$completed") options, their values and file names"
