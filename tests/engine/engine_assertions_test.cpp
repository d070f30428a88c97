// The engine's assertions on broken preconditions: they name the expression and stop the process
// in every build type.
#include <gtest/gtest.h>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/generic_iconv_hex.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "tests/engine/generic_operations.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

namespace {
// The expressions contain regex characters such as ( and ?, hence literal_re. A reworded assertion
// in the engine needs the same rewording in these tests.
std::string failed(const char *expression) {
  return "Assertion `" + literal_re(expression) + "' failed";
}
} // namespace

TEST(engine_assertions_death, open_with_private_data_already_set) {
  generic_state st{};
  st.from_enc = &byte_src;
  st.to_enc = &ascii_dst;
  int dummy = 0;
  // Any non-null pointer will do. The zeroed state leaves from_enc_udata null, so this field alone
  // trips the assertion.
  st.to_enc_udata = &dummy;
  EXPECT_DEATH(generic_iconv_open_with_translit(&st, nullptr),
               failed("st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL"));
  EXPECT_DEATH(generic_iconv_open_with_translit(nullptr, nullptr),
               failed("st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL"));
}

// Each death happens in a child process, so st lives on in the parent and is changed step by step
// to break one precondition at a time.
TEST(engine_assertions_death, open_with_both_sides_wide_or_a_missing_wide_operation) {
  generic_state st{};
  st.from_enc = &u32_src;
  st.to_enc = &u32_dst;
  st.from_wchar = 1;
  st.to_wchar = 1;
  EXPECT_DEATH(generic_iconv_open_with_translit(&st, nullptr),
               failed("!st->from_wchar || !st->to_wchar"));
  // Leaving both flags set would still break the first precondition, so one is cleared before the
  // missing operation is tried.
  st.to_wchar = 0;
  st.from_enc = &u32_src_no_wchar;
  EXPECT_DEATH(generic_iconv_open_with_translit(&st, nullptr),
               failed("st->from_wchar? (NULL != st->from_enc->read_wchar): 1"));
  st.from_wchar = 0;
  st.to_wchar = 1;
  st.from_enc = &byte_src;
  st.to_enc = &u32_dst_no_wchar;
  EXPECT_DEATH(generic_iconv_open_with_translit(&st, nullptr),
               failed("st->to_wchar? (NULL != st->to_enc->output_wchar): 1"));
}

// Each direct call breaks one operand of the condition: no table entries, no codes, then no place
// for the result.
TEST(engine_assertions_death, compose_match_without_entries) {
  uint32_t inc = 0;
  const uint32_t buf[] = {'a'};
  const compose_entry tab[] = {{{'a', 0, 0, 0}, 1, 0xFFFF0001u}};
  EXPECT_DEATH(compose_match(buf, 1, tab, 0, &inc), failed("buf_len && comp_len && inc"));
  EXPECT_DEATH(compose_match(buf, 0, tab, 1, &inc), failed("buf_len && comp_len && inc"));
  EXPECT_DEATH(compose_match(buf, 1, tab, 1, nullptr), failed("buf_len && comp_len && inc"));
  // Through the loop: a table installed with no entries.
  test_state st(&byte_src, &ascii_dst);
  // A non-null table is enough to bring the converting loop to compose_match, so a table must
  // never be installed with length 0.
  st->compose_tab = tab;
  st->compose_tab_len = 0;
  EXPECT_DEATH(convert(st.get(), "a"), failed("buf_len && comp_len && inc"));
}

TEST(engine_assertions_death, open_match_at_a_reset_with_one_descriptor) {
  test_state st(&byte_src, &byte_src);
  st->compose_buf[0] = 'a';
  st->compose_buf_len = 1;
  EXPECT_DEATH(reset(st.get(), 8), failed("st->from_enc != st->to_enc"));
  // The abort took place in the child process; here the open code is still pending until it is
  // cleared.
  st->compose_buf_len = 0;
}

// The last argument counts bytes, so 4 is one code. The function returns void and cannot report a
// failed mapping, so it stops the process.
TEST(engine_assertions_death, incs_to_incs_with_a_failing_mapping) {
  test_state st(&byte_src, &ascii_dst);
  uint32_t out[8];
  size_t len = 0;
  const uint32_t no_ucs4[] = {0xF0};
  const uint32_t non_identical[] = {0x83};
  EXPECT_DEATH(incs_to_incs(st.get(), out, &len, no_ucs4, 4), failed("ret_len > 0"));
  EXPECT_DEATH(incs_to_incs(st.get(), out, &len, non_identical, 4), failed("ret_len > 0"));
}

// The illegal byte 0xFF with this flag leads to the hexadecimal replacement, whose prefix
// characters must each convert to exactly one target code.
TEST(engine_assertions_death, hex_replacement_with_a_target_that_cannot_take_the_prefix) {
  test_state st(&byte_src, &broken_dst, CONV_HEX_ILLEGAL);
  EXPECT_DEATH(convert(st.get(), "\xFF"), failed("len == sizeof(unsigned)"));
}

// G is the first letter past the hexadecimal digits, and the valid 1 shows that one bad digit is
// enough. Converting IL--4G merely writes it out as text, so the assertion is provoked by a direct
// call.
TEST(engine_assertions_death, escape_digits_that_are_not_digits) {
  test_state st(&byte_src, &ascii_dst);
  EXPECT_DEATH(generic_engine::toDecml<generic_engine::generic_ops>(st.get(), 'G', '1'),
               failed("i0 != -1 && i1 != -1"));
}
