// The illegal-input and non-identical policies: precedence, extents, string mode,
// counting, the hexadecimal replacement and transliteration through a test function (the real
// library is exercised in open_close_test.cpp), with the guard on the transliteration buffer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "tests/engine/generic_operations.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

TEST(illegal_policy, no_flag_stops_at_the_character) {
  test_state st(&byte_src, &ascii_dst);
  const call_result r = convert(st.get(), "\xFF");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(r.out, "");
}

TEST(illegal_policy, drop_substitute_hex) {
  test_state st(&byte_src, &ascii_dst, CONV_DROP_ILLEGAL);
  call_result r = convert(st.get(), "a\xFF"
                                    "b\xF0"
                                    "c");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "abc");
  st->flags = CONV_SUBST_INVALID;
  r = convert(st.get(), "a\xFF"
                        "b\xF0"
                        "c");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "a?b?c");
  st->flags = CONV_HEX_ILLEGAL;
  r = convert(st.get(), "a\xFF"
                        "b\xF0"
                        "c");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "aIL--FFbIL--F0c");
  EXPECT_EQ(st->num_non_identical, 0u); // illegal input never counts
}

TEST(illegal_policy, precedence) {
  test_state st(&byte_src, &ascii_dst, CONV_DROP_ILLEGAL | CONV_HEX_ILLEGAL);
  EXPECT_EQ(convert(st.get(), "\xFF").out, "");
  st->flags = CONV_DROP_ILLEGAL | CONV_SUBST_INVALID | CONV_HEX_ILLEGAL;
  EXPECT_EQ(convert(st.get(), "\xFF").out, "");
  st->flags = CONV_SUBST_INVALID | CONV_HEX_ILLEGAL;
  EXPECT_EQ(convert(st.get(), "\xFF").out, "?");
  // The non-identical flags do not act on illegal input.
  st->flags = CONV_DROP_NON_ID | CONV_HEX_NON_ID;
  EXPECT_TRUE(convert(st.get(), "\xFF").failed());
}

TEST(illegal_policy, substitution_writes_every_replacement_character) {
  test_state st(&byte_src, &ascii_dst_multi, CONV_SUBST_INVALID);
  EXPECT_EQ(convert(st.get(), "\xFF").out, "<?>");
}

TEST(illegal_policy, hex_covers_the_reported_extent) {
  test_state st(&mb_src, &ascii_dst, CONV_HEX_ILLEGAL);
  // The byte after the lead belongs to the illegal sequence: it is not written as a space.
  EXPECT_EQ(convert(st.get(), "\x81\x20z").out, "IL--81IL--20z");
  EXPECT_EQ(convert(st.get(), "\x90\x31\x41z").out, "IL--90IL--31IL--41z");
  // A well-formed character without UCS-4 form: all its bytes.
  EXPECT_EQ(convert(st.get(), "\x8F\x7E").out, "IL--8FIL--7E");
}

TEST(illegal_policy, replacement_that_does_not_fit_is_neither_written_nor_consumed) {
  test_state st(&byte_src, &ascii_dst, CONV_HEX_ILLEGAL);
  call_result r = convert(st.get(), "\xFF", 5);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.consumed, 0u);
  r = convert(st.get(), "\xFF", 6);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL--FF");
}

TEST(illegal_policy, string_mode_incomplete_character) {
  test_state st(&mb_src, &ascii_dst);
  st->via_iconvstr = 1;
  call_result r = convert(st.get(), "a\x81");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EINVAL);
  EXPECT_EQ(r.consumed, 1u);
  st->flags = CONV_SUBST_INVALID;
  r = convert(st.get(), "a\x81");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "a?");
  EXPECT_EQ(r.in_left, 0u);
  // The hexadecimal replacement covers the bytes the reader reported (here the bytes present);
  // all the remaining input is consumed.
  st->flags = CONV_HEX_ILLEGAL;
  r = convert(st.get(), "a\x90\x31");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "aIL--90IL--31");
  EXPECT_EQ(r.in_left, 0u);
}

TEST(non_identical_policy, replacement_characters_and_count) {
  test_state st(&byte_src, &ascii_dst);
  call_result r = convert(st.get(), "a\x83"
                                    "b\x83");
  EXPECT_EQ(r.ret, 2u);
  EXPECT_EQ(r.out, "a?b?");
  EXPECT_EQ(r.err, 0);
  // The count belongs to one call.
  r = convert(st.get(), "ab");
  EXPECT_EQ(r.ret, 0u);
}

TEST(non_identical_policy, drop_and_hex_with_precedence) {
  test_state st(&mb_src, &ascii_dst, CONV_HEX_NON_ID);
  call_result r = convert(st.get(), "\x81\x40");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "NI--81NI--40");
  st->flags = CONV_DROP_NON_ID | CONV_HEX_NON_ID;
  r = convert(st.get(), "\x81\x40");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "");
  // The illegal flags do not act on non-identical characters.
  st->flags = CONV_DROP_ILLEGAL | CONV_HEX_ILLEGAL;
  r = convert(st.get(), "\x81\x40");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "?");
}

TEST(non_identical_policy, hex_replacement_that_does_not_fit) {
  test_state st(&mb_src, &ascii_dst, CONV_HEX_NON_ID);
  const call_result r = convert(st.get(), "a\x81\x40", 12);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 1u);
}

