// Single conversion calls through the loaded UTF-8 to GB18030 module: input bytes, flags and
// output room against the bytes written, the result, errno and the input left.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/reverse/reverse_module.h"

using namespace icv_host;

namespace {

const std::string zhong = bytes({0xE4, 0xB8, 0xAD});          // 中, GB18030 D6 D0
const std::string grinning = bytes({0xF0, 0x9F, 0x98, 0x80}); // U+1F600, no GB18030 code here

const call_case cases[] = {
    // Rows that tell the 2000 edition from later ones, both ways of writing.
    {"u4e02_first_two_byte_code", utf8(0x4E02), 0, 8, bytes({0x81, 0x40}), 0, 0, 0},
    {"u3000", utf8(0x3000), 0, 8, bytes({0xA1, 0xA1}), 0, 0, 0},
    {"u00b7", utf8(0x00B7), 0, 8, bytes({0xA1, 0xA4}), 0, 0, 0},
    {"u2014", utf8(0x2014), 0, 8, bytes({0xA1, 0xAA}), 0, 0, 0},
    {"u2015", utf8(0x2015), 0, 8, bytes({0xA8, 0x44}), 0, 0, 0},
    {"u20ac", utf8(0x20AC), 0, 8, bytes({0xA2, 0xE3}), 0, 0, 0},
    {"ue5e5", utf8(0xE5E5), 0, 8, bytes({0xA3, 0xA0}), 0, 0, 0},
    {"ue78d_to_ue796_in_order", utf8(0xE78D) + utf8(0xE793) + utf8(0xE794) + utf8(0xE796), 0, 16,
     bytes({0xA6, 0xD9, 0xA6, 0xDF, 0xA6, 0xEC, 0xA6, 0xF3}), 0, 0, 0},
    {"ue7c7_is_a8bc", utf8(0xE7C7), 0, 8, bytes({0xA8, 0xBC}), 0, 0, 0},
    {"u1e3f_is_four_bytes", utf8(0x1E3F), 0, 8, bytes({0x81, 0x35, 0xF4, 0x37}), 0, 0, 0},
    {"u01f9", utf8(0x01F9), 0, 8, bytes({0xA8, 0xBF}), 0, 0, 0},
    {"ue816", utf8(0xE816), 0, 8, bytes({0xFE, 0x51}), 0, 0, 0},
    {"ue81e", utf8(0xE81E), 0, 8, bytes({0xFE, 0x59}), 0, 0, 0},
    {"ue4c5_last_two_byte_code", utf8(0xE4C5), 0, 8, bytes({0xFE, 0xFE}), 0, 0, 0},
    {"u9fb4", utf8(0x9FB4), 0, 8, bytes({0x82, 0x35, 0x90, 0x37}), 0, 0, 0},
    {"ufe10", utf8(0xFE10), 0, 8, bytes({0x84, 0x31, 0x82, 0x36}), 0, 0, 0},
    {"ufffd", utf8(0xFFFD), 0, 8, bytes({0x84, 0x31, 0xA4, 0x37}), 0, 0, 0},
    {"uffff_last_four_byte_code", utf8(0xFFFF), 0, 8, bytes({0x84, 0x31, 0xA4, 0x39}), 0, 0, 0},
    // Every length class of UTF-8 to every length of GB18030 code.
    {"ascii_and_nul", bytes({'A', 0x00, 0x7F}), 0, 8, bytes({'A', 0x00, 0x7F}), 0, 0, 0},
    {"two_bytes_to_four_u0080", utf8(0x80), 0, 8, bytes({0x81, 0x30, 0x81, 0x30}), 0, 0, 0},
    {"two_bytes_to_two_u00a4", utf8(0xA4), 0, 8, bytes({0xA1, 0xE8}), 0, 0, 0},
    {"three_bytes_to_two", "A" + zhong, 0, 8, bytes({'A', 0xD6, 0xD0}), 0, 0, 0},
    {"three_bytes_to_four_u0800", utf8(0x800), 0, 8, bytes({0x81, 0x31, 0xB3, 0x32}), 0, 0, 0},
    {"four_bytes_have_no_code", "A" + grinning + "B", 0, 8, "A?B", 1, 0, 0},
    {"each_character_without_code_counts", grinning + utf8(0x10FFFF) + utf8(0x10000), 0, 8, "???",
     3, 0, 0},
    // Room: a character is written whole or not at all.
    {"two_byte_code_that_does_not_fit_is_left_whole", "A" + zhong, 0, 2, "A", failed, E2BIG, 3},
    {"four_byte_code_that_does_not_fit_is_left_whole", utf8(0x80), 0, 3, "", failed, E2BIG, 2},
    {"input_left_when_the_room_is_full_is_e2big", "AB", 0, 1, "A", failed, E2BIG, 1},
    // The strict reader's illegal units stop the call in front of them ...
    {"overlong_slash_is_illegal", bytes({'A', 0xE0, 0x80, 0xAF}), 0, 8, "A", failed, EILSEQ, 3},
    {"overlong_nul_is_illegal", bytes({0xC0, 0x80}), 0, 8, "", failed, EILSEQ, 2},
    {"surrogate_is_illegal", bytes({0xED, 0xA0, 0x80}), 0, 8, "", failed, EILSEQ, 3},
    {"above_10ffff_is_illegal", bytes({0xF4, 0x90, 0x80, 0x80}), 0, 8, "", failed, EILSEQ, 4},
    {"five_byte_form_is_illegal", bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 0, 8, "", failed, EILSEQ,
     5},
    {"lone_continuation_is_illegal", bytes({0x80}), 0, 8, "", failed, EILSEQ, 1},
    // ... and their extent is the maximal subpart, never the ASCII byte after it.
    {"broken_lead_dropped_keeps_the_letter", bytes({0xE4, 0x41}), CONV_DROP_ILLEGAL, 8, "A", 0, 0,
     0},
    {"broken_lead_escaped_keeps_the_letter", bytes({0xE4, 0x41}), CONV_HEX_ILLEGAL, 16, "IL--E4A",
     0, 0, 0},
    {"cut_three_byte_start_is_one_unit", bytes({0xE4, 0xB8, 0x41}), CONV_HEX_ILLEGAL, 16,
     "IL--E4IL--B8A", 0, 0, 0},
    {"cut_four_byte_start_is_one_unit", bytes({0xF0, 0x9F, 0x98, 0x41}), CONV_HEX_ILLEGAL, 32,
     "IL--F0IL--9FIL--98A", 0, 0, 0},
    {"overlong_slash_is_three_units", bytes({0xE0, 0x80, 0xAF}), CONV_SUBST_INVALID, 8, "???", 0, 0,
     0},
    {"surrogate_is_three_units", bytes({0xED, 0xA0, 0x80}), CONV_HEX_ILLEGAL, 32,
     "IL--EDIL--A0IL--80", 0, 0, 0},
    {"five_byte_form_is_five_units", bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), CONV_SUBST_INVALID, 8,
     "?????", 0, 0, 0},
    {"start_before_a_lead_is_one_unit", bytes({0xE4, 0xB8}) + zhong, CONV_DROP_ILLEGAL, 8,
     bytes({0xD6, 0xD0}), 0, 0, 0},
    {"illegal_units_are_not_counted_as_non_identical", bytes({0xFF}) + grinning,
     CONV_DROP_ILLEGAL | CONV_DROP_NON_ID, 8, "", 1, 0, 0},
    // A character cut off at the end of the buffer is left for the next call, whatever the policy.
    {"cut_three_byte_character_at_the_end", "A" + zhong.substr(0, 2), 0, 8, "A", failed, EINVAL, 2},
    {"cut_four_byte_character_at_the_end", "A" + grinning.substr(0, 3),
     CONV_HEX_ILLEGAL | CONV_HEX_NON_ID, 8, "A", failed, EINVAL, 3},
    {"lone_lead_at_the_end", bytes({0xC3}), CONV_DROP_ILLEGAL, 8, "", failed, EINVAL, 1},
    // An illegal byte found before the end wins over the shortage.
    {"cut_surrogate_at_the_end_is_illegal", bytes({0xED, 0xA0}), CONV_HEX_ILLEGAL, 16,
     "IL--EDIL--A0", 0, 0, 0},
    // Hex-escape restoration turns escapes back into raw bytes of the GB18030 output.
    {"unhex_restores_a_lead_byte", "IL--81IL--20", CONV_UNHEX_ILLEGAL, 8, bytes({0x81, 0x20}), 0, 0,
     0},
    {"unhex_non_id_restores_utf8_bytes", "NI--F0" + zhong, CONV_UNHEX_NON_ID, 8,
     bytes({0xF0, 0xD6, 0xD0}), 0, 0, 0},
    {"unhex_leaves_other_escapes_as_text", "NI--41", CONV_UNHEX_ILLEGAL, 8, "NI--41", 0, 0, 0},
};

