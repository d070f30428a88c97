/*
 * Checks that the conversions between UTF-8's internal code and UCS-4 hand the value through
 * unchanged, surrogates and values above 10FFFF included. Only the direction to UCS-4 has a
 * failing value, FFFFFFFF.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "encodings/utf8/utf8.h"

TEST(utf8_passthrough, inc_to_ucs4_gives_the_code_itself_with_length_four) {
  for (uint32_t inc : {0x0u, 0x41u, 0x4E2Du, 0xD800u, 0x110000u, 0x80000000u, 0xFFFFFFFEu}) {
    uint32_t ucs4 = 0xDEADBEEF;
    size_t len = 0;
    EXPECT_EQ(dummy_inc_to_ucs4(&ucs4, &len, inc), 4);
    EXPECT_EQ(ucs4, inc);
    EXPECT_EQ(len, 4u);
  }
}

TEST(utf8_passthrough, inc_to_ucs4_of_no_character_fails_storing_nothing) {
  // Recognisable starting values show that a failed call leaves both outputs alone.
  uint32_t ucs4 = 0xDEADBEEF;
  size_t len = 99;
  EXPECT_EQ(dummy_inc_to_ucs4(&ucs4, &len, 0xFFFFFFFF), -1);
  EXPECT_EQ(ucs4, 0xDEADBEEFu);
  EXPECT_EQ(len, 99u);
}

TEST(utf8_passthrough, ucs4_to_inc_gives_the_value_itself_and_never_fails) {
  for (uint32_t ucs4 : {0x0u, 0xFFFDu, 0xFFFFu, 0x110000u, 0xFFFFFFFFu}) {
    uint32_t inc = 0xDEADBEEF;
    EXPECT_EQ(dummy_ucs4_to_inc(&inc, &ucs4, 4), 4);
    EXPECT_EQ(inc, ucs4);
  }
}

TEST(utf8_passthrough, ucs4_to_inc_of_other_than_one_character_stops_the_process) {
  // Two real characters back the length of 8. The parentheses in the pattern are escaped because
  // EXPECT_DEATH takes a regular expression.
  const uint32_t ucs4[2] = {0x41, 0x42};
  uint32_t inc = 0;
  EXPECT_DEATH((void)dummy_ucs4_to_inc(&inc, ucs4, 8), "ucs4_len == sizeof\\(unsigned\\)");
  EXPECT_DEATH((void)dummy_ucs4_to_inc(&inc, ucs4, 0), "ucs4_len == sizeof\\(unsigned\\)");
}
