// Single conversion calls through the loaded module: input bytes, flags and output room against
// the bytes written, the result, errno and the input left.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

// The fields after the name are input, flags, room, expected output, result, errno and input left.
// The input left is counted from the start of the character that stopped the call: with room 3, A
// takes one byte, B0 A1 needs three where two remain, so the call ends with E2BIG and 2 bytes
// left. A replacement is whole or absent too: IL--FF needs six bytes, and after A only five of the
// six are free. EINVAL marks a sequence that more input could complete, such as a lone 81; EILSEQ
// marks one that cannot be completed, such as 81 20.
const call_case cases[] = {
    // ASCII and a two-byte character.
    {"letter_and_two_byte_character_fit", bytes({'A', 0xB0, 0xA1}), 0, 10,
     bytes({'A', 0xE5, 0x95, 0x8A}), 0, 0, 0},
    {"two_byte_character_that_does_not_fit_is_left_whole", bytes({'A', 0xB0, 0xA1}), 0, 3, "A",
     failed, E2BIG, 2},
    {"last_character_filling_the_room_exactly_succeeds", "A", 0, 1, "A", 0, 0, 0},
    {"input_left_when_the_room_is_full_is_e2big", "AB", 0, 1, "A", failed, E2BIG, 1},
    {"empty_input_writes_nothing_and_succeeds", "", 0, 8, "", 0, 0, 0},
    {"empty_input_with_no_room_succeeds", "", 0, 0, "", 0, 0, 0},
    {"input_with_no_room_is_e2big", "A", 0, 0, "", failed, E2BIG, 1},
    {"nul_byte_is_written_and_consumed", bytes({0x00, 0x41}), 0, 4, bytes({0x00, 0x41}), 0, 0, 0},
    {"skip_nul_changes_nothing_outside_string_mode", bytes({0x00}), CONV_SKIP_NUL, 4, bytes({0x00}),
     0, 0, 0},
    // Four-byte characters: the first and the last of the mapped range.
    {"first_four_byte_character_is_u0080", bytes({0x81, 0x30, 0x81, 0x30}), 0, 4,
     bytes({0xC2, 0x80}), 0, 0, 0},
    {"last_four_byte_character_is_uffff", bytes({0x84, 0x31, 0xA4, 0x39}), 0, 4,
     bytes({0xEF, 0xBF, 0xBF}), 0, 0, 0},
    // Illegal input without a policy: nothing of the sequence consumed or written.
    {"byte_0x80_is_illegal", bytes({0x80}), 0, 8, "", failed, EILSEQ, 1},
    {"byte_0xff_is_illegal", bytes({'A', 0xFF}) + "B", 0, 8, "A", failed, EILSEQ, 2},
    {"lone_lead_byte_at_the_end_is_incomplete", bytes({0x81}), 0, 8, "", failed, EINVAL, 1},
    {"cut_four_byte_character_is_incomplete", bytes({'A', 0x81, 0x30, 0x81}), 0, 8, "A", failed,
     EINVAL, 3},
    {"well_formed_sequence_past_the_mapped_range_is_illegal", bytes({0x84, 0x31, 0xA5, 0x30}), 0, 8,
     "", failed, EILSEQ, 4},
    {"supplementary_plane_sequence_is_illegal", bytes({'A', 0x90, 0x30, 0x81, 0x30}), 0, 8, "A",
     failed, EILSEQ, 4},
    {"lead_byte_before_a_space_is_illegal", bytes({0x81, 0x20}), 0, 8, "", failed, EILSEQ, 2},
    // The policies for illegal input.
    {"drop_removes_an_illegal_byte", bytes({'A', 0x80}) + "B", CONV_DROP_ILLEGAL, 8, "AB", 0, 0, 0},
    {"substitute_writes_the_replacement_character", bytes({0x80}), CONV_SUBST_INVALID, 8,
     bytes({0xEF, 0xBF, 0xBD}), 0, 0, 0},
    {"hex_writes_each_illegal_byte_as_an_escape", bytes({0x84, 0x31, 0xA5, 0x30}), CONV_HEX_ILLEGAL,
     32, "IL--84IL--31IL--A5IL--30", 0, 0, 0},
    {"hex_replacement_that_does_not_fit_is_left_whole", bytes({'A', 0xFF}), CONV_HEX_ILLEGAL, 6,
     "A", failed, E2BIG, 1},
    {"incomplete_character_is_einval_whatever_the_policy", bytes({'A', 0x81}),
     CONV_SUBST_INVALID | CONV_DROP_ILLEGAL | CONV_HEX_ILLEGAL, 8, "A", failed, EINVAL, 1},
    // Hex-escape restoration.
    {"unhex_restores_the_escaped_byte", "IL--41", CONV_UNHEX_ILLEGAL, 1, "A", 0, 0, 0},
    {"unhex_writes_a_byte_that_is_no_utf8", "IL--ff", CONV_UNHEX_ILLEGAL, 4, bytes({0xFF}), 0, 0,
     0},
    {"unhex_leaves_a_lower_case_prefix_as_text", "il--41", CONV_UNHEX_ILLEGAL, 8, "il--41", 0, 0,
     0},
};

// The fixture has no state of its own; it only carries the table entry to the test body.
class call_cases : public ::testing::TestWithParam<call_case> {};

// Runs once for each entry of the table, so a new case needs a new entry and no further code.
TEST_P(call_cases, call_writes_and_reports_as_expected) {
  expect_call_case(gb18030_utf8(), GetParam());
}

// The test names come from call_case_name. Googletest requires them to be unique, not empty, and
// made of letters, digits and underscores, which limits how a case may be named.
INSTANTIATE_TEST_SUITE_P(gb18030_to_utf8, call_cases, ::testing::ValuesIn(cases), call_case_name);

} // namespace
