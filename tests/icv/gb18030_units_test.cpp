/*
 * Checks how GB18030 bytes are measured and named: the length and kind of a unit that the
 * conversion refuses, the length of a legal character, the code point of a four-byte code beyond
 * the first plane, and the place where a buffer can be cut. The kind found by classification is
 * also what the description takes, together with the unit's bytes. Most tests run a table of byte
 * sequences through one function, with rows at the edges of the legal ranges.
 */
#include "gb18030_units.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using icv::illegal_kind;

// One row of the table: the input, which may run on past the unit, and the length and kind
// expected for the unit at its start.
struct unit_case {
  std::vector<unsigned char> bytes;
  std::size_t length;
  illegal_kind kind;
};

TEST(icv_gb18030_units, illegal_unit_runs_to_the_offending_byte) {
  // A wrong byte ends the unit and is counted in it: 81 30 20 is refused at its third byte, so the
  // length is 3. A well-formed four-byte code without a mapping has length 4, and a byte after it,
  // such as the 41 after 90 30 81 30, is left out.
  const unit_case cases[] = {
      {{0x80}, 1, illegal_kind::bad_lead_byte},
      {{0xFF, 0x41}, 1, illegal_kind::bad_lead_byte},
      {{0x81, 0x20}, 2, illegal_kind::bad_trail_byte}, // the space belongs to the unit
      {{0x81, 0x7F, 0x41}, 2, illegal_kind::bad_trail_byte},
      {{0x81, 0xFF}, 2, illegal_kind::bad_trail_byte},
      {{0x81, 0x3A}, 2, illegal_kind::bad_trail_byte},
      {{0x81, 0x30, 0x80, 0x30}, 3, illegal_kind::bad_trail_byte},
      {{0x81, 0x30, 0x20}, 3, illegal_kind::bad_trail_byte},
      {{0x81, 0x30, 0x81, 0x3A}, 4, illegal_kind::bad_trail_byte},
      {{0x84, 0x31, 0xA5, 0x30}, 4, illegal_kind::unmapped},
      {{0x8F, 0x39, 0xFE, 0x39}, 4, illegal_kind::unmapped}, // just before the first plane
      {{0x90, 0x30, 0x81, 0x30, 0x41}, 4, illegal_kind::supplementary}, // U+10000
      {{0xE3, 0x32, 0x9A, 0x35}, 4, illegal_kind::supplementary},       // U+10FFFF
      {{0xE3, 0x32, 0x9A, 0x36}, 4, illegal_kind::unmapped},            // beyond U+10FFFF
      {{0xFE, 0x39, 0xFE, 0x39}, 4, illegal_kind::unmapped},
  };
  for (const unit_case &c : cases) {
    const icv::illegal_unit unit = icv::classify_illegal(c.bytes);
    // The braces turn the byte into an int, since an unsigned char would be printed as a
    // character.
    EXPECT_EQ(unit.length, c.length) << "first byte " << int{c.bytes[0]};
    EXPECT_EQ(unit.kind, c.kind) << "first byte " << int{c.bytes[0]};
  }
}

TEST(icv_gb18030_units, bytes_the_module_never_refuses_are_a_logic_error) {
  // The function may be called only with a unit that is really illegal. Empty input, a legal
  // character and a mere beginning of one each have to throw instead of yielding a made-up kind.
  const std::vector<unsigned char> cases[] = {
      {},           // nothing
      {0x41},       // a one-byte character
      {0x81, 0x40}, // a two-byte character
      {0x81},       // incomplete: the module reports EINVAL instead
      {0x81, 0x30}, {0x81, 0x30, 0x81},
  };
  for (const auto &bytes : cases)
    EXPECT_THROW(icv::classify_illegal(bytes), std::logic_error) << bytes.size() << " bytes";
}

