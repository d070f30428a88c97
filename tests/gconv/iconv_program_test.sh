#!/bin/sh
# iconv(1) with the gconv module: unknown without GCONV_PATH; with it, real text both ways, the
# same output, messages and exit status as glibc's own GB18030 module on inputs where the two
# agree (both ways and through the identity GB18030-2000 to GB18030-2000), //TRANSLIT as glibc's
# GBK module has it, a file of more than 300 KB with a character across every 8 KiB boundary, and
# the other planes through the editions that map them.
#
#   iconv_program_test.sh GCONV_DIR DATA_DIR
set -eu

gconv_dir=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs iconv with the given arguments, input from $work/in; output, messages and exit status
# into $work/$1.out, .err, .status.
run_iconv() {
  name=$1
  shift
  set +e
  iconv "$@" <"$work/in" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
  set -e
}

same_run() {
  checks=$((checks + 1))
  for part in out err status; do
    cmp -s "$work/$1.$part" "$work/$2.$part" || { fail "$3: $part differs"; return 0; }
  done
}

# Without GCONV_PATH glibc knows no such name, and converts nothing.
printf 'A' >"$work/in"
(unset GCONV_PATH; run_iconv unknown -f GB18030-2000 -t UTF-8)
checks=$((checks + 1))
[ "$(cat "$work/unknown.status")" = 1 ] && [ ! -s "$work/unknown.out" ] ||
  fail "GB18030-2000 is known without GCONV_PATH"

GCONV_PATH=$gconv_dir
export GCONV_PATH

# Real text, from a file and from standard input.
checks=$((checks + 1))
iconv -f GB18030-2000 -t UTF-8 "$data/prose.gb18030.txt" | cmp -s - "$data/prose.utf8.txt" ||
  fail "prose from a file"
checks=$((checks + 1))
iconv -f GB18030-2000 -t UTF-8 <"$data/prose.gb18030.txt" | cmp -s - "$data/prose.utf8.txt" ||
  fail "prose from standard input"
checks=$((checks + 1))
iconv -f UTF-8 -t GB18030-2000 "$data/prose.utf8.txt" | cmp -s - "$data/prose.gb18030.txt" ||
  fail "prose back to GB18030"
checks=$((checks + 1))
iconv -f GB18030-2000 -t UTF-16 "$data/prose.gb18030.txt" >"$work/prose.utf16"
iconv -f UTF-8 -t UTF-16 "$data/prose.utf8.txt" | cmp -s - "$work/prose.utf16" ||
  fail "prose to UTF-16"

# The policies against glibc's module. The inputs, as printf formats: characters of one, two and
# four bytes, bytes that begin no character, a lead byte broken by a space, four-byte codes that
# no edition maps, and characters cut by the end of the input.
for input in 'plain ASCII\n' 'A\260\241\326\320\201\060\212\061B\n' 'A\200B\n' '\377A' \
  'A\201 B\260\241' '\204\061\245\060\260\241' 'A\376\071\376\071B' 'A\200\200\377\260\241\201 C' \
  'A\260' 'A\201' 'A\201\060' 'A\201\060\212' '\200\260\241\200\260' '\201\060\212\061\200'; do
  printf "$input" >"$work/in"
  for mode in plain skip ignore skip-utf16 ignore-utf16; do
    case $mode in
    plain) set -- -t UTF-8 ;;
    skip) set -- -c -t UTF-8 ;;
    ignore) set -- -t UTF-8//IGNORE ;;
    skip-utf16) set -- -c -t UTF-16 ;;
    ignore-utf16) set -- -t UTF-16//IGNORE ;;
    esac
    run_iconv module -f GB18030-2000 "$@"
    run_iconv glibc -f GB18030 "$@"
    same_run module glibc "input '$input', $mode"
  done
done

# The other way, on UTF-8 inputs where the two agree: characters of one to three bytes, bytes
# that begin no character, a lead byte broken by the next byte, characters cut by the end.
for input in 'plain ASCII\n' 'A\345\225\212\344\270\255\303\244B\n' 'A\200B\n' '\377A' \
  'A\344B\345\225\212' 'A\345\225' 'A\303' '\200\345\225\212\277\345'; do
  printf "$input" >"$work/in"
  for mode in plain skip ignore; do
    case $mode in
    plain) set -- -f UTF-8 ;;
    skip) set -- -c -f UTF-8 ;;
    ignore) set -- -f UTF-8 ;;
    esac
    suffix=
    [ "$mode" = ignore ] && suffix=//IGNORE
    run_iconv module "$@" -t "GB18030-2000$suffix"
    run_iconv glibc "$@" -t "GB18030$suffix"
    same_run module glibc "UTF-8 input '$input', $mode"
  done
done

# GB18030-2000 to GB18030-2000, the identity that validates a file: the prose as it was, and the
# same output, messages and exit status as glibc's module from GB18030 to GB18030 on the inputs
# above, plain and with -c.
checks=$((checks + 1))
iconv -f GB18030-2000 -t GB18030-2000 "$data/prose.gb18030.txt" | cmp -s - "$data/prose.gb18030.txt" ||
  fail "prose through the identity"
