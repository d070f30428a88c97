/*
 * Feeds byte sequences to the reader of gb18030_desc and compares the bytes consumed, the error
 * left in the state and the code stored. The expected triple comes from a table of chosen cases or
 * from the reference classification of the same bytes, translated into the reader's terms. Each
 * read gets a fresh state, so cases do not affect one another. The loops take all inputs of one
 * and two bytes, then the well-formed four-byte sequences, whole and cut, and then arbitrary bytes
 * after a valid four-byte start.
 */
#include <cerrno>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030.h"
#include "tests/support/gb18030_reference.h"

namespace {

// Three outcomes are possible: a code has a positive length and error 0, an illegal unit has a
// positive length and EILSEQ, and input that ends too early has length 0 and EINVAL.
struct read_result {
  int consumed;
  int error;
  uint32_t inc; // left at the sentinel when nothing is stored
};

// No well-formed code equals this, as its second byte, 0xAD, is outside 0x30 to 0x39; a stored
// code therefore cannot pass for an untouched output.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

// The size offered is separate from the vector's, so a four-byte buffer can be read as if it ended
// after three. The state is new each time because the reader asserts that no error is set on
// entry.
read_result read(const std::vector<unsigned char> &bytes, size_t available) {
  generic_state st{};
  uint32_t inc = UNTOUCHED;
  const int consumed = gb18030_desc.read_char(&st, bytes.data(), available, &inc);
  return {consumed, st._errno, inc};
}

// What the reader must do according to the reference reading. The reader takes a well-formed
// code whole whether or not it has a character: the mapping comes later.
read_result reference_read(const std::vector<unsigned char> &bytes, size_t available) {
  using gb18030_reference::unit_kind;
  const gb18030_reference::unit u = gb18030_reference::unit_at(bytes.data(), available);
  const int length = static_cast<int>(u.length);
  switch (u.kind) {
  case unit_kind::character:
  case unit_kind::unmapped:
    return {length, 0, u.code};
  case unit_kind::incomplete:
    // Nothing is consumed, whatever length the reference gives the partial unit, so a caller can
    // offer the same bytes again with more behind them.
    return {0, EINVAL, UNTOUCHED};
  case unit_kind::bad_lead:
  case unit_kind::bad_trail:
    break;
  }
  // Both kinds of illegal unit report how many bytes to pass over, and no code is stored.
  return {length, EILSEQ, UNTOUCHED};
}

// The ASSERTs leave only this function, so the loops in the tests continue after a mismatch.
void expect_same(const read_result &got, const read_result &want, const char *what) {
  ASSERT_EQ(got.consumed, want.consumed) << what;
  ASSERT_EQ(got.error, want.error) << what;
  ASSERT_EQ(got.inc, want.inc) << what;
}

struct reader_case {
  const char *name;
  std::vector<unsigned char> bytes;
  int consumed;
  int error;
  uint32_t inc;
};

} // namespace

