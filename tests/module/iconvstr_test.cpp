// One-shot string conversions through _icv_iconvstr: input bytes, flags and output room against
// the bytes written, the result, errno and the two lengths.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

// Built from byte values because a string made from the literal would end at its first NUL.
const std::string a_nul_b = bytes({0x41, 0x00, 0x42});
const std::string replacement = bytes({0xEF, 0xBF, 0xBD});

// Each row gives name, input, flags, room, output, result, errno and input bytes left. For
// example, A B0 A1 with a room of 3 writes "A" and has 2 bytes left, too few for the three of E5
// 95 8A, so the call fails with E2BIG and leaves 2 input bytes. An illegal byte counts as unread:
// 'A', 0x80, "B" leaves 2. The table must stay below the two strings it uses, since these
// constants are initialized in the order of their definition.
const call_case cases[] = {
    {"text_converts_whole", bytes({'A', 0xB0, 0xA1}), 0, 8, bytes({'A', 0xE5, 0x95, 0x8A}), 0, 0,
     0},
    {"conversion_ends_in_front_of_a_nul_without_error", a_nul_b, 0, 8, "A", 0, 0, 2},
    {"skip_nul_consumes_the_nul_and_writes_nothing_for_it", a_nul_b, CONV_SKIP_NUL, 8, "AB", 0, 0,
     0},
    {"full_output_with_input_left_is_e2big_even_in_front_of_a_nul", a_nul_b, 0, 1, "A", failed,
     E2BIG, 2},
    {"character_that_does_not_fit_is_e2big", bytes({'A', 0xB0, 0xA1}), 0, 3, "A", failed, E2BIG, 2},
    {"incomplete_character_at_the_end_is_einval", bytes({'A', 0x81}), 0, 8, "A", failed, EINVAL, 1},
    {"substitute_replaces_an_incomplete_character_at_the_end", bytes({'A', 0x81}),
     CONV_SUBST_INVALID, 8, std::string("A") + replacement, 0, 0, 0},
    {"substitute_replaces_a_cut_four_byte_character_whole", bytes({0x81, 0x30, 0x81}),
     CONV_SUBST_INVALID, 8, replacement, 0, 0, 0},
    {"illegal_byte_is_eilseq", bytes({'A', 0x80}) + "B", 0, 8, "A", failed, EILSEQ, 2},
    {"substituted_illegal_byte_is_no_non_identical_conversion", bytes({0x80}), CONV_SUBST_INVALID,
     8, replacement, 0, 0, 0},
    {"unmapped_four_byte_sequence_is_eilseq", bytes({0x84, 0x31, 0xA5, 0x30}), 0, 8, "", failed,
     EILSEQ, 4},
    {"substitute_replaces_an_unmapped_four_byte_sequence", bytes({0x84, 0x31, 0xA5, 0x30}) + "Z",
     CONV_SUBST_INVALID, 8, replacement + "Z", 0, 0, 0},
    {"drop_flag_is_masked_off", bytes({0x80}), CONV_DROP_ILLEGAL, 8, "", failed, EILSEQ, 1},
    {"hex_flag_is_masked_off", bytes({0x80}), CONV_HEX_ILLEGAL, 8, "", failed, EILSEQ, 1},
    {"unhex_flag_is_masked_off", "IL--41", CONV_UNHEX_ILLEGAL, 8, "IL--41", 0, 0, 0},
    {"empty_input_writes_nothing_and_succeeds", "", 0, 8, "", 0, 0, 0},
};

class iconvstr_cases : public ::testing::TestWithParam<call_case> {};

TEST_P(iconvstr_cases, string_converts_as_expected) {
  expect_string_case(gb18030_utf8(), GetParam());
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(gb18030_to_utf8, iconvstr_cases, ::testing::ValuesIn(cases),
                         call_case_name);

TEST(iconvstr, converts_the_prose_fixture_in_one_call_as_the_reference_does) {
  const std::string input = read_fixture("prose.gb18030.txt");
  const std::string reference = read_fixture("prose.utf8.txt");
  // The room is exactly the length of the reference, so the call must succeed without any spare
  // byte, and both counts must end at 0.
  std::vector<char> out(reference.size());
  size_t in_left = input.size();
  size_t out_left = out.size();
  const call_result r =
      convert_string(gb18030_utf8(), input.data(), &in_left, out.data(), &out_left, 0);
  EXPECT_EQ(r.value, 0u);
  EXPECT_EQ(in_left, 0u);
  EXPECT_EQ(out_left, 0u);
  EXPECT_EQ(std::string(out.data(), out.size()), reference);
}

TEST(iconvstr, a_null_input_array_with_a_length_is_einval_and_touches_nothing) {
  // The first byte is a marker that shows whether the refused call stored anything at the start of
  // the output.
  char out[8] = {'\x5A'};
  for (const size_t length : {size_t{1}, size_t{4096}}) {
    size_t in_left = length;
    size_t out_left = sizeof out;
    errno = 0;
    // Substitution is on because it turns bad input into a replacement and a success, as the table
    // shows. EINVAL with both lengths unchanged proves that the null array is refused before any
    // of that can happen.
    const call_result r =
        convert_string(gb18030_utf8(), nullptr, &in_left, out, &out_left, CONV_SUBST_INVALID);
    EXPECT_TRUE(r.failed()) << length;
    EXPECT_EQ(r.error, EINVAL);
    EXPECT_EQ(in_left, length);
    EXPECT_EQ(out_left, sizeof out);
    EXPECT_EQ(out[0], '\x5A');
  }
  // No bytes at a null address is an empty string.
  size_t in_left = 0;
  size_t out_left = sizeof out;
  const call_result empty = convert_string(gb18030_utf8(), nullptr, &in_left, out, &out_left, 0);
  EXPECT_EQ(empty.value, 0u);
  EXPECT_EQ(out_left, sizeof out);
}

} // namespace
