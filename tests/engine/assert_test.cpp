#include <gtest/gtest.h>

#include "encodings/encoding_common.h"
#include "generic_iconv/icv_assert.h"

// The assertion reports the failed expression, file and function, and stays active in Release.
TEST(icv_assert, reports_expression_file_and_function_in_every_build_type) {
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  uint32_t inc = 0;
  EXPECT_DEATH(mb_to_inc(&inc, bytes, 5),
               "encoding_common.cpp:[0-9]+: mb_to_inc: Assertion `len <= 4' failed");
}
