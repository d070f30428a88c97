/*
 * Feeds GB18030 bytes to a text_position and checks the line and column it reports afterwards.
 * Both start at 1 and give the place of the next character, so three characters on a fresh line
 * lead to column 4. Well-formed text goes in through advance_text in whole characters, and an
 * illegal unit through advance_illegal, which takes no bytes.
 */
#include "text_position.h"

#include "gb18030_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The span borrows the string's storage, so a temporary such as substr(...) serves only within the
// same full expression.
std::span<const unsigned char> bytes(const std::string &s) {
  return {reinterpret_cast<const unsigned char *>(s.data()), s.size()};
}

TEST(icv_text_position, starts_at_line_one_column_one) {
  const icv::text_position p(icv::gb18030_classifier());
  EXPECT_EQ(p.line(), 1U);
  EXPECT_EQ(p.column(), 1U);
}

TEST(icv_text_position, columns_count_characters_not_bytes) {
  icv::text_position p(icv::gb18030_classifier());
  // A, a two-byte character, a four-byte character (U+00E4), B.
  p.advance_text(bytes("A\xB0\xA1\x81\x30\x8A\x31"
                       "B"));
  EXPECT_EQ(p.line(), 1U);
  EXPECT_EQ(p.column(), 5U);
}

TEST(icv_text_position, newline_starts_the_next_line) {
  icv::text_position p(icv::gb18030_classifier());
  p.advance_text(bytes("ab\n\xB0\xA1\n\nxyz"));
  EXPECT_EQ(p.line(), 4U);
  EXPECT_EQ(p.column(), 4U);
}

TEST(icv_text_position, an_illegal_unit_takes_one_column) {
  icv::text_position p(icv::gb18030_classifier());
  p.advance_text(bytes("ab"));
  p.advance_illegal();
  p.advance_text(bytes("c"));
  EXPECT_EQ(p.column(), 5U);
}

TEST(icv_text_position, pieces_add_up_like_the_whole) {
  const std::string text = "\xC4\xE3\xBA\xC3\n\x81\x30\x84\x38 ok\nend";
  icv::text_position whole(icv::gb18030_classifier());
  whole.advance_text(bytes(text));
  icv::text_position pieces(icv::gb18030_classifier());
  // Split between characters only, as the module consumes them.
  pieces.advance_text(bytes(text.substr(0, 2)));
  pieces.advance_text(bytes(text.substr(2, 3)));
  pieces.advance_text(bytes(text.substr(5, 4)));
  pieces.advance_text(bytes(text.substr(9)));
  EXPECT_EQ(pieces.line(), whole.line());
  EXPECT_EQ(pieces.column(), whole.column());
  EXPECT_EQ(whole.line(), 3U);
  EXPECT_EQ(whole.column(), 4U);
}

} // namespace
