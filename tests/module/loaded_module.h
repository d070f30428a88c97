// The GB18030 to UTF-8 module as the tests use it: loaded from the module directory by its file
// name through the host layer, as a host framework would, and small helpers for one call.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "host/icv_host.h"

// The module, loaded once for the whole test program.
inline const icv_host::module &gb18030_utf8() {
  static const icv_host::module m = icv_host::module::load(ICV_TEST_MODULE_DIR, "GB18030", "UTF-8");
  return m;
}

// What one conversion call did: the bytes it wrote, its result and errno, and the two counts.
struct call_outcome {
  std::string output;
  size_t result;
  int error;
  size_t in_left;
  size_t out_left;
};

// One conversion call on input with room bytes of output. The output area is larger than room:
// the bytes behind the room must come back untouched, and the call fails the test otherwise.
call_outcome convert_once(icv_host::handle &h, const std::string &input, size_t room);

// Feeds input through one handle of m with the given flags in windows of 1 to max_window bytes of
// input and of output room, chosen by a generator with a fixed seed, and returns everything
// written. Checks at every call that a failure is one the window explains: E2BIG only when the
// room left cannot take the most that one step writes (max_step_output), EINVAL only when the
// window ends inside a character (of at most four bytes, in GB18030 and in UTF-8 alike).
std::string feed_in_windows(const icv_host::module &m, int flags, const std::string &input,
                            unsigned seed, size_t max_window, size_t max_step_output);

// The bytes of a file in the shared text fixtures (tests/data).
std::string read_fixture(const std::string &name);

// A byte string from a list of byte values, for inputs and outputs that are not text.
std::string bytes(std::initializer_list<unsigned> values);

// The result of a call that fails.
inline constexpr size_t failed = static_cast<size_t>(-1);

// A row of a table of call cases: input bytes, flags and output room against the bytes written,
// the result, errno and the input bytes left.
struct call_case {
  const char *name;
  std::string input;
  int flags;
  size_t room;
  std::string output;
  size_t result;
  int error; // errno after a failed call; 0 for a call that succeeds
  size_t in_left;
};

inline void PrintTo(const call_case &c, std::ostream *os) {
  *os << c.name;
}

// The row's name, as the test name of a table instantiated with it.
inline std::string call_case_name(const ::testing::TestParamInfo<call_case> &row) {
  return row.param.name;
}

// Runs the row as one conversion call on a new handle of m with the row's flags and checks
// everything the row expects.
void expect_call_case(const icv_host::module &m, const call_case &c);

// Runs the row as one string conversion (_icv_iconvstr) of m and checks everything the row
// expects, and that nothing is written behind the converted text.
void expect_string_case(const icv_host::module &m, const call_case &c);
