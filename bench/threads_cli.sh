#!/usr/bin/env bash
# icv on several threads against one (-j N against -j 1) on one large file, both ways, into an
# output file (-o): wall time (median and range of interleaved runs), peak resident memory, and
# whether the outputs of both are byte for byte the same. The large file is a corpus file
# repeated (10 times 100 MiB of mostly-chinese makes 1 GB), made in a temporary directory, on
# /dev/shm where it exists so that the disk's speed does not set the figures. The output files go
# there too, or to OUTPUT_DIR (a directory on the disk's file system, say), whose file system the
# report names: on tmpfs the threads store into mappings of the output file, elsewhere they write
# it. The same runs into /dev/null show the conversion without the writes to one file. Prints a
# Markdown table and one of the targets (-j N at least 5x as fast as -j 1 both ways, peak RSS
# with -j N under 64 MiB), each with whether it was met.
#
# Usage: bench/threads_cli.sh [BUILD_DIR [CORPUS_FILE [TIMES [THREADS [RUNS [OUTPUT_DIR]]]]]]
#   BUILD_DIR    a configured and built tree with bin/icv (default build/release)
#   CORPUS_FILE  a GB18030 file (default bench/corpus/mostly-chinese.gb18030)
#   TIMES        how many times it is repeated (default 10)
#   THREADS      the N of -j N (default 8)
#   RUNS         timed runs per program and way, default 3
#   OUTPUT_DIR   where the output files are written (default beside the inputs)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build/release}"
corpus="${2:-$here/corpus/mostly-chinese.gb18030}"
times="${3:-10}"
threads="${4:-8}"
runs="${5:-3}"
output_dir="${6:-}"
icv="$build/bin/icv"
[[ -x "$icv" ]] || { echo "threads_cli: no $icv (build the release preset first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "threads_cli: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
[[ -r "$corpus" ]] || { echo "threads_cli: cannot read $corpus" >&2; exit 2; }

if [[ -d /dev/shm ]]; then work="$(mktemp -d -p /dev/shm)"; else work="$(mktemp -d)"; fi
if [[ -n $output_dir ]]; then
  [[ -d $output_dir ]] || { echo "threads_cli: no directory $output_dir" >&2; exit 2; }
  outs="$(mktemp -d -p "$output_dir")"
else
  outs="$work"
fi
trap 'rm -rf "$work" "$outs"' EXIT
for ((i = 0; i < times; ++i)); do cat "$corpus"; done >"$work/in.gb18030"
"$icv" -j 1 -o "$work/in.utf8" "$work/in.gb18030"

# time_once TIMES_FILE COMMAND...: runs COMMAND once and appends "seconds kib" (wall time, peak
# resident set) to TIMES_FILE.
time_once() {
  local record="$1"; shift
  local start end
  start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/time" "$@"
  end="$(date +%s%N)"
  echo "$((end - start)) $(tail -n 1 "$work/time")" >>"$record"
}

# summary TIMES_FILE: "median min max peak_kib", times in seconds.
summary() {
  sort -n "$1" | awk '
    { t[NR] = $1 / 1e9; if ($2 > peak) peak = $2 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%.3f %.3f %.3f %d\n", m, t[1], t[NR], peak }'
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc --all) logical CPUs;" \
     "input $(($(stat -c %s "$work/in.gb18030") / 1048576)) MiB; output files on $(df --output=fstype "$outs" | tail -n 1);" \
     "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| way | -j 1 s (median, min-max) | -j $threads s (median, min-max) | speed-up | -j 1 peak RSS MiB | -j $threads peak RSS MiB | outputs |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | --- |"
declare -A speedup peak
for into in file /dev/null; do
  for way in forward reverse; do
    if [[ $way == forward ]]; then
      args=(-f GB18030 -t UTF-8 "$work/in.gb18030")
    else
      args=(-f UTF-8 -t GB18030 "$work/in.utf8")
    fi
    rm -f "$work"/*.times
    for ((r = 0; r < runs; ++r)); do
      for j in 1 "$threads"; do
        out="$outs/out.j$j"
        [[ $into == file ]] || out=/dev/null
        time_once "$work/j$j.times" "$icv" -j "$j" -o "$out" "${args[@]}"
      done
    done
    read -r m1 lo1 hi1 kib1 <<<"$(summary "$work/j1.times")"
    read -r mn lon hin kibn <<<"$(summary "$work/j$threads.times")"
    same="identical"
    if [[ $into == file ]]; then
      cmp -s "$outs/out.j1" "$outs/out.j$threads" || same="DIFFER"
      speedup[$way]="$(awk -v a="$m1" -v b="$mn" 'BEGIN { printf "%.2f", a / b }')"
      peak[$way]="$(awk -v k="$kibn" 'BEGIN { printf "%.1f", k / 1024 }')"
    else
      same="(not kept)"
    fi
    printf '| %s, into %s | %s (%s-%s) | %s (%s-%s) | %sx | %.1f | %.1f | %s |\n' "$way" "$into" \
      "$m1" "$lo1" "$hi1" "$mn" "$lon" "$hin" \
      "$(awk -v a="$m1" -v b="$mn" 'BEGIN { printf "%.2f", a / b }')" \
      "$(awk -v k="$kib1" 'BEGIN { print k / 1024 }')" "$(awk -v k="$kibn" 'BEGIN { print k / 1024 }')" \
      "$same"
    rm -f "$outs"/out.*
  done
done
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| target | figure | met |"
echo "| --- | ---: | --- |"
for way in forward reverse; do
  met="$(awk -v s="${speedup[$way]}" 'BEGIN { print (s >= 5 ? "yes" : "no") }')"
  echo "| -j $threads vs -j 1, $way, >= 5x | ${speedup[$way]}x | $met |"
done
for way in forward reverse; do
  met="$(awk -v p="${peak[$way]}" 'BEGIN { print (p < 64 ? "yes" : "no") }')"
  echo "| peak RSS with -j $threads, $way, < 64 MiB | ${peak[$way]} MiB | $met |"
done
