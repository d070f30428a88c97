/*
 * Converts a text in one call and reports failures without aborting, so the caller still gets
 * partial output.
 */
#include "tests/reverse/reverse_module.h"

#include <gtest/gtest.h>

std::string convert_whole(const icv_host::module &m, int flags, const std::string &input) {
  icv_host::handle h(m, flags);
  // Even an empty input gets 16 bytes of room.
  const call_outcome o = convert_once(h, input, input.size() * 24 + 16);
  EXPECT_NE(o.result, failed) << "errno " << o.error;
  EXPECT_EQ(o.in_left, 0u);
  return o.output;
}
