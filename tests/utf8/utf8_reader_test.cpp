/*
 * Tests the two UTF-8 readers: read_utf8_char, which decodes a byte sequence, and read_utf8_wchar,
 * which takes a 32-bit value in host byte order. Each call reports through three channels: the
 * returned byte count, the state's _errno and the stored code, which keeps the value UNSET when
 * the input is refused. Tables of accepted and refused inputs cover the boundaries, and a loop
 * over all two-byte inputs compares the byte reader with a small model. The death tests pin the
 * preconditions, which differ between the readers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "encodings/utf8/utf8.h"
#include "tests/utf8/utf8_read_call.h"

namespace {

// Each call gets a fresh state from read_with, which matters because the byte reader stops the
// process when _errno is already set.
read_result read_char(const bytes &input) {
  return read_with(read_utf8_char, input);
}

struct accepted_case {
  bytes input;
  uint32_t value;
  int length;
};

// The rows sit at the first and last value of the lengths, so a wrong shift or mask shows. E4 B8
// AD, for example, gives (4 << 12) | (0x38 << 6) | 0x2D = 4E2D. Surrogates, FFFE, FFFF and values
// above 10FFFF are accepted here, up to 7FFFFFFF in six bytes.
const accepted_case accepted_cases[] = {
    {{0x41}, 0x41, 1},
    {{0x00}, 0x00, 1},
    {{0x7F}, 0x7F, 1},
    {{0x41, 0xC3, 0xA9}, 0x41, 1}, // one character per call
    {{0xC2, 0x80}, 0x80, 2},
    {{0xC3, 0xA9}, 0xE9, 2},
    {{0xC3, 0xA9, 0x41}, 0xE9, 2},
    {{0xDF, 0xBF}, 0x7FF, 2},
    {{0xE0, 0xA0, 0x80}, 0x800, 3},
    {{0xE4, 0xB8, 0xAD}, 0x4E2D, 3},
    {{0xED, 0xA0, 0x80}, 0xD800, 3},
    {{0xEF, 0xBF, 0xBE}, 0xFFFE, 3},
    {{0xEF, 0xBF, 0xBF}, 0xFFFF, 3},
    {{0xF0, 0x90, 0x80, 0x80}, 0x10000, 4},
    {{0xF4, 0x8F, 0xBF, 0xBF}, 0x10FFFF, 4},
    {{0xF4, 0x90, 0x80, 0x80}, 0x110000, 4},
    {{0xF7, 0xBF, 0xBF, 0xBF}, 0x1FFFFF, 4},
    {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0x200000, 5},
    {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 0x3FFFFFF, 5},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0x4000000, 6},
    {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0x7FFFFFFF, 6},
    // Over-long forms of three to six bytes are accepted as their value.
    {{0xE0, 0x80, 0x80}, 0x00, 3},
    {{0xE0, 0x81, 0x81}, 0x41, 3},
    {{0xE0, 0x9F, 0xBF}, 0x7FF, 3},
    {{0xF0, 0x80, 0x80, 0x80}, 0x00, 4},
    {{0xF0, 0x8F, 0xBF, 0xBF}, 0xFFFF, 4},
    {{0xF8, 0x80, 0x80, 0x80, 0x80}, 0x00, 5},
    {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 0x1FFFFF, 5},
    {{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}, 0x00, 6},
    {{0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, 0x3FFFFFF, 6},
};

// The consumed count depends on the error: with EILSEQ it runs through the offending byte, with
// EINVAL it is 0.
struct refused_case {
  bytes input;
  int state_code;
  int consumed;
};

const refused_case refused_cases[] = {
    // Bytes that cannot begin a character, including the leads of over-long two-byte forms.
    {{0xC0, 0x80}, EILSEQ, 1},
    {{0xC1, 0xBF}, EILSEQ, 1},
    {{0x80}, EILSEQ, 1},
    {{0xBF, 0x80}, EILSEQ, 1},
    {{0xFE}, EILSEQ, 1},
    {{0xFF, 0x80, 0x80}, EILSEQ, 1},
    // A non-continuation byte belongs to the illegal sequence; nothing after it is examined.
    {{0xC3, 0x41}, EILSEQ, 2},
    {{0xC3, 0xC3, 0xA9}, EILSEQ, 2},
    {{0xE4, 0x41}, EILSEQ, 2},
    {{0xE4, 0xB8, 0x41}, EILSEQ, 3},
    {{0xE4, 0xB8, 0xE4, 0xB8, 0xAD}, EILSEQ, 3},
    {{0xF0, 0x90, 0x80, 0x41}, EILSEQ, 4},
    {{0xF8, 0x88, 0x80, 0x80, 0x41}, EILSEQ, 5},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x41}, EILSEQ, 6},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0xFC}, EILSEQ, 6},
    // The input ends inside a character: nothing is consumed.
    {{0xC3}, EINVAL, 0},
    {{0xE4}, EINVAL, 0},
    {{0xE4, 0xB8}, EINVAL, 0},
    {{0xF0, 0x90, 0x80}, EINVAL, 0},
    {{0xF8, 0x88, 0x80, 0x80}, EINVAL, 0},
    {{0xFC}, EINVAL, 0},
    {{0xFC, 0x84, 0x80, 0x80, 0x80}, EINVAL, 0},
};

} // namespace

TEST(utf8_reader, reads_every_form_as_its_value_and_length) {
  for (const accepted_case &c : accepted_cases) {
    SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << c.value);
    // Some inputs are longer than the character they begin with, so the length check also shows
    // that the reader stops after one.
    const read_result r = read_char(c.input);
    EXPECT_EQ(r.consumed, c.length);
    EXPECT_EQ(r.state_code, 0);
    EXPECT_EQ(r.inc, c.value);
  }
}

TEST(utf8_reader, refuses_illegal_and_truncated_input_with_its_extent_storing_nothing) {
  for (size_t i = 0; i < std::size(refused_cases); ++i) {
    const refused_case &c = refused_cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    const read_result r = read_char(c.input);
    EXPECT_EQ(r.state_code, c.state_code);
    EXPECT_EQ(r.consumed, c.consumed);
    EXPECT_EQ(r.inc, UNSET);
  }
}

TEST(utf8_reader, examines_no_byte_beyond_the_bytes_left) {
  // The byte that would complete the character lies just past the input the reader is given.
  const bytes complete = {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF};
  // Stops at five of the six bytes, since with all six the character would be complete. The rest
  // is readable memory, so a reader that looked too far would not fault but would return 6 instead
  // of 0.
  for (size_t left = 1; left < complete.size(); ++left) {
    SCOPED_TRACE(testing::Message() << left << " bytes left");
    generic_state st{};
    uint32_t inc = UNSET;
    EXPECT_EQ(read_utf8_char(&st, complete.data(), left, &inc), 0);
    EXPECT_EQ(st._errno, EINVAL);
    EXPECT_EQ(inc, UNSET);
  }
}

TEST(utf8_reader, an_illegal_byte_before_the_end_wins_over_the_shortage) {
  // F0 announces four bytes and only two are there, yet 41 can never continue a character, so more
  // input could not help and the answer is EILSEQ, not EINVAL.
  const read_result r = read_char({0xF0, 0x41});
  EXPECT_EQ(r.state_code, EILSEQ);
  EXPECT_EQ(r.consumed, 2);
}

TEST(utf8_reader, lead_byte_table_gives_each_byte_its_character_length) {
  // Bytes that begin no character keep -2: the continuation bytes 80 to BF, then C0, C1, FE and
  // FF.
  for (unsigned b = 0; b < 256; ++b) {
    int expected = -2;
    if (b <= 0x7F)
      expected = 1;
    else if (b >= 0xC2 && b <= 0xDF)
      expected = 2;
    else if (b >= 0xE0 && b <= 0xEF)
      expected = 3;
    else if (b >= 0xF0 && b <= 0xF7)
      expected = 4;
    else if (b >= 0xF8 && b <= 0xFB)
      expected = 5;
    else if (b >= 0xFC && b <= 0xFD)
      expected = 6;
    EXPECT_EQ(number_of_bytes_in_utf8_char[b], expected) << "byte 0x" << std::hex << b;
  }
}

// Every pair of bytes against a reference decoder written from the rules: the first byte's length,
// then a continuation byte or the end of the character.
TEST(utf8_reader, every_two_byte_input_matches_the_reference_decoder) {
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      read_result expected{};
      // The model takes the length from the module's own table, so it is only as good as the test
      // of that table above.
      const int n = number_of_bytes_in_utf8_char[a];
      const bool continuation = b >= 0x80 && b <= 0xBF;
      // The order of the cases matters: a bad second byte must be ruled out before the length
      // decides between a finished and a cut character. C3 A9 gives (3 << 6) | 0x29 = E9 with 2
      // consumed; E4 B8 lacks its third byte and gives EINVAL with 0; E4 41 gives EILSEQ with 2.
      if (n < 0)
        expected = {1, EILSEQ, UNSET};
      else if (n == 1)
        expected = {1, 0, a};
      else if (!continuation)
        expected = {2, EILSEQ, UNSET};
      else if (n == 2)
        expected = {2, 0, ((a & 0x1Fu) << 6) | (b & 0x3Fu)};
      else
        expected = {0, EINVAL, UNSET};
      const read_result r =
          read_char({static_cast<unsigned char>(a), static_cast<unsigned char>(b)});
      // ASSERT rather than EXPECT, so that one fault ends the test instead of being reported for
      // thousands of pairs.
      ASSERT_EQ(r.consumed, expected.consumed) << std::hex << a << ' ' << b;
      ASSERT_EQ(r.state_code, expected.state_code) << std::hex << a << ' ' << b;
      ASSERT_EQ(r.inc, expected.inc) << std::hex << a << ' ' << b;
    }
  }
}

TEST(utf8_reader, broken_preconditions_stop_the_process_with_the_expression) {
  const char *expression = "st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0";
  const unsigned char input[] = {0x41};
  uint32_t inc = 0;
  generic_state st{};
  EXPECT_DEATH((void)read_utf8_char(nullptr, input, 1, &inc), expression);
  EXPECT_DEATH((void)read_utf8_char(&st, nullptr, 1, &inc), expression);
  EXPECT_DEATH((void)read_utf8_char(&st, input, 0, &inc), expression);
  // Set only now, so that each call above breaks a single condition and this one breaks the last.
  st._errno = EILSEQ;
  EXPECT_DEATH((void)read_utf8_char(&st, input, 1, &inc), expression);
}

struct wide_case {
  bytes input;
  int state_code;
  int consumed;
  uint32_t inc;
};

// Copies the value as it lies in memory, so the tables hold on either byte order; on a
// little-endian machine 4E2D becomes 2D 4E 00 00.
bytes host_order(uint32_t value) {
  bytes b(4);
  std::memcpy(b.data(), &value, 4);
  return b;
}

TEST(utf8_wide_reader, reads_four_byte_values_and_refuses_the_noncharacters_fffe_and_ffff) {
  // Unlike the byte reader, this one refuses FFFE and FFFF and returns the bytes left for a cut
  // character, not 0. FFFFFFFF is still read as a value here, though dummy_inc_to_ucs4 refuses it
  // afterwards.
  const wide_case cases[] = {
      {host_order(0x4E2D), 0, 4, 0x4E2D},
      {host_order(0x0000), 0, 4, 0x0000},
      {host_order(0xD800), 0, 4, 0xD800},
      {host_order(0xFFFD), 0, 4, 0xFFFD},
      {host_order(0x10000), 0, 4, 0x10000},
      {host_order(0x110000), 0, 4, 0x110000},
      {host_order(0xFFFFFFFF), 0, 4, 0xFFFFFFFF},
      {host_order(0xFFFE), EILSEQ, 4, UNSET},
      {host_order(0xFFFF), EILSEQ, 4, UNSET},
      // Fewer than four bytes: the bytes left are the incomplete character's extent.
      {{0x2D}, EINVAL, 1, UNSET},
      {{0x2D, 0x4E}, EINVAL, 2, UNSET},
      {{0x2D, 0x4E, 0x00}, EINVAL, 3, UNSET},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const wide_case &c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    generic_state st{};
    bytes exact(c.input);
    uint32_t inc = UNSET;
    EXPECT_EQ(read_utf8_wchar(&st, exact.data(), exact.size(), &inc), c.consumed);
    EXPECT_EQ(st._errno, c.state_code);
    EXPECT_EQ(inc, c.inc);
  }
}

TEST(utf8_wide_reader, reads_from_an_unaligned_stream) {
  // One byte of padding puts the three values at offsets 1, 5 and 9, none a multiple of four. The
  // last read has exactly four bytes left.
  bytes stream(1 + 4 * 3);
  for (size_t i = 0; i < 3; ++i) {
    const uint32_t value = 0x4E2Du + static_cast<uint32_t>(i);
    std::memcpy(stream.data() + 1 + 4 * i, &value, 4);
  }
  for (size_t i = 0; i < 3; ++i) {
    generic_state st{};
    uint32_t inc = UNSET;
    ASSERT_EQ(read_utf8_wchar(&st, stream.data() + 1 + 4 * i, stream.size() - 1 - 4 * i, &inc), 4);
    EXPECT_EQ(inc, 0x4E2Du + i);
  }
}

TEST(utf8_wide_reader, reads_with_a_state_code_already_set) {
  generic_state st{};
  // The byte reader would stop the process in this state; the wide reader has no such
  // precondition.
  st._errno = EILSEQ;
  const bytes input = host_order(0x4E2D);
  uint32_t inc = UNSET;
  EXPECT_EQ(read_utf8_wchar(&st, input.data(), input.size(), &inc), 4);
  EXPECT_EQ(inc, 0x4E2Du);
}

TEST(utf8_wide_reader, broken_preconditions_stop_the_process_with_the_expression) {
  // This text also begins the byte reader's longer expression, and EXPECT_DEATH accepts a match
  // anywhere in the output, so it is the test above that shows the _errno condition to be absent.
  const char *expression = "st != NULL && inbuf != NULL && inbytesleft != 0";
  const bytes input = host_order(0x41);
  uint32_t inc = 0;
  generic_state st{};
  EXPECT_DEATH((void)read_utf8_wchar(nullptr, input.data(), 4, &inc), expression);
  EXPECT_DEATH((void)read_utf8_wchar(&st, nullptr, 4, &inc), expression);
  EXPECT_DEATH((void)read_utf8_wchar(&st, input.data(), 0, &inc), expression);
}
