#!/usr/bin/env bash
# A smoke run of the benchmarks on tiny corpora: it checks that the module, glibc and ICU (and
# icv and iconv(1)) write the same text; the figures it prints are not looked at. Exits 77 (ctest
# reports a skip) when the packages whose text the corpora are made of are not installed.
#
# Usage: bench/smoke.sh BUILD_DIR WORK_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
work="$2"
if [[ ! -f /usr/share/games/fortunes/chinese || ! -f /usr/share/debian-reference/index.zh-cn.html ]] ||
   ! command -v uconv >/dev/null; then
  echo "smoke: fortunes-zh, debian-reference-zh-cn or uconv missing (bench/make_corpora.sh installs them)"
  exit 77
fi
python3 "$here/make_corpora.py" "$work" $((256 * 1024))
"$build/bench/icv_compare" --corpus "$work" --module "$build/lib/iconv/GB18030%UTF-8.so" --rounds 1
"$here/compare_cli.sh" "$build" "$work" 1
