# Helpers of the install tests, sourced by them after setting build, src and configured_prefix: a
# scratch directory, counted checks, the checks of an installed tree and the summary line.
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

no_tree_path() { ! grep -rlaF "$src" "$1"; }
# The stand-in library writes :-D for GRINNING FACE, which GB18030 of this edition lacks; a module
# that did not find it would write "?" and icv would warn.
transliterates() { # transliterates ICV
  test "$(printf 'A\360\237\230\200' | "$1" -f UTF-8 -t GB18030//TRANSLIT 2>&1)" = "A:-D"
}

warns_without_library() { # warns_without_library ICV
  [ -e /usr/lib/iconv/cjkv_translit.so.1 ] ||
    printf 'A\360\237\230\200' | "$1" -f UTF-8 -t GB18030//TRANSLIT 2>&1 >/dev/null |
    grep -qF "icv: warning: the module cannot load its transliteration library"
}

speaks_chinese() { # speaks_chinese ICV: the catalogue installed beside the program is found
  LANGUAGE=zh_CN LC_ALL=C.UTF-8 "$1" --bogus 2>&1 | grep -qF "无法识别的选项 '--bogus'"
}

# The files of an installed tree under ROOT hold no path of the source or build tree, the modules
# find the transliteration library beside them, also once the tree is moved elsewhere, the
# binaries are stripped, and its icv and its gconv module convert the sample both ways.
check_installed_tree() {
  root=$1
  check "no path of the source or build tree in an installed file" no_tree_path "$root"
  check "the installed modules find the transliteration library beside them" \
    transliterates "$root/bin/icv"
  cp -a "$root" "$work/moved"
  check "a moved tree's modules find the transliteration library beside them" \
    transliterates "$work/moved/bin/icv"
  rm "$work/moved/lib/iconv/cjkv_translit.so.1"
  check "without the library, //TRANSLIT warns" warns_without_library "$work/moved/bin/icv"
  rm -rf "$work/moved"
  for binary in bin/icv lib/iconv/GB18030%UTF-8.so lib/iconv/UTF-8%GB18030.so \
    lib/gconv/GB18030-2000.so; do
    check "$binary is stripped" stripped "$root/$binary"
  done
  check "the installed icv converts" converts "$sample_utf8" "$root/bin/icv" "$sample"
  if [ -f "$build/share/locale/zh_CN/LC_MESSAGES/icv.mo" ]; then
    check "the installed icv speaks Simplified Chinese" speaks_chinese "$root/bin/icv"
  fi
  check "the installed gconv module converts" converts "$sample_utf8" \
    env GCONV_PATH="$root/lib/gconv" iconv -f GB18030-2000 -t UTF-8 "$sample"
  check "the installed gconv module converts back" converts "$sample" \
    env GCONV_PATH="$root/lib/gconv" iconv -f UTF-8 -t GB18030-2000 "$sample_utf8"
}

summary() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}
