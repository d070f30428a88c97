// Characters that GB18030 of this edition has no code for (the planes beyond the Basic
// Multilingual Plane) through the loaded module: each is counted in the call's result, and the
// flags choose what is written for it. Transliteration goes through the stand-in library, with
// copies of the module built to find it (present) or not (absent).
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/reverse/reverse_module.h"

using namespace icv_host;

namespace {

const module &translit_present() {
  static const module m = module::load_file(ICV_TEST_REVERSE_TRANSLIT_PRESENT);
  return m;
}

const module &translit_absent() {
  static const module m = module::load_file(ICV_TEST_REVERSE_TRANSLIT_ABSENT);
  return m;
}

const std::string grinning = utf8(0x1F600);  // the library writes ":-D"
const std::string bold_a = utf8(0x1D400);    // MATHEMATICAL BOLD CAPITAL A: "A"
const std::string thumbs_up = utf8(0x1F44D); // "+1"
const std::string no_approximation = utf8(0x1F9FF);
const std::string zhong = utf8(0x4E2D); // 中, GB18030 D6 D0

struct non_identical_case {
  const char *name;
  std::string input;
  int flags;
  std::string with_library; // what the module writes with the library present
  std::string without_library;
  size_t result;
};

void PrintTo(const non_identical_case &c, std::ostream *os) {
  *os << c.name;
}

const non_identical_case cases[] = {
    {"question_mark_by_default", "A" + grinning + zhong, 0, "A?" + bytes({0xD6, 0xD0}),
     "A?" + bytes({0xD6, 0xD0}), 1},
    {"dropped", "A" + grinning + "B" + utf8(0x10FFFF), CONV_DROP_NON_ID, "AB", "AB", 2},
    {"hex_escapes_of_the_utf8_bytes", "A" + grinning, CONV_HEX_NON_ID, "ANI--F0NI--9FNI--98NI--80",
     "ANI--F0NI--9FNI--98NI--80", 1},
    {"drop_wins_over_hex", grinning, CONV_DROP_NON_ID | CONV_HEX_NON_ID, "", "", 1},
    {"hex_wins_over_transliteration", bold_a, CONV_HEX_NON_ID | CONV_TRANSLIT_NON_ID,
     "NI--F0NI--9DNI--90NI--80", "NI--F0NI--9DNI--90NI--80", 1},
    {"transliterated_to_one_character", "x" + bold_a + "y", CONV_TRANSLIT_NON_ID, "xAy", "x?y", 1},
    // GB18030's ucs4_to_inc takes the first character of what is left of the transliteration,
    // so a transliteration of several characters is written whole.
    {"transliterated_to_several_characters", grinning + thumbs_up, CONV_TRANSLIT_NON_ID, ":-D+1",
     "??", 2},
    {"without_approximation_question_mark", no_approximation, CONV_TRANSLIT_NON_ID, "?", "?", 1},
    {"illegal_flags_leave_non_identical_alone", grinning,
     CONV_DROP_ILLEGAL | CONV_SUBST_INVALID | CONV_HEX_ILLEGAL, "?", "?", 1},
    {"non_identical_flags_leave_illegal_alone", bytes({0xFF}) + grinning,
     CONV_DROP_ILLEGAL | CONV_HEX_NON_ID, "NI--F0NI--9FNI--98NI--80", "NI--F0NI--9FNI--98NI--80",
     1},
};

class non_identical : public ::testing::TestWithParam<non_identical_case> {};

TEST_P(non_identical, written_as_the_flags_say_and_counted_with_the_library_present) {
  const non_identical_case &c = GetParam();
  EXPECT_EQ(convert_whole(translit_present(), c.flags, c.input), c.with_library);
  handle h(translit_present(), c.flags);
  EXPECT_EQ(convert_once(h, c.input, 64).result, c.result);
}

TEST_P(non_identical, written_as_the_flags_say_and_counted_with_the_library_absent) {
  const non_identical_case &c = GetParam();
  EXPECT_EQ(convert_whole(translit_absent(), c.flags, c.input), c.without_library);
  handle h(translit_absent(), c.flags);
  EXPECT_EQ(convert_once(h, c.input, 64).result, c.result);
}

INSTANTIATE_TEST_SUITE_P(utf8_to_gb18030, non_identical, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<non_identical_case> &row) {
                           return std::string(row.param.name);
                         });

TEST(non_identical, replacement_that_does_not_fit_is_left_whole) {
  handle h(utf8_gb18030(), CONV_HEX_NON_ID);
  const call_outcome o = convert_once(h, "A" + grinning, 24);
  EXPECT_EQ(o.output, "A");
  EXPECT_EQ(o.result, failed);
  EXPECT_EQ(o.error, E2BIG);
  EXPECT_EQ(o.in_left, 4u);
}

TEST(non_identical, transliteration_that_does_not_fit_is_left_whole) {
  handle h(translit_present(), CONV_TRANSLIT_NON_ID);
  const call_outcome o = convert_once(h, "A" + grinning, 3);
  EXPECT_EQ(o.output, "A");
  EXPECT_EQ(o.error, E2BIG);
  EXPECT_EQ(o.in_left, 4u);
}

TEST(non_identical, the_count_is_that_of_the_call) {
  handle h(utf8_gb18030());
  EXPECT_EQ(convert_once(h, grinning + grinning, 8).result, 2u);
  EXPECT_EQ(convert_once(h, "A" + grinning, 8).result, 1u);
  EXPECT_EQ(convert_once(h, zhong, 8).result, 0u);
}

TEST(non_identical, transliteration_flag_set_by_control_request_acts_from_the_next_call) {
  handle h(translit_present());
  EXPECT_EQ(convert_once(h, grinning, 8).output, "?");
  int32_t on = 1;
  ASSERT_EQ(h.control(CTL_SET_TRANSLIT, &on), 0);
  EXPECT_EQ(convert_once(h, grinning, 8).output, ":-D");
}

} // namespace
