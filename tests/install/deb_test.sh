#!/bin/sh
# Makes the Debian packages with cpack: icv (the programs and modules), which depends on libc6
# alone, and icv-dev (the headers, pkg-config file and CMake package), which depends on icv of
# the same version. Checks what each holds, that neither has maintainer scripts, that cpack leaves
# the build's install manifest as it was, then unpacks both into a scratch directory, checks the
# hardening of the binaries and converts from there with the unpacked icv and gconv module.
#
#   deb_test.sh BUILD_DIR SOURCE_DIR CONFIGURED_PREFIX
set -eu

build=$1
src=$2
configured_prefix=$3
. "$(dirname "$0")/checks.sh"

# The manifest that cmake --install wrote (or its absence), as it was before cpack ran.
manifest=$build/install_manifest.txt
manifest_state() { if [ -e "$manifest" ]; then stat -c '%Y %s' "$manifest" && cksum <"$manifest"; else echo absent; fi; }
manifest_before=$(manifest_state)

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
check "cpack leaves the build's install_manifest.txt as it was" \
  test "$(manifest_state)" = "$manifest_before"

version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
deb=$work/out/icv_${version}_$(dpkg --print-architecture).deb
dev_deb=$work/out/icv-dev_${version}_$(dpkg --print-architecture).deb
check "cpack makes icv and icv-dev of the changelog's version $version" \
  test -f "$deb" -a -f "$dev_deb"

depends=$(dpkg-deb -f "$deb" Depends)
depends_on_libc_alone() { echo "$depends" | grep -Eqx 'libc6( \(>= [0-9.]+\))?'; }
check "the package depends on libc6 alone (Depends: $depends)" depends_on_libc_alone
check "icv-dev depends on icv of its own version" \
  test "$(dpkg-deb -f "$dev_deb" Depends)" = "icv (= $version)"

for package in "$deb" "$dev_deb"; do
  name=$(dpkg-deb -f "$package" Package)
  dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/$name.files"
  for doc in copyright changelog.gz; do
    check "$name has /usr/share/doc/$name/$doc" grep -qx "/usr/share/doc/$name/$doc" "$work/$name.files"
  done
  dpkg-deb --ctrl-tarfile "$package" | tar -t | sed 's|^\./||' | grep -v '^$' | sort >"$work/$name.control"
  check "$name has no maintainer scripts" \
    test "$(tr '\n' ' ' <"$work/$name.control")" = "control md5sums "
  check "$name has a long description" test "$(dpkg-deb -f "$package" Description | wc -l)" -gt 2
  check "$name's maintainer is Name <address>" \
    sh -c "dpkg-deb -f '$package' Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+>'"
done
check "icv holds no header" sh -c "! grep -q '/include/' '$work/icv.files'"
check "icv-dev holds the headers" grep -qx "$configured_prefix/include/icv/entry_points.h" "$work/icv-dev.files"
check "icv-dev holds no binary" sh -c "! grep -Eq '/bin/|\\.so' '$work/icv-dev.files'"
check "the manual page is compressed" grep -qx "$configured_prefix/share/man/man1/icv.1.gz" "$work/icv.files"

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dev_deb" "$work/root"
root=$work/root$configured_prefix
check "the changelog is Debian's, compressed" \
  sh -c "gzip -dc '$work/root/usr/share/doc/icv/changelog.gz' | dpkg-parsechangelog -l - -S Version | grep -qx '$version'"
check_installed_tree "$root"

# Hardened as Debian builds: every ELF file bound at load time with read-only relocations and
# without .comment, icv a position-independent executable, the binaries with a function that
# keeps an array on the stack protected, and in an optimised build those that call libc's
# checked functions fortified (the transliteration library calls no libc function at all).
bound_now_read_only() {
  readelf -dW "$1" | grep -Eq '\(FLAGS\).*BIND_NOW' && readelf -lW "$1" | grep -q GNU_RELRO
}
no_comment() { ! readelf -SW "$1" | grep -qF .comment; }
imports() { readelf --dyn-syms -W "$1" | grep -Eq " UND $2@"; }
optimised() { grep -Eq '^CMAKE_BUILD_TYPE:[A-Z]*=(Release|RelWithDebInfo|MinSizeRel)$' "$build/CMakeCache.txt"; }
for binary in bin/icv lib/iconv/GB18030%UTF-8.so lib/iconv/UTF-8%GB18030.so \
  lib/iconv/cjkv_translit.so.1 lib/gconv/GB18030-2000.so; do
  check "$binary is bound at load time, with read-only relocations" bound_now_read_only "$root/$binary"
  check "$binary has no .comment" no_comment "$root/$binary"
done
for binary in bin/icv lib/iconv/GB18030%UTF-8.so lib/iconv/UTF-8%GB18030.so \
  lib/gconv/GB18030-2000.so; do
  # On arm64 the module code goes without it (cmake/icv_module.cmake).
  if [ "$binary" = bin/icv ] || [ "$(dpkg --print-architecture)" != arm64 ]; then
    check "$binary has the stack protector" imports "$root/$binary" __stack_chk_fail
  fi
  if optimised; then
    check "$binary is fortified" imports "$root/$binary" '__[a-z]+_chk'
  fi
done
check "icv is a position-independent executable" \
  sh -c "readelf -dW '$root/bin/icv' | grep -Eq '\(FLAGS_1\).* PIE'"
check "the pkg-config file's flags name the package's include directory" \
  test "$(PKG_CONFIG_PATH=$(dirname "$(find "$root" -name icv.pc)") pkg-config --cflags icv | sed 's/ *$//')" = \
  "-I$configured_prefix/include"

summary
