#!/bin/sh
# Builds the concurrency test, the module copy it loads and the transliteration library with
# clang and ThreadSanitizer in a build directory of their own, and runs the test; then the gconv
# module's test of eight threads converting through glibc's iconv(3) at once. Fails on any data
# race that ThreadSanitizer reports and on any wrong result.
#
#   tests/hardening/run_tsan.sh        build directory: $ICV_TSAN_BUILD_DIR (default build/tsan)
set -eu

src=$(cd "$(dirname "$0")/../.." && pwd)
build=${ICV_TSAN_BUILD_DIR:-$src/build/tsan}

tsan="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DICV_BUILD_TESTS=ON -DICV_SANITIZE=ON -DICV_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  >/dev/null
cmake --build "$build" --target concurrent_conversion_test gconv_tests gb18030_gconv

TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
export TSAN_OPTIONS
"$build/tests/hardening/concurrent_conversion_test"
GCONV_PATH="$build/lib/gconv" "$build/tests/gconv/gconv_tests" \
  --gtest_filter='gconv_iconv.eight_threads_convert_at_once'
