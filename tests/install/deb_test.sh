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
. "$(dirname "$0")/checks.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
set -- "$work"/out/*.deb
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
depends_on_libc_alone() { echo "$depends" | grep -Eqx 'libc6( \(>= [0-9.]+\))?'; }
check "the package depends on libc6 alone (Depends: $depends)" depends_on_libc_alone

dpkg-deb -x "$deb" "$work/root"
root=$work/root$configured_prefix
check_installed_tree "$root"

summary
