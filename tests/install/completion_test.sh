#!/bin/bash
# The bash completion of icv offers every long option of "icv --help" after "--", and the
# character sets of "icv -l" after -f and -t.
#
#   completion_test.sh ICV COMPLETION_FILE
set -eu

program=$1
# shellcheck source=/dev/null
source "$2"
complete_words() { # the completions of the last word of the command line "$@"
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _icv
  printf '%s\n' "${COMPREPLY[@]}"
}

failures=0
checks=0
offered=$(complete_words "$program" --)
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  checks=$((checks + 1))
  if ! printf '%s\n' "$offered" | grep -qE -- "^$option=?\$" &&
    ! printf '%s\n' "$offered" | grep -qE -- "^$option[a-z-]*=?\$"; then
    echo "FAIL: $option is not offered" >&2
    failures=$((failures + 1))
  fi
done
for flag in -f -t; do
  for name in GB18030 UTF-8; do
    checks=$((checks + 1))
    complete_words "$program" "$flag" "" | grep -qx "$name" ||
      { echo "FAIL: $name is not offered after $flag" >&2; failures=$((failures + 1)); }
  done
done
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
