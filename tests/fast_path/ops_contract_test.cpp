// The module's Ops, composed of the GB18030 source side and the UTF-8 target side, against the
// descriptors it stands for: the plain run takes exactly the characters that the slots read, map
// and write without a state code.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"

using ops = gb18030_utf8_ops;

TEST(gb18030_utf8_ops, every_ascii_byte_converts_to_itself_through_the_descriptors) {
  static_assert(ops::plain_runs);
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

namespace {

// The plain run on one character against the slots: taken whole with the slots' bytes when the
// slots read, map and write it without a state code in 8 bytes of room, else left alone. Then
// the same with one byte of room less than its form, which it must leave too.
void expect_run_agrees_with_slots(const unsigned char *in, size_t len) {
  generic_state st{};
  uint32_t inc = INC_NONE;
  const int read = gb18030_desc.read_char(&st, in, len, &inc);
  uint32_t ucs4[8] = {};
  size_t ucs4_len = 0;
  unsigned char expected[8] = {};
  int written = 0;
  if (st._errno == 0 && read == static_cast<int>(len) &&
      gb18030_desc.inc_to_ucs4(ucs4, &ucs4_len, inc) > 0) {
    uint32_t target = INC_NONE;
    ASSERT_EQ(utf8_desc.ucs4_to_inc(&target, ucs4, ucs4_len), 4);
    written = utf8_desc.output_char(&st, target, expected, sizeof expected);
  }
  const generic_engine::ascii_stops no_stops;
  unsigned char out[8] = {};
  const generic_engine::plain_run_taken taken = ops::plain_run(in, len, out, sizeof out, no_stops);
  if (written <= 0 || st._errno != 0) {
    ASSERT_EQ(taken.consumed, 0u);
    ASSERT_EQ(taken.written, 0u);
    return;
  }
  ASSERT_EQ(taken.consumed, len);
  ASSERT_EQ(taken.written, static_cast<size_t>(written));
  ASSERT_EQ(taken.last, 0u);
  ASSERT_EQ(std::string(reinterpret_cast<char *>(out), 8),
            std::string(reinterpret_cast<char *>(expected), 8));
  const generic_engine::plain_run_taken short_room =
      ops::plain_run(in, len, out, static_cast<size_t>(written) - 1, no_stops);
  ASSERT_EQ(short_room.consumed, 0u);
}

} // namespace

TEST(gb18030_utf8_ops, plain_run_takes_what_the_slots_convert_on_every_one_and_two_byte_input) {
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1)
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2) {
      const unsigned char in[2] = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2)};
      expect_run_agrees_with_slots(in, b1 < 0x80 ? 1 : 2);
      if (HasFatalFailure())
        return;
    }
}

TEST(gb18030_utf8_ops, plain_run_takes_what_the_slots_convert_on_four_byte_inputs) {
  // Every well-formed code from 0x81 to 0x85 and 0xFE as the first byte: the mapped range, the
  // codes after it and the last ones; then bytes that cannot continue a four-byte character.
  const unsigned firsts[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0xFE};
  for (const unsigned b1 : firsts)
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
      for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          const unsigned char in[4] = {
              static_cast<unsigned char>(b1), static_cast<unsigned char>(b2),
              static_cast<unsigned char>(b3), static_cast<unsigned char>(b4)};
          expect_run_agrees_with_slots(in, 4);
          if (HasFatalFailure())
            return;
        }
  for (unsigned bad = 0; bad <= 0xFF; ++bad) {
    const unsigned char third[4] = {0x81, 0x30, static_cast<unsigned char>(bad), 0x30};
    expect_run_agrees_with_slots(third, 4);
    const unsigned char fourth[4] = {0x81, 0x30, 0x81, static_cast<unsigned char>(bad)};
    expect_run_agrees_with_slots(fourth, 4);
    if (HasFatalFailure())
      return;
  }
}
