#!/usr/bin/env bash
# Streams gigabytes of GB18030 text through icv from a pipe to a pipe, far more than it could
# hold if it read its input whole, and checks that the output is exactly the expected UTF-8 and
# that icv's peak resident memory stays small.
#
# The input is one line of tests/data/prose.gb18030.txt (its newlines taken out) repeated by yes,
# cut by head at a whole number of lines; the expected output is the same repetition of
# tests/data/prose.utf8.txt, made the same way and compared with icv's output byte for byte by
# cmp, which also fails on a missing or extra byte. Nothing is written to disk.
#
#   tests/hardening/run_big_stream.sh [ICV]
#     ICV                   the program (default build/ci/bin/icv)
#     ICV_BIG_STREAM_GIB    input size in GiB (default 4)
#     ICV_BIG_STREAM_MAX_KB peak resident memory allowed, in KiB (default 8192)
set -euo pipefail
export LC_ALL=C # byte lengths, not characters

src=$(cd "$(dirname "$0")/../.." && pwd)
icv=${1:-$src/build/ci/bin/icv}
gib=${ICV_BIG_STREAM_GIB:-4}
max_kb=${ICV_BIG_STREAM_MAX_KB:-8192}

gb_line=$(tr -d '\n' <"$src/tests/data/prose.gb18030.txt")
utf8_line=$(tr -d '\n' <"$src/tests/data/prose.utf8.txt")
lines=$(((gib << 30) / (${#gb_line} + 1) + 1))
in_bytes=$((lines * (${#gb_line} + 1)))
out_bytes=$((lines * (${#utf8_line} + 1)))

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

start=$(date +%s.%N)
set +e
# yes ends by SIGPIPE when head has had enough; only head's status tells about the input.
{ yes "$gb_line" || :; } | head -c "$in_bytes" |
  /usr/bin/time -o "$tmp/time" -f '%M %e' "$icv" |
  cmp - <({ yes "$utf8_line" || :; } | head -c "$out_bytes")
statuses=("${PIPESTATUS[@]}")
set -e
end=$(date +%s.%N)

# time writes a line of its own before the figures when the status is not 0.
read -r peak_kb icv_seconds < <(tail -n 1 "$tmp/time")
echo "big stream: $in_bytes bytes in ($lines lines), $out_bytes bytes expected out"
echo "big stream: icv ran ${icv_seconds} s, whole pipeline $(awk "BEGIN { printf \"%.1f\", $end - $start }") s"
echo "big stream: peak resident memory of icv ${peak_kb} KiB (allowed ${max_kb} KiB)"

failed=0
if [ "${statuses[1]}" -ne 0 ]; then
  echo "big stream: FAILED: the input generator ended with status ${statuses[1]}" >&2
  failed=1
fi
if [ "${statuses[2]}" -ne 0 ]; then
  echo "big stream: FAILED: icv ended with status ${statuses[2]}" >&2
  failed=1
fi
if [ "${statuses[3]}" -ne 0 ]; then
  echo "big stream: FAILED: the output differs from the expected text" >&2
  failed=1
fi
if ! [ "$peak_kb" -le "$max_kb" ] 2>/dev/null; then
  echo "big stream: FAILED: peak resident memory ${peak_kb} KiB is over ${max_kb} KiB" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "big stream: passed"
exit "$failed"
