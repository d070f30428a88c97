// The documented exception to the two lossless round trips of fuzz/round_trip.h through both
// loaded modules (GB18030 bytes through UTF-8 and back, UTF-8-like bytes through GB18030 and
// back): a text that holds escape-like text. The round trips themselves run on every pair
// (tests/module/pair_round_trip_test.cpp).
#include <gtest/gtest.h>

#include "fuzz/round_trip.h"
#include "tests/reverse/reverse_module.h"

using namespace icv_host;

namespace {

std::string gb18030_back(const std::string &text, size_t window = 0) {
  return round_trip::gb18030_there_and_back(gb18030_utf8(), utf8_gb18030(), text, window);
}

std::string utf8_back(const std::string &text, size_t window = 0) {
  return round_trip::utf8_there_and_back(gb18030_utf8(), utf8_gb18030(), text, window);
}

} // namespace

TEST(round_trip, escape_like_text_is_the_documented_exception) {
  EXPECT_TRUE(round_trip::gb18030_holds_escape_text("a IL--41 b"));
  EXPECT_EQ(gb18030_back("a IL--41 b"), "a A b");
  EXPECT_TRUE(round_trip::utf8_holds_escape_text("NI--e4"));
  EXPECT_EQ(utf8_back("NI--e4"), bytes({0xE4}));
  // A lead byte takes the "I" into its character, and the way back reads no escape there.
  const std::string hidden = bytes({0x81}) + "IL--41";
  EXPECT_FALSE(round_trip::gb18030_holds_escape_text(hidden));
  EXPECT_EQ(gb18030_back(hidden), hidden);
  // Only "IL--" counts for the first trip, whose way back restores illegal escapes alone.
  EXPECT_FALSE(round_trip::gb18030_holds_escape_text("NI--41"));
  EXPECT_EQ(gb18030_back("NI--41"), "NI--41");
}
