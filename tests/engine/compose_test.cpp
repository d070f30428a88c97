// Composition tables: the composing read, compose_match, decomposition, the open match that a
// reset writes out, and the behaviour chosen for codes carried in compose_buf from an earlier call.
#include <gtest/gtest.h>

#include <cerrno>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "tests/engine/generic_operations.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

namespace {

// byte_src's composed codes 0xFFFF0001-3 convert to 'X', 'Y', 'Z'.
constexpr uint32_t X = 0xFFFF0001u, Y = 0xFFFF0002u, Z = 0xFFFF0003u;
const compose_entry ab_x[] = {{{'a', 'b', 0, 0}, 2, X}};
const compose_entry abc_y_then_ab_x[] = {{{'a', 'b', 'c', 0}, 3, Y}, {{'a', 'b', 0, 0}, 2, X}};
const compose_entry ab_x_then_abc_y[] = {{{'a', 'b', 0, 0}, 2, X}, {{'a', 'b', 'c', 0}, 3, Y}};
// For the carried codes: a, b, c -> Y; b, d -> Z; e alone -> X.
const compose_entry carried_tab[] = {
    {{'a', 'b', 'c', 0}, 3, Y}, {{'b', 'd', 0, 0}, 2, Z}, {{'e', 0, 0, 0}, 1, X}};

struct composing_state : test_state {
  composing_state(const compose_entry *tab, unsigned len, const encoding_desc *from = &byte_src,
                  const encoding_desc *to = &ascii_dst)
      : test_state(from, to) {
    st.compose_tab = tab;
    st.compose_tab_len = len;
    st.compose_dir = 0;
  }
};

} // namespace

TEST(compose_match, first_qualifying_entry_decides) {
  uint32_t inc = 0;
  const uint32_t a[] = {'a'}, ab[] = {'a', 'b'}, abc[] = {'a', 'b', 'c'}, ac[] = {'a', 'c'};
  EXPECT_EQ(compose_match(a, 1, ab_x, 1, &inc), 0);
  EXPECT_EQ(compose_match(ab, 2, ab_x, 1, &inc), 1);
  EXPECT_EQ(inc, X);
  EXPECT_EQ(compose_match(ac, 2, ab_x, 1, &inc), -1);
  EXPECT_EQ(compose_match(abc, 3, ab_x, 1, &inc), -1);
  // [a b c] first: a, b begins it, so 0 even though [a b] is an entry too.
  EXPECT_EQ(compose_match(ab, 2, abc_y_then_ab_x, 2, &inc), 0);
  EXPECT_EQ(compose_match(ab, 2, ab_x_then_abc_y, 2, &inc), 1);
  EXPECT_EQ(compose_match(abc, 3, ab_x_then_abc_y, 2, &inc), 1);
  EXPECT_EQ(inc, Y);
}

TEST(compose, a_b_gives_the_composed_character_in_one_read) {
  composing_state st(ab_x, 1);
  uint32_t inc = INC_NONE;
  const unsigned char in[] = {'a', 'b', 'z'};
  EXPECT_EQ(generic_read_compose_char(st.get(), in, 3, &inc), 2);
  EXPECT_EQ(inc, X);
  EXPECT_EQ(st->compose_buf_len, 0u);
  EXPECT_EQ(convert(st.get(), "abzab").out, "XzX");
}

TEST(compose, a_c_gives_a_alone) {
  composing_state st(ab_x, 1);
  uint32_t inc = INC_NONE;
  const unsigned char in[] = {'a', 'c'};
  EXPECT_EQ(generic_read_compose_char(st.get(), in, 2, &inc), 1);
  EXPECT_EQ(inc, static_cast<uint32_t>('a'));
  EXPECT_EQ(st->compose_buf_len, 0u);
  EXPECT_EQ(convert(st.get(), "acab").out, "acX");
}

TEST(compose, a_single_character_that_begins_no_sequence) {
  composing_state st(ab_x, 1);
  EXPECT_EQ(convert(st.get(), "zz").out, "zz");
}

TEST(compose, an_open_sequence_at_the_end_waits_for_the_next_call) {
  composing_state st(ab_x, 1);
  call_result r = convert(st.get(), "za");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "z");
  EXPECT_EQ(r.in_left, 0u);
  EXPECT_EQ(st->compose_buf_len, 1u);
  r = convert(st.get(), "bq");
  EXPECT_EQ(r.out, "Xq");
  EXPECT_EQ(st->compose_buf_len, 0u);
}

