// The module's Ops against the descriptors it stands for: each slot it declares absent is null in
// the descriptor and each one it has is filled, its data slots are the descriptors' own, and the
// promise behind its bulk ASCII copy holds for every byte 0x00-0x7F.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "module/gb18030_utf8_ops.h"

using ops = gb18030_utf8_ops;

TEST(gb18030_utf8_ops, absent_slots_are_the_null_slots_of_the_descriptors) {
  EXPECT_EQ(ops::from_has_init_udata(nullptr), gb18030_desc.init_udata != nullptr);
  EXPECT_EQ(ops::from_has_save_udata(nullptr), gb18030_desc.save_udata != nullptr);
  EXPECT_EQ(ops::from_has_restore_udata(nullptr), gb18030_desc.restore_udata != nullptr);
  EXPECT_EQ(ops::to_has_init_udata(nullptr), utf8_desc.init_udata != nullptr);
  EXPECT_EQ(ops::to_has_save_udata(nullptr), utf8_desc.save_udata != nullptr);
  EXPECT_EQ(ops::to_has_restore_udata(nullptr), utf8_desc.restore_udata != nullptr);
  EXPECT_EQ(ops::to_has_output_reset(nullptr), utf8_desc.output_reset != nullptr);
  EXPECT_FALSE(ops::same_desc(nullptr));
}

TEST(gb18030_utf8_ops, data_slots_are_the_descriptors_own) {
  EXPECT_EQ(ops::from_illegal_prefix(nullptr), gb18030_desc.illegal_prefix);
  EXPECT_EQ(ops::from_non_id_prefix(nullptr), gb18030_desc.non_id_prefix);
  EXPECT_EQ(ops::to_non_id_chars(nullptr), utf8_desc.non_id_chars);
  EXPECT_EQ(ops::to_non_id_chars_len(nullptr), utf8_desc.non_id_chars_len);
}

TEST(gb18030_utf8_ops, every_ascii_byte_converts_to_itself_through_the_descriptors) {
  static_assert(ops::ascii_runs);
  for (unsigned b = 0; b < 0x80; ++b) {
    generic_state st{};
    const unsigned char byte = static_cast<unsigned char>(b);
    uint32_t inc = INC_NONE;
    ASSERT_EQ(gb18030_desc.read_char(&st, &byte, 1, &inc), 1) << b;
    ASSERT_EQ(inc, b);
    uint32_t ucs4[8] = {};
    size_t ucs4_len = 0;
    ASSERT_GT(gb18030_desc.inc_to_ucs4(ucs4, &ucs4_len, inc), 0);
    ASSERT_EQ(ucs4_len, 4u);
    ASSERT_EQ(ucs4[0], b);
    uint32_t target = INC_NONE;
    ASSERT_EQ(utf8_desc.ucs4_to_inc(&target, ucs4, ucs4_len), 4);
    ASSERT_EQ(target, b);
    unsigned char out[2] = {0xAA, 0xAA};
    ASSERT_EQ(utf8_desc.output_char(&st, target, out, 1), 1);
    ASSERT_EQ(out[0], byte);
    ASSERT_EQ(st._errno, 0);
  }
}

TEST(gb18030_utf8_ops, inline_operations_agree_with_the_slots_on_every_two_byte_pair) {
  for (unsigned b1 = 0x80; b1 <= 0xFF; ++b1)
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2) {
      const unsigned char in[2] = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2)};
      generic_state a{};
      generic_state b{};
      uint32_t inc_a = INC_NONE;
      uint32_t inc_b = INC_NONE;
      ASSERT_EQ(ops::from_read_char(&a, in, 2, &inc_a), gb18030_desc.read_char(&b, in, 2, &inc_b));
      ASSERT_EQ(a._errno, b._errno);
      ASSERT_EQ(inc_a, inc_b);
      if (a._errno != 0)
        continue;
      uint32_t u_a[8] = {};
      uint32_t u_b[8] = {};
      size_t len_a = 0;
      size_t len_b = 0;
      ASSERT_EQ(ops::from_inc_to_ucs4(&a, u_a, &len_a, inc_a),
                gb18030_desc.inc_to_ucs4(u_b, &len_b, inc_b));
      ASSERT_EQ(u_a[0], u_b[0]);
      ASSERT_EQ(len_a, len_b);
      unsigned char out_a[8] = {};
      unsigned char out_b[8] = {};
      for (size_t room = 0; room <= 3; ++room) {
        ASSERT_EQ(ops::to_output_char(&a, u_a[0], out_a, room),
                  utf8_desc.output_char(&b, u_b[0], out_b, room));
        ASSERT_EQ(a._errno, b._errno);
        a._errno = b._errno = 0;
      }
      ASSERT_EQ(std::string(reinterpret_cast<char *>(out_a), 8),
                std::string(reinterpret_cast<char *>(out_b), 8));
    }
}