TEST(non_identical_policy, process_non_identical_results) {
  test_state st(&byte_src, &ascii_dst);
  uint32_t stage[GENERIC_STAGE_CODES];
  size_t len = 99;
  const unsigned char in[] = {0x83};
  const uint32_t ucs4[] = {0x4E00};
  EXPECT_EQ(process_non_identical(st.get(), stage, &len, in, 1, ucs4, 4), 0);
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(stage[0], static_cast<uint32_t>('?'));
  EXPECT_EQ(st->num_non_identical, 1u);
  st->flags = CONV_DROP_NON_ID;
  EXPECT_EQ(process_non_identical(st.get(), stage, &len, in, 1, ucs4, 4), 1);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(st->num_non_identical, 2u);
}

TEST(replace_with_hex_string, stages_six_codes_per_byte) {
  test_state st(&byte_src, &ascii_dst);
  uint32_t stage[GENERIC_STAGE_CODES];
  size_t len = 99;
  const unsigned char in[] = {0x0A, 0xF5};
  replace_with_hex_string(st.get(), stage, &len, in, 2, 1);
  ASSERT_EQ(len, 48u);
  std::string text;
  for (size_t i = 0; i < len / 4; ++i)
    text += static_cast<char>(stage[i]);
  EXPECT_EQ(text, "NI--0ANI--F5");
  replace_with_hex_string(st.get(), stage, &len, in, 0, 0);
  EXPECT_EQ(len, 0u);
}

namespace {

// A transliteration function for the tests: U+FF21 -> "A", U+2026 -> "...", U+3002 -> nothing;
// U+3000 -> `long_len` characters 'x' (reported and written); anything else fails.
uint32_t long_len = 0;
int translit_calls = 0;
int test_translit(uint32_t *out, uint32_t *out_len, const uint32_t *in, size_t in_len) {
  ++translit_calls;
  if (in_len != 4)
    return 0;
  switch (in[0]) {
  case 0xFF21:
    out[0] = 'A';
    *out_len = 4;
    return 1;
  case 0x2026:
    out[0] = out[1] = out[2] = '.';
    *out_len = 12;
    return 1;
  case 0x3002:
    *out_len = 0;
    return 1;
  case 0x3000:
    for (uint32_t i = 0; i < long_len; ++i)
      out[i] = 'x';
    *out_len = long_len * 4;
    return 1;
  default:
    return 0;
  }
}
// Reports a huge length but writes nothing beyond the contract.
int lying_translit(uint32_t *out, uint32_t *out_len, const uint32_t *, size_t) {
  out[0] = 'x';
  *out_len = 1u << 30;
  return 1;
}
// Reports a length that is not a whole number of characters.
int ragged_translit(uint32_t *out, uint32_t *out_len, const uint32_t *, size_t) {
  out[0] = 'x';
  out[1] = 'y';
  *out_len = 6;
  return 1;
}
// Its result has a character the target cannot convert.
int unconvertible_translit(uint32_t *out, uint32_t *out_len, const uint32_t *, size_t) {
  out[0] = 'o';
  out[1] = 0x4E00;
  *out_len = 8;
  return 1;
}

} // namespace

TEST(transliteration, through_the_state_function) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  st->transliterate_fn = test_translit;
  // 0x80 U+FF21 -> A; 0x82 U+2026 -> ...; 0x81 U+3002 -> dropped; 0x83 U+4E00 fails -> ?
  const call_result r = convert(st.get(), "<\x80\x82\x81\x83>");
  EXPECT_EQ(r.ret, 4u); // every non-identical character counts, whatever the policy does
  EXPECT_EQ(r.out, "<A...?>");
}

TEST(transliteration, missing_function_or_flag_falls_back_to_the_replacement) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  EXPECT_EQ(convert(st.get(), "\x80").out, "?");
  st->transliterate_fn = test_translit;
  st->flags = 0;
  translit_calls = 0;
  EXPECT_EQ(convert(st.get(), "\x80").out, "?");
  EXPECT_EQ(translit_calls, 0);
}

TEST(transliteration, drop_and_hex_come_first) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID | CONV_HEX_NON_ID);
  st->transliterate_fn = test_translit;
  EXPECT_EQ(convert(st.get(), "\x80").out, "NI--80");
  st->flags = CONV_TRANSLIT_NON_ID | CONV_HEX_NON_ID | CONV_DROP_NON_ID;
  EXPECT_EQ(convert(st.get(), "\x80").out, "");
}

TEST(transliteration, results_of_up_to_eleven_characters_are_served) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  st->transliterate_fn = test_translit;
  long_len = 11;
  const call_result r = convert(st.get(), "\x86");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, std::string(11, 'x'));
}

TEST(transliteration, longer_results_are_a_failed_transliteration) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  st->transliterate_fn = test_translit;
  for (uint32_t n : {12u, 20u, 64u}) {
    long_len = n; // written within the guard zone of the buffer, reported as n characters
    const call_result r = convert(st.get(), "\x86");
    EXPECT_EQ(r.ret, 1u);
    EXPECT_EQ(r.out, "?") << n;
  }
  st->transliterate_fn = lying_translit;
  EXPECT_EQ(convert(st.get(), "\x86").out, "?");
  st->transliterate_fn = ragged_translit;
  EXPECT_EQ(convert(st.get(), "\x86").out, "?");
}

TEST(transliteration, an_unconvertible_result_is_abandoned_whole) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  st->transliterate_fn = unconvertible_translit;
  EXPECT_EQ(convert(st.get(), "\x86").out, "?");
}

TEST(transliteration, staged_result_that_does_not_fit) {
  test_state st(&byte_src, &ascii_dst, CONV_TRANSLIT_NON_ID);
  st->transliterate_fn = test_translit;
  call_result r = convert(st.get(), "a\x82", 3);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 1u);
  r = convert(st.get(), "\x82", 3);
  EXPECT_EQ(r.out, "...");
}
