// The units of the sources whose illegal units never take an ASCII byte along, as --report and
// --check name them and as the converter cuts its input.
#include "ascii_sparing_units.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "piece_cuts.h"

namespace {

using icv::illegal_kind;

struct unit_case {
  std::vector<unsigned char> bytes;
  std::size_t length;
  illegal_kind kind;
  std::string description;
};

void expect_units(const icv::source_classifier &units, const std::vector<unit_case> &cases) {
  for (const unit_case &c : cases) {
    const icv::illegal_unit unit = units.classify_illegal(c.bytes);
    std::string hex;
    for (const unsigned char b : c.bytes)
      hex += std::to_string(b) + " ";
    EXPECT_EQ(unit.length, c.length) << hex;
    EXPECT_EQ(unit.kind, c.kind) << hex;
    EXPECT_EQ(units.describe(unit.kind, std::span(c.bytes).first(unit.length)), c.description)
        << hex;
  }
}

const std::string begins_nothing = "byte that begins no character";
const std::string bad_trail = "bad byte inside a character";
const std::string lone_lead = "lead byte that the next byte cannot follow";
const std::string outside = "well-formed four-byte sequence outside the mapped range";

TEST(icv_ascii_sparing_units, an_edition_leaves_the_bytes_after_a_lone_lead_to_be_read_again) {
  expect_units(icv::gb18030_edition_classifier(),
               {
                   {{0x80}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   {{0xFF, 0x41}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   // The quote, the space and the newline are characters of their own.
                   {{0x81, 0x22, 0x61}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x0A}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x7F}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   // A four-byte form that fails at its third or fourth byte: the lead alone.
                   {{0x81, 0x30, 0x20}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x30, 0x81, 0x20}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x30, 0xFF, 0x30}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   // A second byte of 0x80 and above that cannot follow: both bytes.
                   {{0x81, 0xFF}, 2, illegal_kind::bad_trail_byte, bad_trail},
                   // Well formed, but no character in either edition.
                   {{0x84, 0x31, 0xA5, 0x30}, 4, illegal_kind::unmapped, outside},
                   {{0x8F, 0x39, 0xFE, 0x39}, 4, illegal_kind::unmapped, outside},
                   {{0xE3, 0x32, 0x9A, 0x36}, 4, illegal_kind::unmapped, outside},
                   {{0xFE, 0x39, 0xFE, 0x39}, 4, illegal_kind::unmapped, outside},
               });
}

TEST(icv_ascii_sparing_units, gbk_has_no_four_byte_codes_and_a_lead_alone_before_ascii) {
  expect_units(icv::gbk_classifier(),
               {
                   {{0x80}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   {{0xFF, 0x81}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   // A GB18030 four-byte code: a lead byte alone, then a digit, twice.
                   {{0x81, 0x30, 0x81, 0x30}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x0A}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0xFE, 0x3F}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0x7F}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0x81, 0xFF}, 2, illegal_kind::bad_trail_byte, bad_trail},
               });
}

TEST(icv_ascii_sparing_units, gb2312_names_a_code_without_a_character) {
  const std::string empty_cell = "well-formed two-byte code without a character in GB2312";
  expect_units(icv::gb2312_classifier(),
               {
                   // GBK's lead bytes below 0xA1 begin nothing here.
                   {{0x81, 0x40}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   {{0xA0, 0xA1}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   {{0xFF}, 1, illegal_kind::bad_lead_byte, begins_nothing},
                   // 體 in GBK, F377: its trail byte is ASCII here.
                   {{0xF3, 0x77}, 1, illegal_kind::lone_lead_byte, lone_lead},
                   {{0xB0, 0x80}, 2, illegal_kind::bad_trail_byte, bad_trail},
                   {{0xB0, 0xFF}, 2, illegal_kind::bad_trail_byte, bad_trail},
                   // An empty cell of row 8, and a code of row 10, which GB 2312 leaves empty.
                   {{0xA8, 0xBC}, 2, illegal_kind::unmapped, empty_cell},
                   {{0xAA, 0xA1}, 2, illegal_kind::unmapped, empty_cell},
               });
}

TEST(icv_ascii_sparing_units, bytes_the_module_never_refuses_are_a_logic_error) {
  const std::vector<unsigned char> cases[] = {
      {}, {0x41}, {0xB0}, // nothing, a one-byte character, a lead byte cut off by the end
  };
  for (const icv::source_classifier *units :
       {&icv::gb18030_edition_classifier(), &icv::gbk_classifier(), &icv::gb2312_classifier()})
    for (const auto &bytes : cases)
      EXPECT_THROW(units->classify_illegal(bytes), std::logic_error) << bytes.size() << " bytes";
}

TEST(icv_ascii_sparing_units, characters_have_the_length_of_their_grammar) {
  const icv::source_classifier &edition = icv::gb18030_edition_classifier();
  const std::vector<unsigned char> one{0x41, 0x81, 0x30};
  const std::vector<unsigned char> two{0xB0, 0xA1, 0x30};
  const std::vector<unsigned char> four{0x95, 0x37, 0xFB, 0x33};
  EXPECT_EQ(edition.character_length(one), 1U);
  EXPECT_EQ(edition.character_length(two), 2U);
  EXPECT_EQ(edition.character_length(four), 4U);
  const std::vector<unsigned char> lone{0x81, 0x22};
  EXPECT_THROW(edition.character_length(lone), std::logic_error);
}

TEST(icv_ascii_sparing_units, each_source_is_cut_after_a_byte_that_no_longer_unit_holds) {
  struct cut_case {
    const icv::source_classifier *units;
    std::string text;
    std::size_t cut;
  };
  const cut_case cases[] = {
      {&icv::gb18030_edition_classifier(), "\x81 \xB0", 2}, // the lead alone, then the space
      {&icv::gb18030_edition_classifier(),
       "\x95\x37\xFB\x33"
       "0",
       0}, // a code of another plane, then a digit
      {&icv::gb18030_edition_classifier(), "\x95\x37\xFB\x33\n", 5},
      // GBK: a byte from 0x40 up may be a trail byte; '?' is 0x3F.
      {&icv::gbk_classifier(), "a\x81\x40\x81@", 0}, // 'a' too may be a trail byte
      {&icv::gbk_classifier(), " \x81\x40\x81@", 1},
      {&icv::gbk_classifier(), "\x81\x40?\x81", 3},
      // GB2312: every ASCII byte is a character of its own.
      {&icv::gb2312_classifier(), "\xB0\xA1@\xB0", 3},
      {&icv::gb2312_classifier(), "\xB0\xA1\xB0\xA1", 0},
  };
  for (const cut_case &c : cases) {
    EXPECT_TRUE(icv::has_cut_rule(*c.units));
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.text.data());
    EXPECT_EQ(icv::last_cut(std::span(bytes, c.text.size()), 1, *c.units, false), c.cut) << c.text;
  }
  const std::string tail = "\xB0\xA1 \xB0";
  EXPECT_EQ(icv::gb18030_edition_classifier().complete_prefix(
                std::span(reinterpret_cast<const unsigned char *>(tail.data()), tail.size())),
            3U);
}

} // namespace