TEST(compose, reset_writes_an_open_sequence_as_its_characters) {
  composing_state st(ab_x, 1);
  convert(st.get(), "a");
  call_result r = reset(st.get(), 0);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(st->compose_buf_len, 1u);
  r = reset_no_output(st.get());
  EXPECT_EQ(st->compose_buf_len, 1u);
  r = reset(st.get(), 4);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(st->compose_buf_len, 0u);
}

TEST(compose, a_followed_by_an_illegal_byte) {
  composing_state st(ab_x, 1);
  uint32_t inc = INC_NONE;
  const unsigned char in[] = {'a', 0xFF};
  EXPECT_EQ(generic_read_compose_char(st.get(), in, 2, &inc), 1);
  EXPECT_EQ(inc, static_cast<uint32_t>('a'));
  EXPECT_EQ(st->_errno, 0);
  inc = INC_NONE;
  EXPECT_EQ(generic_read_compose_char(st.get(), in + 1, 1, &inc), 1);
  EXPECT_EQ(st->_errno, EILSEQ);
  st->_errno = 0;
  const call_result r = convert(st.get(), "a\xFF");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 1u);
}

TEST(compose, table_order_decides_between_nested_sequences) {
  composing_state st(abc_y_then_ab_x, 2);
  EXPECT_EQ(convert(st.get(), "abd").out, "abd"); // a alone, then b, then d
  composing_state other(ab_x_then_abc_y, 2);
  EXPECT_EQ(convert(other.get(), "abc").out, "Xc");
}

TEST(compose, composed_code_that_does_not_fit) {
  composing_state st(ab_x, 1);
  call_result r = convert(st.get(), "zab", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "z");
  r = convert(st.get(), "ab", 1);
  EXPECT_EQ(r.out, "X");
}

// Codes carried from an earlier call: delivered in order, never lost.
TEST(compose_carried, no_match_delivers_the_carried_code_first) {
  composing_state st(ab_x, 1);
  convert(st.get(), "a");
  call_result r = convert(st.get(), "cd");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "acd");
  EXPECT_EQ(st->compose_buf_len, 0u);
}

TEST(compose_carried, a_carried_code_alone_consumes_no_input) {
  composing_state st(ab_x, 1);
  convert(st.get(), "a");
  uint32_t inc = INC_NONE;
  const unsigned char in[] = {'c'};
  EXPECT_EQ(generic_read_compose_char(st.get(), in, 1, &inc), 0);
  EXPECT_EQ(inc, static_cast<uint32_t>('a'));
  EXPECT_EQ(st->compose_buf_len, 0u);
  EXPECT_EQ(generic_read_compose_char(st.get(), in, 1, &inc), 1);
  EXPECT_EQ(inc, static_cast<uint32_t>('c'));
}

TEST(compose_carried, an_unreadable_later_character_keeps_the_order) {
  composing_state st(ab_x, 1);
  convert(st.get(), "a");
  call_result r = convert(st.get(), "\xFF"
                                    "b");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(st->compose_buf_len, 0u);
  st->flags = CONV_HEX_ILLEGAL;
  convert(st.get(), "a");
  r = convert(st.get(), "\xFE"
                        "b"); // a byte that stores no character ends the match too
  EXPECT_EQ(r.out, "ab");
  convert(st.get(), "a");
  r = convert(st.get(), "\xFF"
                        "b");
  EXPECT_EQ(r.out, "aIL--FFb");
}

TEST(compose_carried, the_rest_of_the_carried_codes_is_matched_again) {
  composing_state st(carried_tab, 3);
  convert(st.get(), "ab"); // an open a, b (it begins a, b, c)
  EXPECT_EQ(st->compose_buf_len, 2u);
  // a, b, d: a alone; then b, d -> Z, as one call over "abd" gives.
  EXPECT_EQ(convert(st.get(), "d").out, "aZ");
  composing_state one(carried_tab, 3);
  EXPECT_EQ(convert(one.get(), "abd").out, "aZ");
  // a, b, q: a alone, then b alone (b, q begins nothing), then q.
  convert(st.get(), "ab");
  EXPECT_EQ(convert(st.get(), "q").out, "abq");
  // Completed across calls: a, b, c -> Y.
  convert(st.get(), "a");
  convert(st.get(), "b");
  EXPECT_EQ(convert(st.get(), "c").out, "Y");
}

