#!/bin/sh
# Runs the hardening tests and the fuzz corpus replays of a g++ build under valgrind memcheck:
# opens and closes, failed opens (the allocation-failure sweep), conversions and resets with every
# combination of flags, string conversions; and glibc's iconv(3) with the gconv module, loaded,
# used and unloaded over many rounds, and its step and iconv(3) tests. Fails on any memory error
# and on any definite or indirect leak.
#
#   tests/hardening/run_valgrind.sh     build directory: $ICV_VALGRIND_BUILD_DIR
#                                       (default build/valgrind)
set -eu

src=$(cd "$(dirname "$0")/../.." && pwd)
build=${ICV_VALGRIND_BUILD_DIR:-$src/build/valgrind}

cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DICV_BUILD_TESTS=ON -DICV_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" --target allocation_failure_test concurrent_conversion_test \
  entry_points_replay iconvstr_replay escape_round_trip_replay dense_code_replay \
  lossless_round_trip_replay guard_pages_replay gb18030_gconv gconv_reload_client gconv_tests

memcheck() {
  echo "== valgrind: $(echo "$@" | sed 's/--soname-synonyms=[^ ]* //')"
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
    --track-origins=yes --quiet "$@"
}

# The allocation-failure test brings its own malloc: valgrind must leave the program's malloc in
# place (it still sees every block, through the C library functions that malloc forwards to).
memcheck --soname-synonyms=somalloc=nouserintercepts \
  "$build/tests/hardening/allocation_failure_test" --gtest_brief=1
memcheck "$build/tests/hardening/concurrent_conversion_test" --gtest_brief=1
for t in entry_points iconvstr escape_round_trip dense_code lossless_round_trip guard_pages; do
  memcheck "$build/fuzz/${t}_replay" "$src/fuzz/corpus/$t"
done
GCONV_PATH="$build/lib/gconv"
export GCONV_PATH
memcheck "$build/tests/gconv/gconv_reload_client" \
  "$src/tests/data/prose.gb18030.txt" "$src/tests/data/prose.utf8.txt" 50
memcheck "$build/tests/gconv/gconv_tests" --gtest_brief=1
echo "valgrind: no memory errors, no leaks"
