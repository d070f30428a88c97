#!/bin/sh
# The man page icv(1), as configured for the build's prefix: every long option that "icv --help"
# lists appears in it (roff writes each hyphen as "\-"), it says what the one screen of --help
# leaves to it, it is dated, its FILES name the configured directories, and its sections are
# those of a man page.
#
#   man_page_test.sh ICV MAN_PAGE CONFIGURED_PREFIX
set -eu

man_page=$2
prefix=$3
failures=0
checks=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

for option in $("$1" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  checks=$((checks + 1))
  grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$man_page" ||
    fail "$option is not in $man_page"
done
[ "$checks" -gt 0 ] || fail "icv --help lists no long option"

# The page as a reader sees it, one paragraph a line.
text=$(groff -man -Tutf8 -P-cbou -rLL=2000n -rHY=0 "$man_page" 2>&1)
seen() { # seen DESCRIPTION TEXT
  checks=$((checks + 1))
  printf '%s\n' "$text" | grep -qF -- "$2" || fail "$1: no \"$2\""
}
for needle in "illegal input sequence at position N" \
  "incomplete character or shift sequence at end of buffer" "cannot open input file" \
  "cannot write output" "is not supported" "cannot create a temporary file" "now belongs to" \
  "left as it was" "cannot load its transliteration library" "GB18030-2000" "GBK" "CP936" \
  "GB2312" "EUC-CN" "superset" "0x80" "Basic Multilingual Plane" "hard links" \
  "owner, group and mode" "/dev/stdout" "unique beginning" "SIGPIPE" "SIGHUP" "//IGNORE" \
  "//TRANSLIT"; do
  seen "what --help leaves to the man page" "$needle"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS DIAGNOSTICS "EXIT STATUS" ENVIRONMENT FILES \
  EXAMPLES "REPORTING BUGS" COPYRIGHT "SEE ALSO"; do
  checks=$((checks + 1))
  printf '%s\n' "$text" | grep -qx "$section" || fail "no section $section"
done
seen "SEE ALSO" "iconv(1), uconv(1), iconv(3)"
seen "FILES" "$prefix/lib/iconv"
seen "FILES" "$prefix/lib/gconv"
seen "the licence" "Apache-2.0 OR MIT"
checks=$((checks + 1))
! grep -q "PREFIX/\|@[A-Z_]*@" "$man_page" || fail "a placeholder is left in $man_page"
checks=$((checks + 1))
grep -qE '^\.TH ICV 1 "[0-9]+ [A-Z][a-z]+ [0-9]{4}" "icv [0-9.]+"' "$man_page" ||
  fail "the title line has no date and version"
checks=$((checks + 1))
[ -z "$(groff -man -Tutf8 -ww -z "$man_page" 2>&1)" ] || fail "groff warns about $man_page"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
