// The stop before a character that GB18030 of this edition has no code for (the planes beyond
// the Basic Multilingual Plane), in the specialised instance of UTF-8 to GB18030 with each kernel
// of its table: a plain run ends before the character wherever it falls in a block, and the call
// ends there with EILSEQ, the characters before it written as the generic instance writes them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "encodings/gb18030/gb18030.h"
#include "generic_iconv/generic_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/support/utf8_form.h"
#include "tests/support/utf8_stop_conversion.h"

using namespace fast_path_test;

namespace {

// ASCII, three-byte forms with two- and four-byte codes, a two-byte form.
const std::string background[] = {
    "a", utf8_form(0x4E2D), " ", utf8_form(0xE4C5), utf8_form(0x00B7), utf8_form(0x554A)};

std::string text_of(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += background[i % std::size(background)];
  return s;
}

icv_test::utf8_stop_conversion convert(conversion_fn_t conversion, int flags, bool stop,
                                       const std::string &input) {
  return icv_test::convert_from_utf8(&gb18030_desc, conversion, flags, stop, input);
}

class utf8_gb18030_stop : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override { force_kernel(pairs::utf8_gb18030_kernels, GetParam()); }
  void TearDown() override { pairs::utf8_gb18030_kernels.choose_best(); }
};

TEST_P(utf8_gb18030_stop, stops_before_a_character_beyond_the_plane_at_every_offset) {
  const int flag_sets[] = {0, CONV_DROP_NON_ID, CONV_HEX_NON_ID | CONV_HEX_ILLEGAL,
                           CONV_TRANSLIT_NON_ID | CONV_SUBST_INVALID};
  for (const uint32_t beyond : {0x1F600u, 0x10000u, 0x10FFFFu})
    for (size_t n = 0; n <= 140; ++n)
      for (const int flags : flag_sets) {
        const std::string before = text_of(n);
        const std::string input = before + utf8_form(beyond) + text_of(100);
        const icv_test::utf8_stop_conversion stopped =
            convert(utf8_gb18030_iconv, flags, true, input);
        const icv_test::utf8_stop_conversion expected = convert(nullptr, flags, false, before);
        const std::string where = std::to_string(n) + " characters before U+" +
                                  std::to_string(beyond) + ", flags " + std::to_string(flags);
        ASSERT_EQ(stopped.result, static_cast<size_t>(-1)) << where;
        ASSERT_EQ(stopped.error, EILSEQ) << where;
        ASSERT_EQ(stopped.consumed, before.size()) << where;
        ASSERT_EQ(stopped.out, expected.out) << where;
        ASSERT_EQ(stopped.ended.kind, call_end_kind::no_code) << where;
        ASSERT_EQ(stopped.ended.length, 4u) << where;
        ASSERT_EQ(stopped.counted, 0u) << where;
      }
}

// Without the stop, the character is converted by the policy and counted, and the call ends at
// no unit.
TEST_P(utf8_gb18030_stop, without_the_stop_the_character_is_replaced_and_counted) {
  const std::string input = text_of(70) + utf8_form(0x1F600) + text_of(70);
  const icv_test::utf8_stop_conversion c = convert(utf8_gb18030_iconv, 0, false, input);
  EXPECT_EQ(c.result, 1u);
  EXPECT_EQ(c.consumed, input.size());
  EXPECT_EQ(c.ended.kind, call_end_kind::none);
  EXPECT_EQ(c.out, convert(nullptr, 0, false, input).out);
}

INSTANTIATE_TEST_SUITE_P(fast_path, utf8_gb18030_stop,
                         ::testing::ValuesIn(kernel_names(pairs::utf8_gb18030_kernels)),
                         kernel_test_name);

} // namespace
