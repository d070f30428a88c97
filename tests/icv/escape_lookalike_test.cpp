/*
 * Checks the search for text that already looks like an escape, "IL--" or "NI--" followed by two
 * hex digits, in GB18030 input. The finder takes text piece by piece with the offset of each piece
 * and returns the offset where a match starts. It keeps a partial match between calls, so pieces
 * must be fed in order and each independent search here starts with a new finder. A separate
 * function tells where an unfinished escape begins at the end of a text.
 */
#include "escape_lookalike.h"

#include "gb18030_units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The span points into the string's own storage, so the string must outlive its use; a temporary
// made in a call lasts until that call has returned.
std::span<const unsigned char> bytes(const std::string &s) {
  return {reinterpret_cast<const unsigned char *>(s.data()), s.size()};
}

std::optional<std::uint64_t> find_in(const std::string &text) {
  icv::escape_lookalike_finder finder(icv::gb18030_classifier());
  return finder.advance_text(bytes(text), 0);
}

TEST(icv_escape_lookalike, finds_an_escape_of_either_case_and_its_offset) {
  EXPECT_EQ(find_in("IL--41"), 0U);
  EXPECT_EQ(find_in("abc IL--ff"), 4U);
  EXPECT_EQ(find_in("IIL--C3"), 1U);
  EXPECT_EQ(find_in("IL-IL--00"), 3U);
}

TEST(icv_escape_lookalike, finds_the_escapes_of_characters_without_a_code_too) {
  // --unhex restores "NI--" escapes as well as "IL--" ones.
  icv::escape_lookalike_finder finder(icv::gb18030_classifier());
  const std::string text = "NNI--F0";
  EXPECT_EQ(finder.advance_text(bytes(text), 0), 1U);
  EXPECT_EQ(finder.found_prefix(), "NI--");
  EXPECT_EQ(find_in("INI--9f"), 1U);
  EXPECT_EQ(find_in("NIL--41"), 1U);
}

TEST(icv_escape_lookalike, the_start_of_an_escape_at_the_end_is_found) {
  // The number is the index where an unfinished escape begins, or the length of the text if there
  // is none: "xIL-" gives 1, while the complete "IL--41" gives 6.
  const std::pair<std::string, std::size_t> cases[] = {
      {"abcIL--4", 3}, {"abcNI--", 3}, {"abcI", 3}, {"abcN", 3},  {"abc", 3},
      {"IL--41", 6},   {"IL--4G", 6},  {"xIL-", 1}, {"NI--f", 0}, {"", 0},
  };
  for (const auto &[text, start] : cases)
    EXPECT_EQ(icv::escape_start_at_end(bytes(text)), start) << text;
}

TEST(icv_escape_lookalike, text_that_is_no_escape_is_not_found) {
  const std::string cases[] = {"IL--4",   "IL--4G", "il--41",       "IL-41", "NI-41",
                               "I L--41", "NI--4G", "IL--\xB0\xA1", ""};
  for (const std::string &text : cases)
    EXPECT_EQ(find_in(text), std::nullopt) << text;
}

TEST(icv_escape_lookalike, trail_bytes_that_look_like_letters_are_not_text) {
  // 0x81 0x49 is a two-byte character whose second byte is the code of "I".
  EXPECT_EQ(find_in("\x81IL--41"), std::nullopt);
  EXPECT_EQ(find_in("\x81II"
                    "L--41"),
            2U);
}

TEST(icv_escape_lookalike, a_match_runs_across_pieces_of_text) {
  icv::escape_lookalike_finder finder(icv::gb18030_classifier());
  // The second argument is the offset of the piece's first byte: x is at 100, so the match that
  // the last piece completes began at 101.
  EXPECT_EQ(finder.advance_text(bytes("xIL-"), 100), std::nullopt);
  EXPECT_EQ(finder.advance_text(bytes("-4"), 104), std::nullopt);
  EXPECT_EQ(finder.advance_text(bytes("1"), 106), 101U);
}

TEST(icv_escape_lookalike, an_illegal_unit_breaks_a_match) {
  icv::escape_lookalike_finder finder(icv::gb18030_classifier());
  EXPECT_EQ(finder.advance_text(bytes("IL--"), 0), std::nullopt);
  finder.advance_illegal();
  EXPECT_EQ(finder.advance_text(bytes("41"), 5), std::nullopt);
}

} // namespace
