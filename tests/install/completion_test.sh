#!/bin/bash
# The bash completion of icv offers every long option of "icv --help" after "--", and after -f,
# -t, --from-code= and --to-code= every name of the GB18030 family that icv takes and glibc's
# names, in any case. A real interactive bash on a pseudo-terminal then completes whole lines as
# a user's TAB does: no backslash before "=", names of either case.
#
#   completion_test.sh ICV COMPLETION_FILE
set -eu

program=$1
completion=$2
# shellcheck source=/dev/null
source "$completion"
complete_words() { # the completions of the last word of the command line "$@"
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _icv
  printf '%s\n' "${COMPREPLY[@]}"
}

failures=0
checks=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
offered=$(complete_words "$program" --)
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  checks=$((checks + 1))
  if ! printf '%s\n' "$offered" | grep -qE -- "^$option=?\$" &&
    ! printf '%s\n' "$offered" | grep -qE -- "^$option[a-z-]*=?\$"; then
    fail "$option is not offered"
  fi
done

# Completed in this shell, not in a subshell, the names are kept for the checks below.
COMP_WORDS=("$program" -f UTF-16)
COMP_CWORD=2
_icv

# Each name with the word before it as bash splits the line at "=" (COMP_WORDBREAKS), and as one
# word where "=" does not split.
family="GB18030 GB18030-2000 GB18030-2005 GB18030-2022 GBK CP936 MS936 WINDOWS-936 GB2312 EUC-CN
  EUCCN CSGB2312 CN-GB UTF-8 UTF8"
glibc=$(iconv -l | tr ', ' '\n' | sed 's|//$||' | grep -xE 'UTF-16LE|UTF-32|ISO-8859-1|BIG5|UCS-2')
for name in $family $glibc; do
  lower=${name,,}
  for words in "-f|" "-t|" "--from-code|=|" "--to-code|=|" "--from-code=" "--to=" "-f|$lower" \
    "--to-code|=|${lower:0:3}" "--from-code=${lower:0:2}"; do
    checks=$((checks + 1))
    IFS='|' read -r -a line <<<"$words"
    [[ $words == *"|" ]] && line+=("")
    complete_words "$program" "${line[@]}" | sed 's/^--[a-z-]*=//' | grep -qx -- "$name" ||
      fail "$name is not offered after \"${words//|/ }\""
  done
done

# glibc's iconv(1) is read once per shell: once read, an iconv that names nothing changes nothing.
checks=$((checks + 1))
iconv() { :; }
[[ $(complete_words "$program" -f UTF-16) == *UTF-16LE* ]] || fail "glibc's names are read again"
unset -f iconv

# Typed, then TAB: the line as readline then holds it.
typed=("icv --from-c" "icv --to" "icv --from-code=GB18030-202" "icv --to-code=euc-c"
  "icv -f gb18030-2005" "icv -t utf-16l" "icv -f windows-93")
expected=("icv --from-code=" "icv --to-code=" "icv --from-code=GB18030-2022 "
  "icv --to-code=EUC-CN " "icv -f GB18030-2005 " "icv -t UTF-16LE " "icv -f WINDOWS-936 ")
mapfile -t completed < <(python3 "$(dirname "$0")/completion_line.py" "$completion" \
  "$(dirname "$program")" "${typed[@]}")
for i in "${!typed[@]}"; do
  checks=$((checks + 1))
  [ "${completed[i]-}" = "${expected[i]}" ] ||
    fail "\"${typed[i]}\" and TAB gave \"${completed[i]-}\", not \"${expected[i]}\""
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
