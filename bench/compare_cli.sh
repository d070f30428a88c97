#!/usr/bin/env bash
# The converter icv against glibc's iconv(1), GB18030 to UTF-8, on each corpus file: wall time
# (median and range of a few runs, both pinned to the same CPU), peak resident memory, and
# whether the two outputs are byte for byte the same. Prints a Markdown table of the figures and
# one of the targets (icv at least 3x as fast as iconv(1) on the real texts, mostly-chinese and
# mostly-ascii; icv's peak RSS under 8 MiB on every file), each with whether it was met.
#
# Usage: bench/compare_cli.sh [BUILD_DIR [CORPUS_DIR [RUNS]]]
#   BUILD_DIR   a configured and built tree with bin/icv (default build/release)
#   CORPUS_DIR  default bench/corpus (bench/make_corpora.sh makes it)
#   RUNS        timed runs per program and file, default 3
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build/release}"
corpus="${2:-$here/corpus}"
runs="${3:-3}"
icv="$build/bin/icv"
[[ -x "$icv" ]] || { echo "compare_cli: no $icv (build the release preset first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "compare_cli: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

# The last CPU this shell may run on, as the in-process comparison picks it.
cpu="$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# time_once OUT COMMAND...: runs COMMAND once with its output in OUT and appends "seconds kib"
# (wall time, peak resident set) to OUT.times. An exit status of 1 is accepted: both programs
# report dropped illegal input with it.
time_once() {
  local out="$1"; shift
  local status=0 start end kib
  start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/time" taskset -c "$cpu" "$@" >"$out" 2>/dev/null || status=$?
  end="$(date +%s%N)"
  if ((status > 1)); then
    echo "compare_cli: '$*' failed with status $status" >&2
    exit 1
  fi
  # GNU time puts a line about a non-zero exit status before the figure.
  kib="$(tail -n 1 "$work/time")"
  echo "$((end - start)) $kib" >>"$out.times"
}

# summary OUT: "median min max peak_kib" of the runs recorded in OUT.times, times in seconds.
summary() {
  sort -n "$1.times" | awk '
    { t[NR] = $1 / 1e9; if ($2 > peak) peak = $2 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%.3f %.3f %.3f %d\n", m, t[1], t[NR], peak }'
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc --all) logical CPUs" \
     "(pinned to CPU $cpu); $(iconv --version | head -1); load average $(cut -d' ' -f1 /proc/loadavg)"
echo
declare -A speedup
icv_peak=0
echo "| file | icv s (median, min-max) | iconv(1) s (median, min-max) | icv speed-up | icv peak RSS MiB | iconv(1) peak RSS MiB | outputs |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | --- |"
for name in mostly-chinese mostly-ascii pure-ascii four-byte-bmp illegal-heavy; do
  file="$corpus/$name.gb18030"
  [[ -f "$file" ]] || { echo "compare_cli: skipping $name: no $file" >&2; continue; }
  drop=()
  [[ "$name" == illegal-heavy ]] && drop=(-c)
  rm -f "$work"/*.times
  # The two programs take turns, so a drift of the machine hits both alike.
  for ((i = 0; i < runs; i++)); do
    time_once "$work/icv.out" "$icv" -s "${drop[@]}" -f GB18030 -t UTF-8 "$file"
    time_once "$work/iconv.out" iconv "${drop[@]}" -f GB18030 -t UTF-8 "$file"
  done
  read -r im imin imax ipeak < <(summary "$work/icv.out")
  read -r gm gmin gmax gpeak < <(summary "$work/iconv.out")
  if cmp -s "$work/icv.out" "$work/iconv.out"; then same="same"; else same="DIFFER"; fi
  speedup[$name]="$(awk -v im="$im" -v gm="$gm" 'BEGIN { printf "%.2f", (im > 0 ? gm / im : 0) }')"
  ((ipeak > icv_peak)) && icv_peak=$ipeak
  awk -v n="$name${drop:+ (-c)}" -v im="$im" -v imin="$imin" -v imax="$imax" -v gm="$gm" \
      -v gmin="$gmin" -v gmax="$gmax" -v ip="$ipeak" -v gp="$gpeak" -v same="$same" \
      -v up="${speedup[$name]}" 'BEGIN {
    printf "| %s | %.3f (%.3f-%.3f) | %.3f (%.3f-%.3f) | %sx | %.1f | %.1f | %s |\n",
           n, im, imin, imax, gm, gmin, gmax, up, ip / 1024, gp / 1024, same }'
  [[ "$same" == same ]] || failed=1
done

# target_row WHAT MEASURED MET: a row of the targets table.
target_row() { echo "| $1 | $2 | $3 |"; }
met() { awk -v a="$1" -v op="$2" -v b="$3" 'BEGIN {
  print ((op == ">=" ? a >= b : a < b) ? "yes" : "no") }'; }
echo
echo "| target | measured | met |"
echo "| --- | ---: | --- |"
for name in mostly-chinese mostly-ascii; do
  [[ -n "${speedup[$name]:-}" ]] || continue
  target_row "$name: icv vs iconv(1), >= 3x" "${speedup[$name]}x" "$(met "${speedup[$name]}" ">=" 3)"
done
if ((icv_peak > 0)); then
  peak_mib="$(awk -v k="$icv_peak" 'BEGIN { printf "%.1f", k / 1024 }')"
  target_row "icv peak RSS on every file, < 8 MiB" "$peak_mib MiB (largest)" \
    "$(met "$peak_mib" "<" 8)"
fi
if [[ -n "${failed:-}" ]]; then
  echo "compare_cli: the outputs of icv and iconv(1) differ" >&2
  exit 1
fi
