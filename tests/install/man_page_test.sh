#!/bin/sh
# Every long option that "icv --help" lists appears in the man page icv(1), where roff writes
# each hyphen as "\-".
#
#   man_page_test.sh ICV MAN_PAGE
set -eu

options=$("$1" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
missing=0
count=0
for option in $options; do
  count=$((count + 1))
  if ! grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$2"; then
    echo "FAIL: $option is not in $2" >&2
    missing=$((missing + 1))
  fi
done
echo "$((count - missing)) passed, $missing failed"
[ "$count" -gt 0 ] && [ "$missing" = 0 ]
