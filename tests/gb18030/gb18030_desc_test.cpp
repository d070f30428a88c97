/*
 * Checks the GB18030 descriptor as the conversion engine sees it: first its constant data and
 * function slots by comparison, then two of its operations by calling them. Characters inside the
 * engine are packed codes, with 0xB0A1 standing for the bytes B0 A1.
 */
#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

TEST(gb18030_desc, data_slots_hold_question_mark_and_both_prefixes) {
  // The lengths count bytes, not characters: 4 is one uint32_t and 16 is four. They are asserted
  // first because the elements are read afterwards.
  ASSERT_EQ(gb18030_desc.non_id_chars_len, 4u);
  EXPECT_EQ(gb18030_desc.non_id_chars[0], uint32_t{'?'});
  ASSERT_EQ(gb18030_desc.non_id_prefix_len, 16u);
  ASSERT_EQ(gb18030_desc.illegal_prefix_len, 16u);
  const uint32_t ni[4] = {'N', 'I', '-', '-'};
  const uint32_t il[4] = {'I', 'L', '-', '-'};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gb18030_desc.non_id_prefix[i], ni[i]);
    EXPECT_EQ(gb18030_desc.illegal_prefix[i], il[i]);
  }
}

// The slots are made of the GB18030 sides (gb18030_sides.h), the optional ones null where the
// sides declare them absent.
TEST(gb18030_desc, operation_slots_are_the_gb18030_operations_and_the_rest_null) {
  using namespace generic_engine;
  EXPECT_EQ(gb18030_desc.hex_to_int, &hex_to_int_slot<&gb18030_source::hex_to_int>);
  EXPECT_EQ(gb18030_desc.init_udata, nullptr);
  EXPECT_EQ(gb18030_desc.save_udata, nullptr);
  EXPECT_EQ(gb18030_desc.restore_udata, nullptr);
  EXPECT_EQ(gb18030_desc.read_char, &checked_read_char<&gb18030_source::read_char>);
  EXPECT_EQ(gb18030_desc.read_wchar, &gb18030_source::read_wchar);
  EXPECT_EQ(gb18030_desc.output_char, &gb18030_target::output_char);
  EXPECT_EQ(gb18030_desc.output_wchar, &gb18030_target::output_wchar);
  EXPECT_EQ(gb18030_desc.output_reset, nullptr);
  // The outer parentheses keep the macro from splitting its argument at the comma between the
  // template arguments.
  EXPECT_EQ(gb18030_desc.inc_to_ucs4,
            (&inc_to_ucs4_slot<&gb18030_source::inc_to_ucs4, &gb18030_source::check_inc_to_ucs4>));
  EXPECT_EQ(gb18030_desc.ucs4_to_inc, &ucs4_to_inc_slot<&gb18030_target::ucs4_to_inc>);
}

// The whole code decides, not its low byte: 0x8137 ends in the byte of '7' but is no digit, so it
// gives -1.
TEST(gb18030_desc, hex_to_int_accepts_only_ascii_digit_codes) {
  const struct {
    uint32_t inc;
    int value;
  } cases[] = {{'7', 7},  {'c', 12},    {'C', 12},    {'A', 10},       {'a', 10},
               {'G', -1}, {0x8140, -1}, {0x8137, -1}, {0xFFFFFFFF, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(gb18030_desc.hex_to_int(c.inc), c.value) << std::hex << c.inc;
}

// The length reported by the first call, 4 bytes for one character, is the input length of the
// second.
TEST(gb18030_desc, a_character_passes_through_ucs4_and_back) {
  uint32_t ucs4[2] = {};
  size_t ucs4_len = 0;
  ASSERT_EQ(gb18030_desc.inc_to_ucs4(ucs4, &ucs4_len, 0xB0A1), 4);
  EXPECT_EQ(ucs4[0], 0x554Au);
  EXPECT_EQ(ucs4_len, 4u);
  uint32_t inc = 0;
  ASSERT_EQ(gb18030_desc.ucs4_to_inc(&inc, ucs4, ucs4_len), 4);
  EXPECT_EQ(inc, 0xB0A1u);
}
