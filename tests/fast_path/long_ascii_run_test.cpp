// Long ASCII runs into rooms of megabytes against the generic instance, on each kernel of the
// pair's table: a kernel may write a run that goes on for some kilobytes into a room of some
// megabytes another way (the AVX-512 kernel with streaming stores, after 4 KiB of a run in a room
// of at least 4 MiB), which the short texts and rooms of the other tests never reach. Each run is
// ended by what ends a plain run, or by the end of the room, at places before, at and after where
// the other way begins, with output that begins at several offsets of a cache line.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

class long_ascii_runs : public each_kernel {};

// What comes before a run: nothing, or two-byte characters and ASCII, so that the run's output
// begins 0, 4, 7 or 11 bytes after the output's start.
const std::string prefixes[] = {"", "\xB0\xA1z", "\xB0\xA1\xD6\xD0z", "\xB0\xA1\xD6\xD0\xB0\xA1xy"};

// How a run ends, and the flags and mode in which that ends it.
struct run_end {
  const char *name;
  std::string bytes;
  int flags;
  bool string_mode;
};

const run_end run_ends[] = {
    {"illegal byte", "\x80", 0, false},
    {"two-byte character", "\xB0\xA1", 0, false},
    {"NUL in string mode", std::string(1, '\0'), 0, true},
    {"first letter of an escape", "I", CONV_UNHEX_ILLEGAL, false},
};

constexpr size_t kib = 1024;
constexpr size_t mib = 1024 * kib;

// Lengths of the run before its end: within the first kilobytes, just after 4 KiB, and far into
// a call.
const size_t run_lengths[] = {4 * kib - 1, 4 * kib + 65, 300 * kib + 3, mib + 4 * kib + 17};

// Each end after each length, behind each prefix in turn.
TEST_P(long_ascii_runs, end_at_any_place_behind_any_prefix) {
  size_t turn = 0;
  for (const run_end &end : run_ends)
    for (const size_t length : run_lengths) {
      const std::string &prefix = prefixes[turn++ % std::size(prefixes)];
      const std::string input =
          prefix + std::string(length, 'a') + end.bytes + std::string(100 * kib + 7, 'b');
      const std::string where = "prefix of " + std::to_string(prefix.size()) + " bytes, " +
                                end.name + " after " + std::to_string(length);
      twin_states twins(end.flags, end.string_mode);
      run_to_the_end(twins, input, input.size() + 4 * mib, where);
      if (HasFatalFailure())
        return;
    }
}

// A run that the room ends, in calls of a room of a little over 4 MiB.
TEST_P(long_ascii_runs, end_of_the_room) {
  for (const std::string &prefix : prefixes)
    for (const size_t room : {4 * mib + 5, 4 * mib + 64 * kib + 33}) {
      const std::string input = prefix + std::string(4 * mib + 300 * kib + 7, 'a');
      twin_states twins;
      run_to_the_end(twins, input, room,
                     "prefix of " + std::to_string(prefix.size()) + " bytes, room " +
                         std::to_string(room));
      if (HasFatalFailure())
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(fast_path, long_ascii_runs, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);

} // namespace
