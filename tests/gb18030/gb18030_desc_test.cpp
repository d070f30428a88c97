#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"

TEST(gb18030_desc, data_slots_hold_question_mark_and_both_prefixes) {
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

TEST(gb18030_desc, operation_slots_are_the_gb18030_operations_and_the_rest_null) {
  EXPECT_EQ(gb18030_desc.hex_to_int, &ascii_hex_to_int);
  EXPECT_EQ(gb18030_desc.init_udata, nullptr);
  EXPECT_EQ(gb18030_desc.save_udata, nullptr);
  EXPECT_EQ(gb18030_desc.restore_udata, nullptr);
  EXPECT_EQ(gb18030_desc.read_char, &detail::read_gb18030_char);
  EXPECT_EQ(gb18030_desc.read_wchar, &detail::read_gb18030_wchar);
  EXPECT_EQ(gb18030_desc.output_char, &detail::output_gb18030_char);
  EXPECT_EQ(gb18030_desc.output_wchar, &detail::output_gb18030_wchar);
  EXPECT_EQ(gb18030_desc.output_reset, nullptr);
  EXPECT_EQ(gb18030_desc.inc_to_ucs4, &detail::gb18030_inc_to_ucs4);
  EXPECT_EQ(gb18030_desc.ucs4_to_inc, &detail::ucs4_to_gb18030_inc);
}

TEST(gb18030_desc, hex_to_int_accepts_only_ascii_digit_codes) {
  const struct {
    uint32_t inc;
    int value;
  } cases[] = {{'7', 7},  {'c', 12},    {'C', 12},    {'A', 10},       {'a', 10},
               {'G', -1}, {0x8140, -1}, {0x8137, -1}, {0xFFFFFFFF, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(gb18030_desc.hex_to_int(c.inc), c.value) << std::hex << c.inc;
}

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
