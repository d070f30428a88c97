#!/bin/sh
# Makes the Debian package with cpack, checks that it depends on libc6 alone and that its
# binaries are stripped, unpacks it into a scratch directory and converts from there with the
# unpacked icv and gconv module.
#
#   deb_test.sh BUILD_DIR SOURCE_DIR CONFIGURED_PREFIX
set -eu

build=$1
src=$2
configured_prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
check() { # check DESCRIPTION COMMAND...
  what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}
converts() { # converts EXPECTED COMMAND...: the command writes exactly EXPECTED
  expected=$1
  shift
  "$@" | cmp -s - "$expected"
}
sample=$src/examples/sample.gb18030.txt
sample_utf8=$src/examples/sample.utf8.txt

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
set -- "$work"/out/*.deb
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
depends_on_libc_alone() { echo "$depends" | grep -Eqx 'libc6( \(>= [0-9.]+\))?'; }
check "the package depends on libc6 alone (Depends: $depends)" depends_on_libc_alone

dpkg-deb -x "$deb" "$work/root"
root=$work/root$configured_prefix
stripped() { ! readelf -S "$1" | grep -qF .symtab; }
for binary in bin/icv lib/iconv/GB18030%UTF-8.so lib/gconv/GB18030-2000.so; do
  check "$binary is stripped" stripped "$root/$binary"
done
check "unpacked icv converts" converts "$sample_utf8" "$root/bin/icv" "$sample"
check "unpacked gconv module converts" converts "$sample_utf8" \
  env GCONV_PATH="$root/lib/gconv" iconv -f GB18030-2000 -t UTF-8 "$sample"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
