// The end of an ASCII run that a kernel stores past the caches (in a room of several megabytes,
// after some kilobytes of the run), at every few offsets of 64 bytes, against the generic instance
// on every kernel: a kernel may take such runs 64 bytes at a time (the AVX2 kernel does), so the
// byte that ends the run may fall in either half of the last 64 bytes it looks at.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

class ascii_run_ends : public each_kernel {};

TEST_P(ascii_run_ends, at_every_few_offsets_of_64_bytes) {
  constexpr size_t run = 8 * 1024; // past the first kilobytes, which stay in the caches
  constexpr size_t room = size_t{5} << 20;
  const std::string after = "\x80" + std::string(16 * 1024, 'b');
  for (size_t offset = 0; offset < 64; offset += 3) {
    const std::string input = std::string(run + offset, 'a') + after;
    twin_states twins;
    run_to_the_end(twins, input, room, "run of " + std::to_string(run + offset));
    if (HasFatalFailure())
      return;
  }
}

INSTANTIATE_TEST_SUITE_P(fast_path, ascii_run_ends, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);

} // namespace
