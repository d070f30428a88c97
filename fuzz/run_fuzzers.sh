#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer, the
# whole project instrumented for coverage) and runs each for a bounded time, starting from its
# committed corpus. Fails on the first target that crashes, leaks or breaks a property.
#
#   fuzz/run_fuzzers.sh [seconds-per-target]        (default 90)
#
# The build goes to $ICV_FUZZ_BUILD_DIR (default build/fuzz). New inputs that libFuzzer finds are
# kept in a scratch directory of the build, never in fuzz/corpus/: inputs worth keeping are added
# to the committed corpus by hand. A crashing input is saved as <build>/artifacts/<target>-crash-*.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${ICV_FUZZ_BUILD_DIR:-$src/build/fuzz}
seconds=${1:-90}
targets="entry_points iconvstr escape_round_trip dense_code lossless_round_trip guard_pages"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DICV_BUILD_TESTS=OFF -DICV_BUILD_FUZZ=ON -DICV_SANITIZE=ON -DICV_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_C_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fuzzers=""
for t in $targets; do fuzzers="$fuzzers ${t}_fuzzer"; done
# shellcheck disable=SC2086
cmake --build "$build" --target $fuzzers

rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in $targets; do
  scratch="$build/scratch-corpus/$t"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  log="$build/artifacts/$t.log"
  echo "== $t: ${seconds}s"
  if "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
       "$scratch" "$src/fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "   $runs executions, no failure"
  else
    echo "   FAILED; the log follows ($log)"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
