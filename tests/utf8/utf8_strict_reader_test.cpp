/*
 * Checks the strict UTF-8 reader behind utf8_strict_desc in two ways: against a hand-written
 * table, and against a model swept over millions of short inputs. The model, well_formed_starts,
 * learns the proper starts of sequences from the writer and derives the result due for an input,
 * which expect_as_reference compares with the reader's. A character gives its length and value, an
 * illegal start gives EILSEQ and its extent, and a cut sequence gives EINVAL with nothing
 * consumed. Further tests cover the limit of bytes left, the preconditions and how the two
 * descriptors differ.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_strict.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"
#include "tests/utf8/utf8_read_call.h"

namespace {

read_result read_strict(const bytes &input) {
  return read_with(utf8_strict_desc.read_char, input);
}

// The expected result holds the bytes consumed, the state code and the value; a value of UNSET
// means that the reader must not have stored one.
struct strict_case {
  const char *what;
  bytes input;
  read_result expected;
};

// Bytes after the first unit must not matter: "ascii" has two more bytes but consumes 1. For
// "chinese", E4 B8 AD carries the bits 4, 0x38 and 0x2D, and (4 << 12) | (0x38 << 6) | 0x2D is
// 0x4E2D.
const strict_case strict_cases[] = {
    // Every length class, at the edges of its range.
    {"ascii", {0x41, 0xC3, 0xA9}, {1, 0, 0x41}},
    {"nul", {0x00}, {1, 0, 0x00}},
    {"first_two_byte", {0xC2, 0x80}, {2, 0, 0x80}},
    {"last_two_byte", {0xDF, 0xBF}, {2, 0, 0x7FF}},
    {"first_three_byte", {0xE0, 0xA0, 0x80}, {3, 0, 0x800}},
    {"chinese", {0xE4, 0xB8, 0xAD}, {3, 0, 0x4E2D}},
    {"last_before_surrogates", {0xED, 0x9F, 0xBF}, {3, 0, 0xD7FF}},
    {"first_after_surrogates", {0xEE, 0x80, 0x80}, {3, 0, 0xE000}},
    {"noncharacter_fffe", {0xEF, 0xBF, 0xBE}, {3, 0, 0xFFFE}},
    {"first_four_byte", {0xF0, 0x90, 0x80, 0x80}, {4, 0, 0x10000}},
    {"emoji", {0xF0, 0x9F, 0x98, 0x80}, {4, 0, 0x1F600}},
    {"last_scalar", {0xF4, 0x8F, 0xBF, 0xBF}, {4, 0, 0x10FFFF}},
    // Over-long forms: the lead byte alone is the unit, or begins nothing at all.
    {"overlong_nul_two_bytes", {0xC0, 0x80}, {1, EILSEQ, UNSET}},
    {"overlong_two_bytes_c1", {0xC1, 0xBF}, {1, EILSEQ, UNSET}},
    {"overlong_slash_three_bytes", {0xE0, 0x80, 0xAF}, {1, EILSEQ, UNSET}},
    {"overlong_three_bytes_edge", {0xE0, 0x9F, 0xBF}, {1, EILSEQ, UNSET}},
    {"overlong_four_bytes", {0xF0, 0x8F, 0xBF, 0xBF}, {1, EILSEQ, UNSET}},
    // Surrogates and values above U+10FFFF.
    {"high_surrogate", {0xED, 0xA0, 0x80}, {1, EILSEQ, UNSET}},
    {"low_surrogate", {0xED, 0xBF, 0xBF}, {1, EILSEQ, UNSET}},
    {"above_10ffff", {0xF4, 0x90, 0x80, 0x80}, {1, EILSEQ, UNSET}},
    {"lead_f5", {0xF5, 0x80, 0x80, 0x80}, {1, EILSEQ, UNSET}},
    {"lead_f7", {0xF7, 0xBF, 0xBF, 0xBF}, {1, EILSEQ, UNSET}},
    // Five- and six-byte forms begin nothing.
    {"five_bytes", {0xF8, 0x88, 0x80, 0x80, 0x80}, {1, EILSEQ, UNSET}},
    {"six_bytes", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {1, EILSEQ, UNSET}},
    {"byte_fe", {0xFE}, {1, EILSEQ, UNSET}},
    {"byte_ff", {0xFF}, {1, EILSEQ, UNSET}},
    {"lone_continuation", {0x80, 0x41}, {1, EILSEQ, UNSET}},
    // The maximal subpart stops before the byte that cannot continue it.
    {"two_byte_lead_before_letter", {0xC3, 0x41}, {1, EILSEQ, UNSET}},
    {"three_byte_lead_before_letter", {0xE4, 0x41}, {1, EILSEQ, UNSET}},
    {"three_byte_start_before_letter", {0xE4, 0xB8, 0x41}, {2, EILSEQ, UNSET}},
    {"three_byte_start_before_lead", {0xE4, 0xB8, 0xE4, 0xB8, 0xAD}, {2, EILSEQ, UNSET}},
    {"four_byte_start_before_letter", {0xF0, 0x9F, 0x98, 0x41}, {3, EILSEQ, UNSET}},
    {"four_byte_start_of_two", {0xF1, 0x80, 0xC3, 0xA9}, {2, EILSEQ, UNSET}},
    // The input ends inside a well-formed start: nothing consumed.
    {"lone_two_byte_lead", {0xC3}, {0, EINVAL, UNSET}},
    {"lone_e0", {0xE0}, {0, EINVAL, UNSET}},
    {"cut_three_byte", {0xE4, 0xB8}, {0, EINVAL, UNSET}},
    {"lone_f4", {0xF4}, {0, EINVAL, UNSET}},
    {"cut_four_byte", {0xF0, 0x9F, 0x98}, {0, EINVAL, UNSET}},
    // An illegal byte before the end wins over the shortage.
    {"cut_surrogate", {0xED, 0xA0}, {1, EILSEQ, UNSET}},
    {"cut_overlong", {0xF0, 0x80}, {1, EILSEQ, UNSET}},
};

// The well-formed sequences and all their starts, made with the writer from every scalar value:
// the reference that the reader is swept against, independent of its tables.
class well_formed_starts {
public:
  well_formed_starts() {
    generic_state st{};
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
      // With surrogates left out, ED A0 is no start, while ED still is one through U+D000 to
      // U+D7FF. This is why ED A0 80 has an illegal extent of 1 and not 2.
      if (c >= 0xD800 && c <= 0xDFFF)
        continue;
      unsigned char form[6];
      const int len = encodings::write_utf8(&st, c, form, sizeof form);
      // Stops before len, so complete forms stay out of the set and a one-byte form adds nothing.
      // E4 B8 AD adds E4 and E4 B8.
      for (int k = 1; k < len; ++k)
        starts_.insert(key(form, static_cast<size_t>(k)));
    }
  }

  // What a strict reader must do with in[0..n): the longest well-formed start decides.
  read_result expected(const unsigned char *in, size_t n) const {
    // For E4 B8 41, the keys of E4 and E4 B8 are found and that of E4 B8 41 is not, so start ends
    // at 2. The three bytes complete no character either, and the result is 2 bytes with EILSEQ.
    size_t start = 0; // bytes of the longest proper start of a sequence
    while (start < n && start < 4 && starts_.count(key(in, start + 1)) != 0)
      ++start;
    // One byte more than a proper start may complete a character.
    if (start < n && start < 4) {
      uint32_t value = 0;
      if (completes(in, start + 1, &value))
        return {static_cast<int>(start + 1), 0, value};
    }
    // The whole input is a proper start, so more bytes could still complete it: E4 B8 alone gives
    // start == n == 2, hence EINVAL and 0 consumed.
    if (start == n && n > 0 && start < 4)
      return {0, EINVAL, UNSET};
    // A byte that begins nothing still counts as one illegal byte, so a lone 0x80 gives 1 and not
    // 0.
    return {start == 0 ? 1 : static_cast<int>(start), EILSEQ, UNSET};
  }

private:
  // Packs the length above the bytes, so that sequences of different lengths cannot share a key
  // even when they begin with zero bytes. E4 B8 becomes 0x2E4B8; four bytes, the longest asked
  // for, need 35 bits.
  static uint64_t key(const unsigned char *in, size_t len) {
    uint64_t k = len;
    for (size_t i = 0; i < len; ++i)
      k = (k << 8) | in[i];
    return k;
  }

  // in[0..len) is the writer's form of some scalar value.
  static bool completes(const unsigned char *in, size_t len, uint32_t *value) {
    // The lenient reader proposes a value and the writer then confirms it. C0 80 may read as 0,
    // but the writer's form of 0 is the single byte 00, so the lengths differ and the sequence is
    // refused.
    generic_state lenient{};
    uint32_t v = 0;
    if (read_utf8_char(&lenient, in, len, &v) != static_cast<int>(len) || lenient._errno != 0)
      return false;
    // Surrogates and values above 0x10FFFF are refused by value, because writing them back could
    // reproduce the same bytes and so would not expose them.
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
      return false;
    unsigned char form[6];
    if (encodings::write_utf8(&lenient, v, form, sizeof form) != static_cast<int>(len) ||
        std::memcmp(form, in, len) != 0)
      return false;
    *value = v;
    return true;
  }

  // Keys of one to three bytes, filled by the constructor and just looked up afterwards.
  std::unordered_set<uint64_t> starts_;
};

// Built at the first call and then shared, since the constructor walks through more than a million
// values.
const well_formed_starts &reference() {
  static const well_formed_starts r;
  return r;
}

void expect_as_reference(const bytes &input) {
  const read_result expected = reference().expected(input.data(), input.size());
  const read_result r = read_strict(input);
  // The text is put together for a mismatch alone, which keeps the sweeps fast. Bytes are shown in
  // decimal, so E4 appears as 228. ADD_FAILURE does not stop the sweep, and later mismatches are
  // reported too.
  if (!(r == expected)) {
    std::string shown;
    for (unsigned char b : input)
      shown += testing::PrintToString(static_cast<unsigned>(b)) + " ";
    ADD_FAILURE() << "input " << shown << ": consumed " << r.consumed << " code " << r.state_code
                  << " value " << r.inc << ", expected " << expected.consumed << " code "
                  << expected.state_code << " value " << expected.inc;
  }
}

// Bytes that stand for every class a byte after the first can fall in.
constexpr unsigned char edge_bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                        0x9F, 0xA0, 0xBF, 0xC0, 0xE4, 0xFF};

} // namespace

TEST(utf8_strict_reader, reads_each_case_with_its_value_or_illegal_extent) {
  for (const strict_case &c : strict_cases) {
    SCOPED_TRACE(c.what);
    const read_result r = read_strict(c.input);
    EXPECT_EQ(r.consumed, c.expected.consumed);
    EXPECT_EQ(r.state_code, c.expected.state_code);
    EXPECT_EQ(r.inc, c.expected.inc);
  }
}

// Covers all one-byte and two-byte inputs, and the three-byte inputs whose first byte is E0 or
// above: 32 * 256 * 256, or 2,097,152 of them.
TEST(utf8_strict_reader, every_input_of_up_to_three_bytes_matches_the_reference) {
  for (unsigned a = 0; a < 256; ++a) {
    expect_as_reference({static_cast<unsigned char>(a)});
    for (unsigned b = 0; b < 256; ++b) {
      expect_as_reference({static_cast<unsigned char>(a), static_cast<unsigned char>(b)});
      if (a < 0xE0)
        continue; // the first two bytes settle everything that starts below E0
      for (unsigned c = 0; c < 256; ++c)
        expect_as_reference({static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                             static_cast<unsigned char>(c)});
    }
  }
}

// The second byte runs through all continuation bytes and C0, the first value past them; the third
// takes just the edge values, which holds the sweep to 8 * 65 * 12 * 256 = 1,597,440 inputs. Leads
// F5 to F7 are included although they begin nothing, so an extent of 1 is due there.
TEST(utf8_strict_reader, four_byte_inputs_match_the_reference) {
  for (unsigned a = 0xF0; a <= 0xF7; ++a)
    for (unsigned b = 0x80; b <= 0xC0; ++b)
      for (unsigned c : edge_bytes)
        for (unsigned d = 0; d < 256; ++d)
          expect_as_reference({static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                               static_cast<unsigned char>(c), static_cast<unsigned char>(d)});
}

TEST(utf8_strict_reader, examines_no_byte_beyond_the_bytes_left) {
  // The missing bytes are really there in memory, just past the stated length. A reader that
  // looked at them would find U+10FFFF and return 4 instead of 0 with EINVAL.
  const bytes complete = {0xF4, 0x8F, 0xBF, 0xBF};
  for (size_t left = 1; left < complete.size(); ++left) {
    SCOPED_TRACE(testing::Message() << left << " bytes left");
    // A new state for each length, because the reader requires _errno to be 0 on entry and the
    // previous round left EINVAL in it.
    generic_state st{};
    uint32_t inc = UNSET;
    EXPECT_EQ(utf8_strict_desc.read_char(&st, complete.data(), left, &inc), 0);
    EXPECT_EQ(st._errno, EINVAL);
    EXPECT_EQ(inc, UNSET);
  }
}

TEST(utf8_strict_reader, broken_preconditions_stop_the_process_with_the_expression) {
  // EXPECT_DEATH takes this as a regular expression; it has no special characters, so it matches
  // literally and must follow the wording of the checked condition exactly.
  const char *expression = "st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0";
  const unsigned char input[] = {0x41};
  uint32_t inc = 0;
  generic_state st{};
  EXPECT_DEATH((void)utf8_strict_desc.read_char(nullptr, input, 1, &inc), expression);
  EXPECT_DEATH((void)utf8_strict_desc.read_char(&st, input, 0, &inc), expression);
  // A code left by an earlier call breaks the last part of the condition: callers have to clear
  // _errno before they read again.
  st._errno = EILSEQ;
  EXPECT_DEATH((void)utf8_strict_desc.read_char(&st, input, 1, &inc), expression);
}

TEST(utf8_strict_desc, differs_from_utf8_desc_in_its_byte_reader_only) {
  EXPECT_EQ(utf8_strict_desc.read_char,
            &generic_engine::checked_read_char<&utf8_strict_source::read_char>);
  // Once the lenient reader is put into a copy, the two descriptors must agree byte for byte, so a
  // difference in another member fails here.
  encoding_desc lenient_reader = utf8_strict_desc;
  lenient_reader.read_char = utf8_desc.read_char;
  EXPECT_EQ(std::memcmp(&lenient_reader, &utf8_desc, sizeof lenient_reader), 0);
}

// The same bytes E0 80 AF are an over-long slash that the strict table expects to fail with an
// extent of 1; here all three are consumed and give 0x2F.
TEST(utf8_desc, keeps_its_lenient_reader) {
  EXPECT_EQ(utf8_desc.read_char, &generic_engine::checked_read_char<&utf8_source::read_char>);
  EXPECT_EQ(read_with(utf8_desc.read_char, {0xE0, 0x80, 0xAF}), (read_result{3, 0, 0x2F}));
}