class reverse_cases : public ::testing::TestWithParam<call_case> {};

TEST_P(reverse_cases, call_writes_and_reports_as_expected) {
  expect_call_case(utf8_gb18030(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(utf8_to_gb18030, reverse_cases, ::testing::ValuesIn(cases),
                         call_case_name);

const call_case string_cases[] = {
    {"whole_text", "A" + zhong, 0, 8, bytes({'A', 0xD6, 0xD0}), 0, 0, 0},
    {"cut_character_at_the_end_is_einval", "A" + zhong.substr(0, 2), 0, 8, "A", failed, EINVAL, 2},
    {"cut_character_at_the_end_is_substituted", "A" + zhong.substr(0, 2), CONV_SUBST_INVALID, 8,
     "A?", 0, 0, 0},
    {"illegal_unit_is_substituted_alone", bytes({0xE4, 0x41}), CONV_SUBST_INVALID, 8, "?A", 0, 0,
     0},
    {"character_without_code_is_replaced_and_counted", grinning + grinning, 0, 8, "??", 2, 0, 0},
    {"replaced_character_that_does_not_fit_is_e2big", "A" + grinning, 0, 1, "A", failed, E2BIG, 4},
    {"nul_ends_the_string", bytes({'A', 0x00, 'B'}), 0, 8, "A", 0, 0, 2},
    {"nul_is_skipped", bytes({'A', 0x00, 'B'}), CONV_SKIP_NUL, 8, "AB", 0, 0, 0},
    {"non_identical_flags_are_masked_off", grinning, CONV_DROP_NON_ID | CONV_HEX_NON_ID, 8, "?", 1,
     0, 0},
};

class reverse_string_cases : public ::testing::TestWithParam<call_case> {};

TEST_P(reverse_string_cases, string_converts_as_expected) {
  expect_string_case(utf8_gb18030(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(utf8_to_gb18030, reverse_string_cases, ::testing::ValuesIn(string_cases),
                         call_case_name);

TEST(reverse_module, converts_the_prose_fixture_back_to_its_gb18030_bytes) {
  EXPECT_EQ(convert_whole(utf8_gb18030(), 0, read_fixture("prose.utf8.txt")),
            read_fixture("prose.gb18030.txt"));
}

} // namespace