for input in 'A\260\241\326\320\201\060\212\061B\n' 'A\200B\n' 'A\201 B\260\241' 'A\260'; do
  printf "$input" >"$work/in"
  for skip in '' -c; do
    run_iconv module $skip -f GB18030-2000 -t GB18030-2000
    run_iconv glibc $skip -f GB18030 -t GB18030
    same_run module glibc "identity of '$input' ${skip:-plain}"
  done
done

# //TRANSLIT writes a character of another plane as a question mark, as glibc's GBK module does,
# where glibc asks it of the module's step: from UTF-16, read through glibc's INTERNAL form.
printf 'A\360\237\230\200B\345\225\212\n' | iconv -f UTF-8 -t UTF-16 >"$work/in"
run_iconv module -f UTF-16 -t GB18030-2000//TRANSLIT
run_iconv glibc -f UTF-16 -t GBK//TRANSLIT
same_run module glibc "//TRANSLIT from UTF-16"
checks=$((checks + 1))
[ "$(cat "$work/module.out")" = "$(printf 'A?B\260\241')" ] || fail "//TRANSLIT writes no question mark"

# More than 300 KB of the prose text with a character across every 8 KiB boundary: a two-byte
# character from the byte before it, four-byte characters from one, two and three bytes before
# it, in turn. Python's codec follows the 2000 edition for these characters and gives the UTF-8.
python3 - "$data/prose.utf8.txt" "$work/big.gb18030" "$work/big.utf8" <<'PY'
import sys
prose = open(sys.argv[1], encoding="utf-8").read()
across = ["\u554a", "\u00df", "\u0f40", "\ud55c"]  # 2 bytes, then 4-byte characters
starts = [1, 1, 2, 3]  # bytes of the character before the boundary
out, size, boundary, turn = [], 0, 8192, 0
while size < 320 * 1024:
    for ch in prose:
        b = ch.encode("gb18030")
        before = starts[turn % 4]
        if size + len(b) > boundary - before:
            pad = boundary - before - size
            out.append("x" * pad)
            size += pad
            out.append(across[turn % 4])
            size += len(across[turn % 4].encode("gb18030"))
            turn += 1
            boundary += 8192
        out.append(ch)
        size += len(b)
text = "".join(out)
pos, crossed = 0, set()
for ch in text:
    n = len(ch.encode("gb18030"))
    if pos // 8192 != (pos + n - 1) // 8192:
        crossed.add((pos + n - 1) // 8192)
    pos += n
assert pos >= 300 * 1024 and crossed == set(range(1, (pos - 1) // 8192 + 1)), "a boundary is not crossed"
open(sys.argv[2], "wb").write(text.encode("gb18030"))
open(sys.argv[3], "wb").write(text.encode("utf-8"))
PY
checks=$((checks + 1))
iconv -f GB18030-2000 -t UTF-8 "$work/big.gb18030" | cmp -s - "$work/big.utf8" ||
  fail "large file to UTF-8"
checks=$((checks + 1))
cat "$work/big.gb18030" | iconv -f GB18030-2000 -t UTF-8 | cmp -s - "$work/big.utf8" ||
  fail "large file through a pipe"
checks=$((checks + 1))
iconv -f UTF-8 -t GB18030-2000 "$work/big.utf8" | cmp -s - "$work/big.gb18030" ||
  fail "large file back to GB18030"
checks=$((checks + 1))
iconv -f GB18030-2000 -t UTF-16 "$work/big.gb18030" >"$work/big.utf16"
iconv -f UTF-8 -t UTF-16 "$work/big.utf8" | cmp -s - "$work/big.utf16" ||
  fail "large file to UTF-16"

# The editions with every plane: emoji and Extension B to GB18030-2022 and GB18030-2005, the
# codes that glibc's GB18030 writes, and back; GB18030-2000 refuses them with status 1.
printf 'emoji \360\237\230\200\360\237\221\215\360\237\217\275, Extension B \360\240\200\200\360\241\265\223 \344\270\255\n' \
  >"$work/planes.utf8"
for edition in GB18030-2022 GB18030-2005; do
  checks=$((checks + 1))
  iconv -f UTF-8 -t "$edition" "$work/planes.utf8" >"$work/planes.gb" &&
    (unset GCONV_PATH; iconv -f UTF-8 -t GB18030 "$work/planes.utf8") | cmp -s - "$work/planes.gb" &&
    iconv -f "$edition" -t UTF-8 "$work/planes.gb" | cmp -s - "$work/planes.utf8" ||
    fail "the other planes to $edition and back"
done
cp "$work/planes.utf8" "$work/in"
run_iconv planes_2000 -f UTF-8 -t GB18030-2000
checks=$((checks + 1))
[ "$(cat "$work/planes_2000.status")" = 1 ] || fail "GB18030-2000 takes the other planes"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
