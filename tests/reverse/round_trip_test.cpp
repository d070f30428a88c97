// The two lossless round trips of fuzz/round_trip.h through both loaded modules: GB18030 bytes
// through UTF-8 and back, UTF-8-like bytes through GB18030 and back, for texts of every kind of
// unit and for random ones, with the way back fed in windows that cut escapes; and the documented
// exception, a text that holds escape-like text.
#include <gtest/gtest.h>

#include <random>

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

// Units of GB18030 bytes of every kind: characters of each length, illegal and unmapped units,
// cut starts, NUL, escape starts that stay text.
const std::string gb18030_units[] = {
    "A",
    bytes({0x00}),
    bytes({0xB0, 0xA1}),
    bytes({0x81, 0x40}),
    bytes({0xFE, 0xFE}),
    bytes({0x81, 0x30, 0x81, 0x30}),
    bytes({0x84, 0x31, 0xA4, 0x39}),
    bytes({0x80}),
    bytes({0xFF}),
    bytes({0x81, 0x20}),
    bytes({0x81, 0x7F}),
    bytes({0x81, 0x30, 0x20}),
    bytes({0x81, 0x30, 0x81, 0x3A}),
    bytes({0x84, 0x31, 0xA5, 0x30}),
    bytes({0x90, 0x30, 0x81, 0x30}),
    bytes({0xE3, 0x32, 0x9A, 0x35}),
    bytes({0x81}),
    bytes({0x81, 0x30}),
    "IL-",
    "IL--4",
    "I",
    "-",
};

// Units of UTF-8-like bytes of every kind: characters of each length, characters without a
// GB18030 code, over-long forms, surrogates, values above U+10FFFF, the old long forms, broken
// starts, stray continuation bytes, escape starts that stay text.
const std::string utf8_units[] = {
    "A",
    bytes({0x00}),
    utf8(0x80),
    utf8(0xE9),
    utf8(0x7FF),
    utf8(0x800),
    utf8(0x4E2D),
    utf8(0xE7C7),
    utf8(0xFFFF),
    utf8(0x10000),
    utf8(0x1F600),
    utf8(0x10FFFF),
    bytes({0xC0, 0x80}),
    bytes({0xE0, 0x80, 0xAF}),
    bytes({0xED, 0xA0, 0x80}),
    bytes({0xF4, 0x90, 0x80, 0x80}),
    bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),
    bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}),
    bytes({0xE4}),
    bytes({0xE4, 0xB8}),
    bytes({0xF0, 0x9F, 0x98}),
    bytes({0x80}),
    bytes({0xBF}),
    bytes({0xFE}),
    bytes({0xFF}),
    "NI-",
    "NI--F",
    "IL--",
    "N",
};

template <size_t N>
std::string random_text(std::mt19937 &random, const std::string (&units)[N], size_t count) {
  std::uniform_int_distribution<size_t> pick(0, N - 1);
  std::string text;
  for (size_t i = 0; i < count; ++i)
    text += units[pick(random)];
  return text;
}

std::string random_bytes(std::mt19937 &random, size_t count) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (size_t i = 0; i < count; ++i)
    text.push_back(static_cast<char>(byte(random)));
  return text;
}

// Texts of random units and of random bytes, but those that hold escape-like text, come back
// through the round trip back(text, window), the way back in windows of 0 to 12 bytes.
template <size_t N>
void expect_random_texts_come_back(unsigned seed, const std::string (&units)[N],
                                   bool (*holds_escape_text)(std::string_view),
                                   std::string (*back)(const std::string &, size_t)) {
  std::mt19937 random(seed);
  size_t tried = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string text =
        i % 2 == 0 ? random_text(random, units, 60) : random_bytes(random, 200);
    if (holds_escape_text(text))
      continue;
    ++tried;
    const size_t window = static_cast<size_t>(i % 13);
    ASSERT_EQ(back(text, window), text) << "text " << i << ", window " << window;
  }
  EXPECT_GT(tried, 300u);
}

} // namespace

TEST(round_trip, every_gb18030_unit_alone_and_at_the_end_comes_back) {
  for (const std::string &unit : gb18030_units) {
    SCOPED_TRACE(testing::PrintToString(unit));
    EXPECT_EQ(gb18030_back(unit), unit);
    EXPECT_EQ(gb18030_back("x" + unit + "y"), "x" + unit + "y");
  }
}

TEST(round_trip, every_utf8_unit_alone_and_at_the_end_comes_back) {
  for (const std::string &unit : utf8_units) {
    SCOPED_TRACE(testing::PrintToString(unit));
    EXPECT_EQ(utf8_back(unit), unit);
    EXPECT_EQ(utf8_back("x" + unit + "y"), "x" + unit + "y");
  }
}

TEST(round_trip, the_prose_fixture_comes_back_both_ways) {
  EXPECT_EQ(gb18030_back(read_fixture("prose.gb18030.txt")), read_fixture("prose.gb18030.txt"));
  EXPECT_EQ(utf8_back(read_fixture("prose.utf8.txt")), read_fixture("prose.utf8.txt"));
}

TEST(round_trip, random_gb18030_texts_come_back_with_the_way_back_in_windows) {
  expect_random_texts_come_back(18030, gb18030_units, round_trip::gb18030_holds_escape_text,
                                gb18030_back);
}

TEST(round_trip, random_utf8_like_texts_come_back_with_the_way_back_in_windows) {
  expect_random_texts_come_back(3629, utf8_units, round_trip::utf8_holds_escape_text, utf8_back);
}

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
