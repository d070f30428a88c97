// The modules of GBK and GB2312 with UTF-8, through their files and entry points as a host loads
// them: the units of each source, which never take an ASCII byte along, the codes that tell each
// set's mapping, and each target's policies for a character that it has no code for.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "icv/conv_flags.h"
#include "tests/module/loaded_module.h"
#include "tests/support/utf8_form.h"

using namespace icv_host;

namespace {

const module &loaded(const char *from, const char *to) {
  static std::map<std::string, module> modules;
  const std::string name = std::string(from) + "%" + to;
  auto it = modules.find(name);
  if (it == modules.end())
    it = modules.emplace(name, module::load(ICV_TEST_MODULE_DIR, from, to)).first;
  return it->second;
}

const std::string replacement = utf8_form(0xFFFD);

// GBK%UTF-8: a stray lead byte is an illegal unit alone before a byte below 0x80 (a quote, a
// newline, a digit that began a GB18030 four-byte code), and the byte is read again; before 0xFF
// it takes 0xFF along.
const call_case gbk_utf8_cases[] = {
    {"quote_after_a_stray_lead_byte_is_kept", bytes({0x81, 0x22, 0x61}), CONV_SUBST_INVALID, 64,
     replacement + "\"a", 0, 0, 0},
    {"quote_kept_when_dropped", bytes({0x81, 0x22, 0x61}), CONV_DROP_ILLEGAL, 64, "\"a", 0, 0, 0},
    {"newline_kept_when_dropped", bytes({0x81, 0x0A}), CONV_DROP_ILLEGAL, 64, "\n", 0, 0, 0},
    {"digit_after_a_lead_byte_is_read_again", bytes({0x81, 0x30, 0x20}), CONV_SUBST_INVALID, 64,
     replacement + "0 ", 0, 0, 0},
    {"four_byte_code_is_two_illegal_units_and_two_digits", bytes({0x81, 0x30, 0x81, 0x20}),
     CONV_SUBST_INVALID, 64, replacement + "0" + replacement + " ", 0, 0, 0},
    {"lead_byte_takes_0xff_along", bytes({0x81, 0xFF, 0x41}), CONV_HEX_ILLEGAL, 64, "IL--81IL--FFA",
     0, 0, 0},
    {"lead_byte_before_a_quote_escaped_alone", bytes({0x81, 0x22}), CONV_HEX_ILLEGAL, 64,
     "IL--81\"", 0, 0, 0},
    {"byte_0x80_is_illegal", bytes({0x41, 0x80, 0x42}), 0, 64, "A", failed, EILSEQ, 2},
    {"lead_byte_alone_stops_before_the_quote", bytes({0x41, 0x81, 0x22}), 0, 64, "A", failed,
     EILSEQ, 2},
    {"lead_byte_cut_off_at_the_end", bytes({0x41, 0x81}), 0, 64, "A", failed, EINVAL, 1},
    {"middle_dot_and_em_dash_as_gb18030", bytes({0xA1, 0xA4, 0xA1, 0xAA}), 0, 64,
     utf8_form(0xB7) + utf8_form(0x2014), 0, 0, 0},
    {"euro_sign_at_a2e3", bytes({0xA2, 0xE3}), 0, 64, utf8_form(0x20AC), 0, 0, 0},
    {"private_use_codes", bytes({0xAA, 0xA1, 0xFE, 0xFE, 0xA1, 0x40}), 0, 64,
     utf8_form(0xE000) + utf8_form(0xE4C5) + utf8_form(0xE4C6), 0, 0, 0},
};

// GB2312%UTF-8: its own mapping of A1A4 and A1AA; a code of the grid outside the set is one
// illegal unit; GBK's lead bytes begin nothing.
const call_case gb2312_utf8_cases[] = {
    {"quote_after_a_stray_lead_byte_is_kept", bytes({0xB0, 0x22, 0x61}), CONV_SUBST_INVALID, 64,
     replacement + "\"a", 0, 0, 0},
    {"newline_kept_when_dropped", bytes({0xB0, 0x0A}), CONV_DROP_ILLEGAL, 64, "\n", 0, 0, 0},
    {"gbk_code_is_a_stray_byte_then_ascii", bytes({0x81, 0x40}), CONV_SUBST_INVALID, 64,
     replacement + "@", 0, 0, 0},
    {"lead_byte_takes_a_byte_that_is_no_trail_along", bytes({0xB0, 0x80, 0x41}), CONV_HEX_ILLEGAL,
     64, "IL--B0IL--80A", 0, 0, 0},
    {"code_outside_the_set_is_one_unit", bytes({0xAA, 0xA1, 0x41}), CONV_HEX_ILLEGAL, 64,
     "IL--AAIL--A1A", 0, 0, 0},
    {"code_outside_the_set_stops_before_it", bytes({0x41, 0xA2, 0xA1}), 0, 64, "A", failed, EILSEQ,
     2},
    {"middle_dot_and_horizontal_bar_of_gb2312", bytes({0xA1, 0xA4, 0xA1, 0xAA}), 0, 64,
     utf8_form(0x30FB) + utf8_form(0x2015), 0, 0, 0},
    {"first_and_last_codes", bytes({0xA1, 0xA1, 0xF7, 0xFE}), 0, 64,
     utf8_form(0x3000) + utf8_form(0x9F44), 0, 0, 0},
    {"lead_byte_cut_off_at_the_end", bytes({0x41, 0xF7}), 0, 64, "A", failed, EINVAL, 1},
};

// The targets: a character without a code is non-identical: "?" and counted by default, dropped,
// escaped or transliterated by the flags; illegal UTF-8 stays illegal input.
const call_case utf8_gbk_cases[] = {
    {"character_without_a_code_is_a_question_mark", "a" + utf8_form(0xDF) + "b", 0, 64, "a?b", 1, 0,
     0},
    {"character_without_a_code_dropped", "a" + utf8_form(0xDF) + "b", CONV_DROP_NON_ID, 64, "ab", 1,
     0, 0},
    {"character_without_a_code_escaped", utf8_form(0xDF), CONV_HEX_NON_ID, 64, "NI--C3NI--9F", 1, 0,
     0},
    {"character_beyond_the_plane_has_no_code", utf8_form(0x1F600), 0, 64, "?", 1, 0, 0},
    {"euro_sign_as_gb18030_writes_it", utf8_form(0x20AC), 0, 64, bytes({0xA2, 0xE3}), 0, 0, 0},
    {"middle_dot_and_em_dash", utf8_form(0xB7) + utf8_form(0x2014), 0, 64,
     bytes({0xA1, 0xA4, 0xA1, 0xAA}), 0, 0, 0},
    {"private_use_character", utf8_form(0xE4C5), 0, 64, bytes({0xFE, 0xFE}), 0, 0, 0},
    {"surrogate_is_illegal", bytes({0x41, 0xED, 0xA0, 0x80}), 0, 64, "A", failed, EILSEQ, 3},
};

const call_case utf8_gb2312_cases[] = {
    {"traditional_character_is_a_question_mark", utf8_form(0x7E41) + utf8_form(0x9AD4), 0, 64,
     bytes({0xB7, 0xB1}) + "?", 1, 0, 0},
    {"gbk_character_escaped", utf8_form(0x9AD4), CONV_HEX_NON_ID, 64, "NI--E9NI--ABNI--94", 1, 0,
     0},
    {"gbk_character_dropped", "a" + utf8_form(0x9AD4) + "b", CONV_DROP_NON_ID, 64, "ab", 1, 0, 0},
    {"middle_dot_of_gbk_has_no_code", utf8_form(0xB7) + utf8_form(0x30FB), 0, 64,
     bytes({'?', 0xA1, 0xA4}), 1, 0, 0},
    {"horizontal_bar_and_em_dash", utf8_form(0x2015) + utf8_form(0x2014), 0, 64,
     bytes({0xA1, 0xAA, '?'}), 1, 0, 0},
    {"euro_sign_has_no_code", utf8_form(0x20AC), 0, 64, "?", 1, 0, 0},
};

// A row of one of the tables above, with the module it runs on.
struct module_row {
  const char *pair; // for the test's name
  const char *from;
  const char *to;
  call_case row;
};

std::vector<module_row> every_row() {
  std::vector<module_row> rows;
  const auto add = [&rows](const char *pair, const char *from, const char *to, const auto &cases) {
    for (const call_case &c : cases)
      rows.push_back({pair, from, to, c});
  };
  add("gbk_utf8", "GBK", "UTF-8", gbk_utf8_cases);
  add("gb2312_utf8", "GB2312", "UTF-8", gb2312_utf8_cases);
  add("utf8_gbk", "UTF-8", "GBK", utf8_gbk_cases);
  add("utf8_gb2312", "UTF-8", "GB2312", utf8_gb2312_cases);
  return rows;
}

[[maybe_unused]] void PrintTo(const module_row &r, std::ostream *os) {
  *os << r.pair << " " << r.row.name;
}

std::string module_row_name(const ::testing::TestParamInfo<module_row> &info) {
  return std::string(info.param.pair) + "_" + info.param.row.name;
}

class subset_module_rows : public ::testing::TestWithParam<module_row> {};

TEST_P(subset_module_rows, one_call) {
  expect_call_case(loaded(GetParam().from, GetParam().to), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(subsets, subset_module_rows, ::testing::ValuesIn(every_row()),
                         module_row_name);

// 繁體字 as GBK writes it: GB2312 has 繁 and 字 but not 體 (F3 77), whose lead byte is none of
// GB2312's and whose second byte is ASCII. The module stops in front of it, at position 2, with
// 繁 written; where illegal input is dropped, the w of its second byte comes through.
TEST(gb2312_utf8, refuses_traditional_text_at_the_position_of_its_first_gbk_character) {
  const std::string text = bytes({0xB7, 0xB1, 0xF3, 0x77, 0xD7, 0xD6});
  handle h(loaded("GB2312", "UTF-8"));
  const call_outcome o = convert_once(h, text, 64);
  EXPECT_EQ(o.result, failed);
  EXPECT_EQ(o.error, EILSEQ);
  EXPECT_EQ(text.size() - o.in_left, 2u);
  EXPECT_EQ(o.output, utf8_form(0x7E41));

  handle dropping(loaded("GB2312", "UTF-8"), CONV_DROP_ILLEGAL);
  EXPECT_EQ(convert_once(dropping, text, 64).output, utf8_form(0x7E41) + "w" + utf8_form(0x5B57));
  // The same text is GBK text.
  handle gbk(loaded("GBK", "UTF-8"));
  EXPECT_EQ(convert_once(gbk, text, 64).output,
            utf8_form(0x7E41) + utf8_form(0x9AD4) + utf8_form(0x5B57));
}

// Through the transliteration stand-in, a character that the target has no code for becomes the
// stand-in's approximation (MATHEMATICAL BOLD CAPITAL A as A).
TEST(subset_targets, transliterate_what_the_set_lacks) {
  const std::string bold_a = utf8_form(0x1D400);
  const std::string text = "x" + bold_a + "y";
  for (const char *path : {ICV_TEST_UTF8_GBK_TRANSLIT, ICV_TEST_UTF8_GB2312_TRANSLIT}) {
    const module m = module::load_file(path);
    handle h(m, CONV_TRANSLIT_NON_ID);
    const call_outcome o = convert_once(h, text, 64);
    EXPECT_EQ(o.output, "xAy") << path;
    EXPECT_EQ(o.result, 1u) << path;
  }
}

} // namespace