TEST(compose_carried, composed_code_that_does_not_fit_keeps_the_carried_codes) {
  composing_state st(ab_x, 1);
  convert(st.get(), "a");
  call_result r = convert(st.get(), "b", 0);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(st->compose_buf_len, 1u);
  // The multi-character replacement of ascii_dst_multi does not fit either: a stays carried.
  composing_state multi(ab_x, 1, &byte_src, &ascii_dst_multi);
  convert(multi.get(), "a");
  EXPECT_EQ(multi->compose_buf_len, 1u);
  r = convert(multi.get(), "\x83", 2); // a alone is written, then <?> does not fit
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(multi->compose_buf_len, 0u);
  // A composed code that does not fit: the carried a is put back.
  composing_state wide(ab_x, 1, &byte_src, &u32_dst);
  convert(wide.get(), "a");
  r = convert(wide.get(), "b", 3);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(wide->compose_buf_len, 1u);
  EXPECT_EQ(wide->compose_buf[0], static_cast<uint32_t>('a'));
  r = convert(wide.get(), "b", 4);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, std::string("\0\0\0X", 4));
  EXPECT_EQ(wide->compose_buf_len, 0u);
}

TEST(compose_carried, a_carried_code_alone_that_does_not_fit_stays_carried) {
  composing_state st(ab_x, 1, &byte_src, &u32_dst);
  convert(st.get(), "a");
  call_result r = convert(st.get(), "c", 3);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(st->compose_buf_len, 1u);
  r = convert(st.get(), "c", 8);
  EXPECT_EQ(r.out, std::string("\0\0\0a\0\0\0c", 8));
}

TEST(compose_carried, any_split_writes_what_one_call_writes) {
  const std::string inputs[] = {"abcabdabqab", "aabbcc", "abdbdabcx", "eabe", "ab", "a"};
  for (const std::string &input : inputs) {
    composing_state one(carried_tab, 3);
    const call_result r = convert(one.get(), input, 256);
    ASSERT_FALSE(r.failed());
    const std::string expected = r.out + reset(one.get(), 256).out;
    for (unsigned cuts = 0; cuts < (1u << (input.size() - 1)); ++cuts) {
      composing_state st(carried_tab, 3);
      std::string out;
      size_t start = 0;
      for (size_t i = 1; i <= input.size(); ++i) {
        if (i == input.size() || (cuts >> (i - 1) & 1u)) {
          const call_result p = convert(st.get(), std::string_view(input).substr(start, i - start));
          ASSERT_FALSE(p.failed());
          out += p.out;
          start = i;
        }
      }
      out += reset(st.get(), 256).out;
      ASSERT_EQ(out, expected) << input << " cuts " << cuts;
    }
  }
}

TEST(decompose, composed_target_codes_are_written_as_their_sequence) {
  // ascii_dst maps U+00C1 (byte_src 0x84) to 0xFFFF0001 and U+00C2 (0x85) to 0xFFFF0002.
  const compose_entry tab[] = {{{'A', '\'', 0, 0}, 2, 0xFFFF0001u}, {{0, 0, 0, 0}, 0, 0xFFFF0003u}};
  test_state st(&byte_src, &ascii_dst);
  st->compose_tab = tab;
  st->compose_tab_len = 2;
  st->compose_dir = 1;
  call_result r = convert(st.get(), "x\x84\x85y");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "xA'y"); // 0xFFFF0002 has no entry: nothing written, no error
  // The decomposed sequence is all or nothing with the rest of the run.
  r = convert(st.get(), "\x84", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "");
  // Direct: an entry with seq_len 0 expands to nothing; plain codes are written plainly.
  const uint32_t run[] = {0xFFFF0003u, 'q', 0xFFFF0001u};
  char buf[8];
  char *o = buf;
  size_t left = sizeof buf;
  generic_output_str(st.get(), run, sizeof run, &o, &left);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(o - buf)), "qA'");
}

TEST(decompose, direction_other_than_one_does_nothing) {
  const compose_entry tab[] = {{{'A', '\'', 0, 0}, 2, 0xFFFF0001u}};
  test_state st(&byte_src, &ascii_dst);
  st->compose_tab = tab;
  st->compose_tab_len = 1;
  st->compose_dir = 2;
  EXPECT_EQ(convert(st.get(), "x\x84y").out, "xy"); // written plainly: the writer fails, dropped
  EXPECT_EQ(convert(st.get(), "ab").out, "ab");     // and no composing read either
}
