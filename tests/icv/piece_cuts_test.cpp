// Where a file may be cut for threads, and how many threads an input gets.
#include <gtest/gtest.h>

#include <string>

#include "gb18030_units.h"
#include "parallel_converter.h"
#include "piece_cuts.h"
#include "utf8_units.h"

namespace {

std::size_t cut_of(const std::string &text, const icv::source_classifier &units,
                   bool escapes = false) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  return icv::last_cut(std::span(bytes, text.size()), 1, units, escapes);
}

TEST(piece_cuts, gb18030_is_cut_after_a_byte_below_0x30_only) {
  const icv::source_classifier &gb = icv::gb18030_classifier();
  struct cut_case {
    std::string text;
    std::size_t cut;
  };
  const cut_case cases[] = {
      {"ab\ncd", 3},               // after the newline, not after the letters (trail bytes)
      {"\xB0\xA1\xB0\xA1", 0},     // two-byte codes alone
      {"\x81\x30\x81\x30", 0},     // a four-byte code: its digits are no cut
      {"\x81 \xB0", 2},            // a lead byte and a space are one unit, which ends there
      {"x!\x81\x30\x8A\x31y", 2},  // '!' is 0x21
      {"\x81\x30\x8A\x31\x2F", 5}, // '/' is 0x2F, '0' would be a digit
      {"\x81\x30\x8A\x31"
       "0",
       0},
  };
  for (const cut_case &c : cases)
    EXPECT_EQ(cut_of(c.text, gb), c.cut) << c.text;
}

TEST(piece_cuts, utf8_is_cut_after_whole_sequences_only) {
  const icv::source_classifier &utf8 = icv::utf8_classifier();
  struct cut_case {
    std::string text;
    std::size_t cut;
  };
  const cut_case cases[] = {
      {"\xE4\xB8\xAD", 3},         // after a whole character
      {"\xE4\xB8\xAD\xE4\xB8", 3}, // not after a sequence that the next byte cuts off
      {"\xE4", 0},
      {"a\xF0\x9F\x98", 1},
      {"\xF0\x9F\x98\x80", 4},
      {"\x80\x80\x80\x80\x80", 0}, // continuation bytes with no lead in sight
      {"\xF5\x80", 0},             // a byte that leads nothing
      {"\xC3\xA4z", 3},
  };
  for (const cut_case &c : cases)
    EXPECT_EQ(cut_of(c.text, utf8), c.cut) << c.text;
}

TEST(piece_cuts, no_cut_splits_the_start_of_an_escape) {
  const icv::source_classifier &gb = icv::gb18030_classifier();
  // "IL--" ends in bytes below 0x30; with escapes restored the cut goes before the escape.
  EXPECT_EQ(cut_of("ab IL--", gb, false), 7U);
  EXPECT_EQ(cut_of("ab IL--", gb, true), 3U);
  EXPECT_EQ(cut_of("ab IL--41 ", gb, true), 10U);
  EXPECT_EQ(cut_of("a NI-", icv::utf8_classifier(), true), 2U);
}

TEST(piece_cuts, only_named_regular_files_with_a_cut_rule_get_threads) {
  constexpr std::uint64_t large = icv::auto_threads_size;
  EXPECT_EQ(icv::threads_for(8, std::nullopt, true), 1U); // a pipe, a terminal
  EXPECT_EQ(icv::threads_for(8, large, false), 1U);       // a source without a cut rule
  EXPECT_EQ(icv::threads_for(std::nullopt, large - 1, true), 1U);
  EXPECT_GE(icv::threads_for(std::nullopt, large, true), 1U);
  EXPECT_EQ(icv::threads_for(std::nullopt, large, true), icv::threads_for(0, 10, true));
  EXPECT_EQ(icv::threads_for(8, 10, true), 8U);
  EXPECT_TRUE(icv::has_cut_rule(icv::gb18030_classifier()));
}

} // namespace
