#!/usr/bin/env bash
# Runs every benchmark: builds the release preset's modules, converter and benchmarks, makes the
# corpora when they are missing, then runs the in-process comparison (icv_compare), the family's
# modules against the 2000 edition's and glibc (icv_compare --family, once for each kernel that
# the processor runs, named by ICV_KERNEL) and the command-line comparison (compare_cli.sh); with
# --micro, the micro-benchmarks as well. The report (Markdown) goes to standard output, the build
# and progress to standard error. The in-process figures are also drawn as a bar chart (SVG, with
# bench/plot.py; installs python3-matplotlib when no python3 has matplotlib).
#
# Usage: bench/run.sh [--micro]     (taskset -c N bench/run.sh runs every benchmark on CPU N)
# Environment: ROUNDS (icv_compare rounds, default 5), CLI_RUNS (runs per program and file in
# compare_cli.sh, default 3), CORPUS_MIB (size of each corpus when it is made, default 100),
# CLOCK (icv_compare's clock: wall, the default, or thread, the CPU time of its thread),
# CHART (where the chart goes, default build/release/bench/in-process.svg).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build/release"
micro=0
[[ "${1:-}" == --micro ]] && micro=1

(cd "$root" && cmake --preset release >&2)
cmake --build "$build" --target gb18030_utf8_module utf8_gb18030_module icv icv_compare icv_micro >&2
table="$build/bench/in-process.tsv"
chart="${CHART:-$build/bench/in-process.svg}"

for name in {mostly-chinese,mostly-ascii,pure-ascii,four-byte-bmp,illegal-heavy}.gb18030 \
  {mostly-chinese,mostly-ascii}.{gbk,gb2312} {extension-b,emoji-chat}.{gb18030-2022,utf-8}; do
  if [[ ! -f "$here/corpus/$name" ]]; then
    "$here/make_corpora.sh" "$here/corpus" "${CORPUS_MIB:-100}"
    break
  fi
done

echo "## In-process: the module and each of its kernels, glibc iconv(3), ICU, encoding_rs, a plain table loop"
echo
"$build/bench/icv_compare" --corpus "$here/corpus" --rounds "${ROUNDS:-5}" --clock "${CLOCK:-wall}" \
  --table "$table"
"$here/draw_chart.sh" "$table" "$chart" "icv_compare, $(date -u +%Y-%m-%d)" --install >&2
echo
echo "Chart of these figures: \`$chart\`."
echo
echo "## The family: each edition and set against the 2000 edition's modules, text of the other planes against glibc"
for kernel in $("$build/bench/icv_compare" --list-kernels); do
  echo
  echo "### ICV_KERNEL=$kernel"
  echo
  ICV_KERNEL="$kernel" "$build/bench/icv_compare" --family --corpus "$here/corpus" \
    --rounds "${ROUNDS:-5}" --clock "${CLOCK:-wall}"
done
echo
echo "## Command line: icv and iconv(1)"
echo
"$here/compare_cli.sh" "$build" "$here/corpus" "${CLI_RUNS:-3}"
if ((micro)); then
  echo
  echo "## Micro-benchmarks"
  echo
  taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')" "$build/bench/icv_micro"
fi