TEST(icv_gb18030_units, character_length_follows_the_second_byte) {
  // Bytes after the character must not change its length. 41 stands alone whatever follows; after
  // a lead byte, a second byte from 30 to 39 means four bytes and another legal one means two.
  const std::vector<unsigned char> one{0x41, 0x81, 0x30};
  const std::vector<unsigned char> two{0xB0, 0xA1, 0x30};
  const std::vector<unsigned char> two_with_digit_trail_after{0x81, 0x40, 0x30, 0x81};
  const std::vector<unsigned char> four{0x81, 0x30, 0x8A, 0x31};
  EXPECT_EQ(icv::character_length(one), 1U);
  EXPECT_EQ(icv::character_length(two), 2U);
  EXPECT_EQ(icv::character_length(two_with_digit_trail_after), 2U);
  EXPECT_EQ(icv::character_length(four), 4U);
}

TEST(icv_gb18030_units, supplementary_codes_name_the_character_python_decodes_them_to) {
  // Code points as Python's gb18030 codec decodes the bytes.
  const std::pair<std::vector<unsigned char>, char32_t> cases[] = {
      {{0x90, 0x30, 0x81, 0x30}, 0x10000},  {{0x90, 0x30, 0x81, 0x31}, 0x10001},
      {{0x95, 0x37, 0xFB, 0x33}, 0x21D53},  {{0xA0, 0x30, 0x81, 0x30}, 0x41380},
      {{0xE3, 0x32, 0x9A, 0x35}, 0x10FFFF},
  };
  // The last three bytes count in steps of 10, 126 and 10 from 90 30 81 30, which is U+10000. For
  // 95 37 FB 33 that is ((5 * 10 + 7) * 126 + 122) * 10 + 3 = 73043, or hex 11D53, which added to
  // 10000 gives 21D53.
  for (const auto &[bytes, code_point] : cases)
    EXPECT_EQ(icv::supplementary_code_point(bytes), code_point)
        << std::hex << static_cast<unsigned>(code_point);
  const std::vector<unsigned char> example{0x95, 0x37, 0xFB, 0x33};
  EXPECT_EQ(icv::describe(illegal_kind::supplementary, example),
            "character U+21D53 outside the Basic Multilingual Plane, which this conversion does "
            "not map");
  const std::vector<unsigned char> first{0x90, 0x30, 0x81, 0x30};
  EXPECT_EQ(icv::describe(illegal_kind::supplementary, first),
            "character U+10000 outside the Basic Multilingual Plane, which this conversion does "
            "not map");
}

TEST(icv_gb18030_units, every_kind_has_its_own_description) {
  // The same bytes go to each kind, so a difference in the text comes from the kind alone. They
  // form a code beyond the first plane because the supplementary description works out a code
  // point from them.
  const std::vector<unsigned char> four{0x90, 0x30, 0x81, 0x30};
  const illegal_kind kinds[] = {illegal_kind::bad_lead_byte, illegal_kind::bad_trail_byte,
                                illegal_kind::truncated, illegal_kind::unmapped,
                                illegal_kind::supplementary};
  for (const illegal_kind a : kinds)
    for (const illegal_kind b : kinds)
      if (a != b) {
        EXPECT_NE(icv::describe(a, four), icv::describe(b, four));
      }
}

TEST(icv_gb18030_units, a_cut_is_made_after_a_byte_that_no_character_goes_on_after) {
  // A space can be no later byte of a character, so a cut after it splits nothing, and the lead
  // byte B0 is left for the next piece.
  const std::vector<unsigned char> space_then_lead{'a', ' ', 0xB0};
  // Each of these bytes could be followed by the rest of a character, so there is no certain place
  // to cut and the whole length comes back.
  const std::vector<unsigned char> no_such_byte{0xB0, 0xA1, 0xB0};
  EXPECT_EQ(icv::gb18030_classifier().complete_prefix(space_then_lead), 2U);
  EXPECT_EQ(icv::gb18030_classifier().complete_prefix(no_such_byte), 3U);
}

} // namespace
