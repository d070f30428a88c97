#!/usr/bin/env bash
# A smoke run of the benchmarks on tiny corpora: it checks that the module, glibc and ICU (and
# icv and iconv(1), and the family's modules) write the same text; the figures it prints are not
# looked at. Exits 77 (ctest reports a skip) when the packages whose text the corpora are made of, or the tools that check
# them, are not installed (bench/make_corpora.sh installs the first; /usr/bin/time is in "time").
# The chart of the figures is drawn too, where a python3 has matplotlib.
#
# Usage: bench/smoke.sh BUILD_DIR WORK_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
work="$2"
if [[ ! -f /usr/share/games/fortunes/chinese || ! -f /usr/share/debian-reference/index.zh-cn.html ||
      ! -f /usr/share/unicode/Unihan_OtherMappings.txt.bz2 ||
      ! -f /usr/share/unicode/emoji/emoji-test.txt ]] ||
   ! command -v uconv >/dev/null || [[ ! -x /usr/bin/time ]]; then
  echo "smoke: fortunes-zh, debian-reference-zh-cn, unicode-data, uconv or /usr/bin/time missing"
  exit 77
fi
python3 "$here/make_corpora.py" "$work" $((256 * 1024))
"$build/bench/icv_compare" --corpus "$work" --module "$build/lib/iconv/GB18030%UTF-8.so" \
  --reverse-module "$build/lib/iconv/UTF-8%GB18030.so" --rounds 1 --table "$work/in-process.tsv"
"$build/bench/icv_compare" --family --corpus "$work" --modules "$build/lib/iconv" --rounds 1
"$here/draw_chart.sh" "$work/in-process.tsv" "$work/in-process.svg" "smoke run" || [[ $? == 77 ]]
"$here/compare_cli.sh" "$build" "$work" 1
