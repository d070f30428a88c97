#!/bin/sh
# The Debian packages as Debian would judge them: the source tree built for the prefix /usr with
# the compiler and build type of this build (tests left out) in PACKAGE_BUILD_DIR, which is kept
# between runs, its packages made with cpack, and lintian --pedantic over both, which must report
# no error and no warning. Exits 77 (skipped) where lintian is not installed.
#
#   lintian_test.sh SOURCE_DIR PACKAGE_BUILD_DIR BUILD_TYPE C_COMPILER CXX_COMPILER
set -eu

src=$1
package_build=$2
build_type=$3
c_compiler=$4
cxx_compiler=$5

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$src" -B "$package_build" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_C_COMPILER="$c_compiler" \
  -DCMAKE_CXX_COMPILER="$cxx_compiler" -DICV_BUILD_TESTS=OFF -DICV_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$package_build" --parallel 4 >/dev/null
cpack -G DEB --config "$package_build/CPackConfig.cmake" -B "$work/out" >/dev/null

status=0
for deb in "$work"/out/*.deb; do
  # Informational and experimental tags are shown too; errors and warnings fail, as does lintian
  # failing to read the package.
  echo "lintian --pedantic $(basename "$deb"):"
  if ! lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb")" >&2
    status=1
  fi
done
set -- "$work"/out/*.deb
[ $# = 2 ] || { echo "FAIL: cpack made $# packages, not 2" >&2; status=1; }
exit $status
