/*
 * Checks the utf8_desc table that describes UTF-8 to the conversion engine. One test pins each
 * function slot to the exact function or template instance; the others read the prefix and
 * replacement data and call through the slots, so that they test what a user of the table would
 * get.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "encodings/encoding_common.h"
#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// The slots are made of UTF-8's sides (utf8_sides.h), the optional ones null where the sides
// declare them absent.
TEST(utf8_desc, every_slot_holds_the_utf8_operation_or_is_null) {
  using namespace generic_engine;
  EXPECT_EQ(utf8_desc.hex_to_int, &hex_to_int_slot<&utf8_source::hex_to_int>);
  EXPECT_EQ(utf8_desc.init_udata, &init_udata_slot<&utf8_source::init_udata>);
  EXPECT_EQ(utf8_desc.save_udata, nullptr);
  EXPECT_EQ(utf8_desc.restore_udata, nullptr);
  // The byte reader sits behind a checking wrapper, while the wide reader below is stored bare.
  EXPECT_EQ(utf8_desc.read_char, &checked_read_char<&utf8_source::read_char>);
  EXPECT_EQ(utf8_desc.read_wchar, &utf8_source::read_wchar);
  EXPECT_EQ(utf8_desc.output_char, &utf8_target::output_char);
  EXPECT_EQ(utf8_desc.output_wchar, &utf8_target::output_wchar);
  EXPECT_EQ(utf8_desc.output_reset, nullptr);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(utf8_desc.inc_to_ucs4, (&inc_to_ucs4_slot<&utf8_source::inc_to_ucs4, nullptr>));
  EXPECT_EQ(utf8_desc.ucs4_to_inc, &ucs4_to_inc_slot<&utf8_target::ucs4_to_inc>);
}

TEST(utf8_desc, prefixes_are_ni_and_il_dashes_of_sixteen_bytes) {
  const uint32_t ni[4] = {'N', 'I', '-', '-'};
  const uint32_t il[4] = {'I', 'L', '-', '-'};
  // The lengths count bytes, not characters: four 32-bit codes make 16. They are asserted first
  // because the comparisons below read that many bytes.
  ASSERT_EQ(utf8_desc.non_id_prefix_len, 16u);
  ASSERT_EQ(utf8_desc.illegal_prefix_len, 16u);
  EXPECT_EQ(std::memcmp(utf8_desc.non_id_prefix, ni, sizeof ni), 0);
  EXPECT_EQ(std::memcmp(utf8_desc.illegal_prefix, il, sizeof il), 0);
}

// Substitution of illegal input maps the replacement through the descriptor and writes it.
TEST(utf8_desc, replacement_character_is_ufffd_and_writes_ef_bf_bd) {
  ASSERT_EQ(utf8_desc.non_id_chars_len, 4u);
  EXPECT_EQ(utf8_desc.non_id_chars[0], 0xFFFDu);

  uint32_t inc = 0;
  ASSERT_EQ(utf8_desc.ucs4_to_inc(&inc, utf8_desc.non_id_chars, utf8_desc.non_id_chars_len), 4);
  generic_state st{};
  unsigned char out[4] = {0, 0, 0, 0};
  ASSERT_EQ(utf8_desc.output_char(&st, inc, out, sizeof out), 3);
  // The fourth byte was zero before the call and must stay so: only three bytes may be written.
  const unsigned char expected[4] = {0xEF, 0xBF, 0xBD, 0x00};
  EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

TEST(utf8_desc, hex_digits_are_ascii_only) {
  struct {
    uint32_t inc;
    int value;
  } const cases[] = {
      {'0', 0},  {'7', 7},     {'9', 9},     {'A', 10},         {'a', 10},        {'c', 12},
      {'C', 12}, {'F', 15},    {'f', 15},    {'G', -1},         {'g', -1},        {'/', -1},
      {':', -1}, {0xFF10, -1}, {0xFF21, -1}, {0x100 + '7', -1}, {0xFFFFFFFF, -1},
  };
  // The refused codes include the neighbours of the accepted ranges, the fullwidth forms FF10 and
  // FF21, and 0x137, which would pass as '7' if the code were cut to its low byte.
  for (const auto &c : cases)
    EXPECT_EQ(utf8_desc.hex_to_int(c.inc), c.value) << "code 0x" << std::hex << c.inc;
}
