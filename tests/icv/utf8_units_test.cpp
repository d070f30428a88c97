/*
 * Checks the UTF-8 classifier on short byte sequences: the extent and kind of an illegal unit, the
 * length and code point of a character, and the place where a buffer may be cut. The expectations
 * fit together: complete_prefix holds back a tail that more input could complete, and
 * classify_illegal throws for such a tail instead of calling it illegal.
 */
#include "utf8_units.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using icv::illegal_kind;

// The bytes may run on past the illegal unit; length counts only the leading ones that belong to
// it.
struct unit_case {
  std::vector<unsigned char> bytes;
  std::size_t length;
  illegal_kind kind;
};

TEST(icv_utf8_units, illegal_unit_is_the_maximal_subpart) {
  const unit_case cases[] = {
      {{0x80}, 1, illegal_kind::bad_lead_byte},
      {{0xBF, 0x80}, 1, illegal_kind::bad_lead_byte},
      {{0xF5, 0x80}, 1, illegal_kind::bad_lead_byte},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 1, illegal_kind::bad_lead_byte},
      {{0xFF}, 1, illegal_kind::bad_lead_byte},
      {{0xC0, 0x80}, 1, illegal_kind::overlong},
      {{0xC1, 0xBF}, 1, illegal_kind::overlong},
      {{0xE0, 0x80, 0xAF}, 1, illegal_kind::overlong},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 1, illegal_kind::overlong},
      {{0xED, 0xA0, 0x80}, 1, illegal_kind::surrogate},
      {{0xF4, 0x90, 0x80, 0x80}, 1, illegal_kind::beyond_unicode},
      {{0xE4, 0x41}, 1, illegal_kind::cut_off}, // the letter is no part of the unit
      {{0xC3, 0xC3, 0xA4}, 1, illegal_kind::cut_off},
      {{0xE4, 0xB8, 0x41}, 2, illegal_kind::cut_off},
      {{0xF0, 0x9F, 0x98, 0x41}, 3, illegal_kind::cut_off},
      {{0xF4, 0x8F, 0xBF, 0xE4}, 3, illegal_kind::cut_off},
  };
  for (const unit_case &c : cases) {
    // E4 B8 41 gives length 2, because B8 can follow E4 but 41 cannot go on from there. ED A0 80
    // gives 1, because A0 is already outside the range UTF-8 allows after ED.
    const icv::illegal_unit unit = icv::utf8_classifier().classify_illegal(c.bytes);
    // The index 1 % size wraps to 0 for a one-byte case, so the message never reads past the end
    // of the vector.
    EXPECT_EQ(unit.length, c.length)
        << "first bytes " << int{c.bytes[0]} << " " << int{c.bytes[1 % c.bytes.size()]};
    EXPECT_EQ(unit.kind, c.kind) << "first bytes " << int{c.bytes[0]} << " "
                                 << int{c.bytes[1 % c.bytes.size()]};
  }
}

TEST(icv_utf8_units, bytes_the_module_never_refuses_are_a_logic_error) {
  // Three sorts of input: no bytes at all, whole characters, and starts such as E4 B8 that are
  // merely unfinished.
  const std::vector<unsigned char> cases[] = {
      {}, {0x41}, {0xC3, 0xA4}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {0xE4}, {0xE4, 0xB8},
  };
  for (const auto &bytes : cases)
    EXPECT_THROW(icv::utf8_classifier().classify_illegal(bytes), std::logic_error)
        << bytes.size() << " bytes";
}

TEST(icv_utf8_units, characters_have_their_length_and_code_point) {
  const std::pair<std::vector<unsigned char>, char32_t> cases[] = {
      {{0x41}, 0x41},
      {{0xC3, 0xA4}, 0xE4},
      {{0xE4, 0xB8, 0xAD}, 0x4E2D},
      {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600},
      {{0xF4, 0x8F, 0xBF, 0xBF}, 0x10FFFF},
  };
  for (const auto &[bytes, code_point] : cases) {
    // The size of the vector is the expected length, so an entry must hold exactly one character.
    EXPECT_EQ(icv::utf8_classifier().character_length(bytes), bytes.size());
    EXPECT_EQ(icv::utf8_classifier().code_point(bytes), code_point);
  }
}

TEST(icv_utf8_units, a_cut_never_ends_inside_a_sequence_that_may_go_on) {
  struct cut_case {
    std::vector<unsigned char> bytes;
    std::size_t cut;
  };
  const cut_case cases[] = {
      {{'a', 'b'}, 2},
      {{'a', 0xE4, 0xB8, 0xAD}, 4},
      {{'a', 0xE4, 0xB8}, 1},
      {{'a', 0xF0, 0x9F, 0x98}, 1},
      {{'a', 0xF0, 0x9F, 0xE4}, 1}, // F0 9F would end cut before E4
      {{'a', 0xE4, 0x41}, 3},       // E4 is settled by the letter
      {{'a', 0x80, 0x80, 0x80, 0x80}, 5},
      {{0xC3}, 0},
  };
  // A lone C3 gives 0, since the whole buffer has to wait for its next byte. Stray 80 bytes wait
  // for nothing, so the cut comes after all five bytes.
  for (const cut_case &c : cases)
    EXPECT_EQ(icv::utf8_classifier().complete_prefix(c.bytes), c.cut) << c.bytes.size();
}

} // namespace
