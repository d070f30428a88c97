#!/bin/sh
# Installs the build tree into a scratch prefix with stripped binaries and uses it from there:
# the layout, no path of the source or build tree in any installed file, the installed icv and
# gconv module converting, a C program compiled against the installed headers through
# pkg-config (whose flags name the prefix), and a consumer CMake project built against the CMake
# package. Then uninstalls it through the install manifest, as docs/install.md says.
#
#   install_test.sh BUILD_DIR SOURCE_DIR CONFIGURED_PREFIX
set -eu

build=$1
src=$2
configured_prefix=$3
. "$(dirname "$0")/checks.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --strip >/dev/null

for file in bin/icv lib/iconv/GB18030%UTF-8.so lib/iconv/UTF-8%GB18030.so \
  lib/iconv/GB18030-2005%UTF-8.so lib/iconv/UTF-8%GB18030-2005.so lib/iconv/GB18030-2022%UTF-8.so \
  lib/iconv/UTF-8%GB18030-2022.so \
  lib/iconv/GBK%UTF-8.so lib/iconv/UTF-8%GBK.so lib/iconv/GB2312%UTF-8.so lib/iconv/UTF-8%GB2312.so \
  lib/iconv/cjkv_translit.so.1 lib/gconv/gconv-modules lib/gconv/GB18030-2000.so include/icv/entry_points.h \
  include/icv/conv_flags.h lib/pkgconfig/icv.pc lib/cmake/icv/icvConfig.cmake \
  lib/cmake/icv/icvConfigVersion.cmake lib/cmake/icv/icvTargets.cmake share/man/man1/icv.1 \
  share/bash-completion/completions/icv; do
  check "installed $file" test -f "$prefix/$file"
done

check_installed_tree "$prefix"
check "the installed man page names the install's module directory" \
  grep -qF ".I $prefix/lib/iconv" "$prefix/share/man/man1/icv.1"

PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH
check "pkg-config's flags name the prefix's include directory" \
  test "$(pkg-config --cflags icv | sed 's/ *$//')" = "-I$prefix/include"
# shellcheck disable=SC2046
check "a C program compiles against the installed headers" \
  cc -std=c99 -pedantic -Wall -Wextra -Werror $(pkg-config --cflags icv) \
  "$src/examples/convert_with_module.c" -o "$work/convert_with_module" -ldl
check "it converts with the installed module" converts "$sample_utf8" \
  "$work/convert_with_module" "$(pkg-config --variable=moduledir icv)" <"$sample"

cmake -S "$src/tests/install/consumer" -B "$work/consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DICV_EXAMPLES_DIR="$src/examples" >/dev/null
check "a consumer project builds against the CMake package" \
  cmake --build "$work/consumer" >/dev/null
module_dir=$(sed -n 1p "$work/consumer/dirs.txt")
gconv_dir=$(sed -n 2p "$work/consumer/dirs.txt")
check "the package names the installed module directory" test "$module_dir" = "$prefix/lib/iconv"
check "the consumer converts with the module" converts "$sample_utf8" \
  "$work/consumer/convert_with_module" "$module_dir" <"$sample"
check "the consumer converts with iconv(3)" converts "$sample_utf8" \
  env GCONV_PATH="$gconv_dir" "$work/consumer/convert_with_iconv" <"$sample"

# Every installed file is in the manifest: removing what it lists leaves no file behind.
xargs -d '\n' rm -f -- <"$build/install_manifest.txt"
check "removing the files of install_manifest.txt uninstalls every file" \
  test -z "$(find "$prefix" ! -type d)"

summary
