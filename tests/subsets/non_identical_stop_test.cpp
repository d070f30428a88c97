// The engine's stop before a character that the target has no code for, which a host built with
// the engine asks for (the gconv step sets stop_at_non_identical): in the specialised instances
// of UTF-8 to GBK and to GB2312, a plain run ends before the character wherever it falls, and the
// call ends there with EILSEQ, the characters before it written as the generic instance writes
// them and nothing of it consumed or counted.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "encodings/gb2312/gb2312.h"
#include "encodings/gbk/gbk.h"
#include "generic_iconv/generic_iconv.h"
#include "module/utf8_gb2312/utf8_gb2312_iconv.h"
#include "module/utf8_gbk/utf8_gbk_iconv.h"
#include "tests/support/utf8_form.h"
#include "tests/support/utf8_stop_conversion.h"

namespace {

// ASCII, characters of GB2312 (so of GBK) of three and two bytes of UTF-8.
const std::string background[] = {"a", utf8_form(0x4E2D), " ", utf8_form(0x00A4),
                                  utf8_form(0x554A)};

std::string text_of(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += background[i % std::size(background)];
  return s;
}

TEST(subset_targets, stop_before_a_character_without_a_code_at_every_offset) {
  struct target {
    const encoding_desc *desc;
    conversion_fn_t conversion;
    uint32_t lacked[3];
  };
  // GBK lacks what GB18030 writes in four bytes; GB2312 lacks GBK's characters too.
  const target targets[] = {{&gbk_desc, utf8_gbk_iconv, {0xDF, 0x1F600, 0xFFFF}},
                            {&gb2312_desc, utf8_gb2312_iconv, {0x9AD4, 0xB7, 0x1F600}}};
  const int flag_sets[] = {0, CONV_DROP_NON_ID, CONV_HEX_NON_ID | CONV_HEX_ILLEGAL,
                           CONV_TRANSLIT_NON_ID | CONV_SUBST_INVALID};
  for (const target &t : targets)
    for (const uint32_t lacked : t.lacked)
      for (size_t n = 0; n <= 40; ++n)
        for (const int flags : flag_sets) {
          const std::string before = text_of(n);
          const std::string input = before + utf8_form(lacked) + text_of(20);
          const icv_test::utf8_stop_conversion stopped =
              icv_test::convert_from_utf8(t.desc, t.conversion, flags, true, input);
          const icv_test::utf8_stop_conversion expected =
              icv_test::convert_from_utf8(t.desc, nullptr, flags, false, before);
          const std::string where = std::to_string(n) + " characters before U+" +
                                    std::to_string(lacked) + ", flags " + std::to_string(flags);
          ASSERT_EQ(stopped.result, static_cast<size_t>(-1)) << where;
          ASSERT_EQ(stopped.error, EILSEQ) << where;
          ASSERT_EQ(stopped.consumed, before.size()) << where;
          ASSERT_EQ(stopped.out, expected.out) << where;
          ASSERT_EQ(stopped.ended.kind, call_end_kind::no_code) << where;
          ASSERT_EQ(stopped.ended.length, utf8_form(lacked).size()) << where;
          ASSERT_EQ(stopped.counted, 0u) << where;
        }
}

} // namespace
