# Helpers of the install tests, sourced by them after setting src: a scratch directory, counted
# checks, the checks of an installed tree and the summary line.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
sample=$src/examples/sample.gb18030.txt
sample_utf8=$src/examples/sample.utf8.txt

check() { # check DESCRIPTION COMMAND...
  what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}

converts() { # converts EXPECTED COMMAND... : the command writes exactly EXPECTED
  expected=$1
  shift
  "$@" | cmp -s - "$expected"
}

stripped() { ! readelf -S "$1" | grep -qF .symtab; }

# The binaries of an installed tree under ROOT are stripped, and its icv and its gconv module
# convert the sample (SAMPLE, SAMPLE_UTF8).
check_installed_tree() {
  root=$1
  for binary in bin/icv lib/iconv/GB18030%UTF-8.so lib/iconv/UTF-8%GB18030.so \
    lib/gconv/GB18030-2000.so; do
    check "$binary is stripped" stripped "$root/$binary"
  done
  check "the installed icv converts" converts "$sample_utf8" "$root/bin/icv" "$sample"
  check "the installed gconv module converts" converts "$sample_utf8" \
    env GCONV_PATH="$root/lib/gconv" iconv -f GB18030-2000 -t UTF-8 "$sample"
}

summary() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}
