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
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "module/utf8_gb2312/utf8_gb2312_iconv.h"
#include "module/utf8_gbk/utf8_gbk_iconv.h"
#include "tests/support/utf8_form.h"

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

struct converted {
  size_t result;
  int error;
  size_t consumed;
  std::string out;
  call_end ended;
  size_t counted;
};

converted convert(const encoding_desc *to, conversion_fn_t conversion, int flags, bool stop,
                  const std::string &input) {
  generic_state st{};
  st.from_enc = &utf8_strict_desc;
  st.to_enc = to;
  st.conversion = conversion;
  generic_iconv_open_with_translit(&st, nullptr);
  st.flags = flags;
  st.stop_at_non_identical = stop ? 1 : 0;
  std::string area(input.size() * 2 + 64, '\0');
  const char *in = input.data();
  size_t in_left = input.size();
  char *out = area.data();
  size_t room = area.size();
  errno = 0;
  const size_t result = _generic_iconv(&st, &in, &in_left, &out, &room);
  converted c{result,
              errno,
              input.size() - in_left,
              area.substr(0, area.size() - room),
              st.ended_at,
              st.num_non_identical};
  _generic_iconv_close(&st);
  return c;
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
          const converted stopped = convert(t.desc, t.conversion, flags, true, input);
          const converted expected = convert(t.desc, nullptr, flags, false, before);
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