TEST(gb18030_reader, extents_of_good_bad_and_truncated_input) {
  // An illegal unit includes the byte that breaks it: a bad lead counts 1, and a bad second, third
  // or fourth byte counts 2, 3 or 4. So 81 30 20 gives 3 with EILSEQ although a whole code would
  // need another byte, whereas 81 30 81 gives 0 with EINVAL.
  const reader_case cases[] = {
      {"ascii letter", {0x41}, 1, 0, 0x41},
      {"NUL is an ordinary character", {0x00}, 1, 0, 0},
      {"one character per call", {0x41, 0x81, 0x40}, 1, 0, 0x41},
      {"first two-byte code", {0x81, 0x40}, 2, 0, 0x8140},
      {"last two-byte code", {0xFE, 0xFE}, 2, 0, 0xFEFE},
      {"trail 0x80 is two-byte", {0x81, 0x80}, 2, 0, 0x8180},
      {"first four-byte code", {0x81, 0x30, 0x81, 0x30}, 4, 0, 0x81308130},
      {"last four-byte code", {0xFE, 0x39, 0xFE, 0x39}, 4, 0, 0xFE39FE39},
      {"lead 0x80", {0x80, 0x40}, 1, EILSEQ, UNTOUCHED},
      {"lead 0xFF", {0xFF}, 1, EILSEQ, UNTOUCHED},
      {"trail 0x7F", {0x81, 0x7F}, 2, EILSEQ, UNTOUCHED},
      {"trail 0xFF", {0x81, 0xFF}, 2, EILSEQ, UNTOUCHED},
      {"space after a lead byte belongs to the illegal unit",
       {0x81, 0x20, 0x41},
       2,
       EILSEQ,
       UNTOUCHED},
      {"bad third byte", {0x81, 0x30, 0x80, 0x30}, 3, EILSEQ, UNTOUCHED},
      {"bad fourth byte", {0x81, 0x30, 0x81, 0x3A}, 4, EILSEQ, UNTOUCHED},
      {"lone lead at the end", {0x81}, 0, EINVAL, UNTOUCHED},
      {"four-byte cut after two", {0x81, 0x30}, 0, EINVAL, UNTOUCHED},
      {"four-byte cut after three", {0x81, 0x30, 0x81}, 0, EINVAL, UNTOUCHED},
      {"illegal byte before the end wins over the shortage",
       {0x81, 0x30, 0x20},
       3,
       EILSEQ,
       UNTOUCHED},
  };
  for (const reader_case &c : cases)
    expect_same(read(c.bytes, c.bytes.size()), {c.consumed, c.error, c.inc}, c.name);
}

TEST(gb18030_reader, every_one_and_two_byte_input_matches_reference) {
  for (unsigned b1 = 0; b1 < 256; ++b1) {
    const std::vector<unsigned char> lone = {static_cast<unsigned char>(b1)};
    expect_same(read(lone, 1), reference_read(lone, 1), "one byte");
    // The second byte matters only after a lead: 41 81 must consume one byte, 81 40 two, and 81 30
    // none, because it begins a longer code.
    for (unsigned b2 = 0; b2 < 256; ++b2) {
      const std::vector<unsigned char> pair = {static_cast<unsigned char>(b1),
                                               static_cast<unsigned char>(b2)};
      expect_same(read(pair, 2), reference_read(pair, 2), "two bytes");
    }
  }
}

TEST(gb18030_reader, every_four_byte_sequence_matches_reference_whole_and_cut) {
  std::vector<unsigned char> bytes(4);
  for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1)
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
      for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          bytes = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2),
                   static_cast<unsigned char>(b3), static_cast<unsigned char>(b4)};
          expect_same(read(bytes, 4), reference_read(bytes, 4), "four bytes");
          // The fourth byte is still in memory but not offered, so the reader must report a
          // shortage instead of a code.
          expect_same(read(bytes, 3), reference_read(bytes, 3), "cut after three");
        }
}

TEST(gb18030_reader, every_third_and_fourth_byte_after_a_four_byte_start_matches_reference) {
  // The lowest and highest valid first pairs. With all 65,536 continuations each, they show that a
  // bad third byte ends the unit at 3 whatever follows it.
  const unsigned char starts[][2] = {{0x81, 0x30}, {0xFE, 0x39}};
  std::vector<unsigned char> bytes(4);
  for (const auto &start : starts)
    for (unsigned b3 = 0; b3 < 256; ++b3)
      for (unsigned b4 = 0; b4 < 256; ++b4) {
        bytes = {start[0], start[1], static_cast<unsigned char>(b3),
                 static_cast<unsigned char>(b4)};
        expect_same(read(bytes, 4), reference_read(bytes, 4), "any third and fourth byte");
      }
}

TEST(gb18030_reader, set_state_code_is_a_broken_precondition) {
  generic_state st{};
  // The other arguments are valid, so the pending error alone makes the asserted condition false.
  st._errno = EILSEQ;
  const unsigned char byte = 0x41;
  uint32_t inc = 0;
  EXPECT_DEATH(static_cast<void>(gb18030_desc.read_char(&st, &byte, 1, &inc)),
               "Assertion `st != NULL && inbuf != NULL && inbytesleft != 0 && "
               "st->_errno == 0' failed");
}
