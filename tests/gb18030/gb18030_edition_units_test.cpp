// The illegal units of the 2005 and 2022 editions, which spare ASCII: their descriptors' read_char
// reads the units of gb18030::read_unit with the lead-alone rule, and their sources'
// illegal_unit_length tells the same units from the bytes, with a whole four-byte code without a
// character a unit of four; the 2000 edition keeps the byte that ends a unit in it.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_editions.h"
#include "icv/descriptors.h"

namespace {

// What a reader makes of the bytes at one place: a character that maps, or an illegal unit, of
// so many bytes.
struct read_unit_of {
  bool illegal;
  size_t length;
  bool operator==(const read_unit_of &) const = default;
};

void PrintTo(const read_unit_of &u, std::ostream *os) {
  *os << (u.illegal ? "illegal " : "character ") << u.length;
}

// The units that a descriptor reads from the bytes, one after another: each illegal unit skipped
// by its length, as a conversion that drops or replaces it goes on.
std::vector<read_unit_of> units_read(const encoding_desc &desc, std::vector<unsigned char> bytes) {
  std::vector<read_unit_of> units;
  size_t at = 0;
  while (at < bytes.size()) {
    generic_state st{};
    uint32_t inc = INC_NONE;
    const int read = desc.read_char(&st, bytes.data() + at, bytes.size() - at, &inc);
    uint32_t ucs4[1] = {};
    size_t ucs4_len = 0;
    const bool maps = st._errno == 0 && desc.inc_to_ucs4(ucs4, &ucs4_len, inc) == 4;
    if (read <= 0)
      break;
    units.push_back({!maps, static_cast<size_t>(read)});
    at += static_cast<size_t>(read);
  }
  return units;
}

constexpr read_unit_of illegal(size_t length) {
  return {true, length};
}
constexpr read_unit_of character(size_t length) {
  return {false, length};
}

// Whether a four-byte code, packed, has a character in the editions with every plane: the Basic
// Multilingual Plane's codes up to 8431A439 and the other planes' from 90308130 to E3329A35
// (packed codes are in the order of their positions).
bool four_byte_code_maps(uint32_t code) {
  return code <= 0x8431A439 || (code >= 0x90308130 && code <= 0xE3329A35);
}

// The agreement of one edition's reader and source with the grammar's lead-alone units over
// in[0..left).
template <class Source>
void expect_lead_alone_units(const encoding_desc &desc, const unsigned char *in, size_t left) {
  const gb18030::unit unit = gb18030::read_unit(in, left, gb18030::unit_rule::lead_alone);
  generic_state st{};
  uint32_t inc = INC_NONE;
  const int read = desc.read_char(&st, in, left, &inc);
  size_t expected_illegal = 0;
  switch (unit.kind) {
  case gb18030::unit_kind::character:
    ASSERT_EQ(st._errno, 0);
    ASSERT_EQ(read, static_cast<int>(unit.length));
    ASSERT_EQ(inc, unit.code);
    expected_illegal = unit.length == 4 && !four_byte_code_maps(unit.code) ? 4 : 0;
    break;
  case gb18030::unit_kind::illegal:
    ASSERT_EQ(st._errno, EILSEQ);
    ASSERT_EQ(read, static_cast<int>(unit.length));
    expected_illegal = unit.length;
    break;
  case gb18030::unit_kind::cut_off:
    ASSERT_EQ(st._errno, EINVAL);
    ASSERT_EQ(read, 0);
    break;
  }
  ASSERT_EQ(Source::illegal_unit_length(in, left), expected_illegal);
}

// Every first and second byte with later bytes of each class (the digits' ends and the ASCII bytes
// beside them, the lead bytes' ends, 0x80 and 0xFF), and every third and fourth byte after lead and
// digit bytes around the ends of the planes' four-byte codes, each with one to five bytes left
// (the fifth an ASCII letter), as the 2000 edition's sides are checked.
template <class Source>
void expect_lead_alone_units_over_every_short_form(const encoding_desc &desc) {
  const auto expect_at = [&desc](unsigned b1, unsigned b2, unsigned b3, unsigned b4) {
    const unsigned char bytes[5] = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2),
                                    static_cast<unsigned char>(b3), static_cast<unsigned char>(b4),
                                    'z'};
    for (size_t left = 1; left <= 5; ++left) {
      expect_lead_alone_units<Source>(desc, bytes, left);
      if (::testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << std::hex << b1 << ' ' << b2 << ' ' << b3 << ' ' << b4 << ", " << left
                      << " left";
        return;
      }
    }
  };
  const unsigned later[] = {0x2F, 0x30, 0x39, 0x3A, 0x80, 0x81, 0xFE, 0xFF};
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1)
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2)
      for (const unsigned b3 : later)
        for (const unsigned b4 : later) {
          expect_at(b1, b2, b3, b4);
          if (::testing::Test::HasFailure())
            return;
        }
  for (const unsigned b1 : {0x81u, 0x84u, 0x85u, 0x8Fu, 0x90u, 0xE3u, 0xE4u, 0xFEu})
    for (const unsigned b2 : {0x30u, 0x31u, 0x32u, 0x33u, 0x39u})
      for (unsigned b3 = 0; b3 <= 0xFF; ++b3)
        for (unsigned b4 = 0; b4 <= 0xFF; ++b4) {
          expect_at(b1, b2, b3, b4);
          if (::testing::Test::HasFailure())
            return;
        }
}

struct units_case {
  std::vector<unsigned char> bytes;
  std::vector<read_unit_of> of_2000;    // the units of the 2000 edition
  std::vector<read_unit_of> lead_alone; // those of the 2005 and 2022 editions
};

const units_case cases[] = {
    // A quote after a lead byte: the 2000 edition loses it, the others read it again.
    {{0x81, 0x22, 0x61}, {illegal(2), character(1)}, {illegal(1), character(1), character(1)}},
    {{0x81, 0x0A}, {illegal(2)}, {illegal(1), character(1)}},
    // A four-byte form that fails at its third or fourth byte.
    {{0x81, 0x30, 0x20}, {illegal(3)}, {illegal(1), character(1), character(1)}},
    {{0x81, 0x30, 0x81, 0x20}, {illegal(4)}, {illegal(1), character(1), illegal(1), character(1)}},
    // A byte above 0x80 that is no trail and no digit goes with the lead in every edition.
    {{0x81, 0xFF, 0x41}, {illegal(2), character(1)}, {illegal(2), character(1)}},
    // Whole four-byte codes without a character, around the ends of the planes.
    {{0x84, 0x31, 0xA5, 0x30}, {illegal(4)}, {illegal(4)}},
    {{0x8F, 0x39, 0xFE, 0x39}, {illegal(4)}, {illegal(4)}},
    {{0xE3, 0x32, 0x9A, 0x36}, {illegal(4)}, {illegal(4)}},
    {{0xFE, 0x39, 0xFE, 0x39}, {illegal(4)}, {illegal(4)}},
    // The other planes' first and last codes: characters only in the editions with every plane.
    {{0x90, 0x30, 0x81, 0x30, 0x41}, {illegal(4), character(1)}, {character(4), character(1)}},
    {{0xE3, 0x32, 0x9A, 0x35}, {illegal(4)}, {character(4)}},
};

} // namespace

TEST(gb18030_edition_units, the_editions_with_every_plane_read_ascii_after_a_broken_lead_again) {
  for (const units_case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(units_read(gb18030_desc, c.bytes), c.of_2000);
    EXPECT_EQ(units_read(gb18030_2005_desc, c.bytes), c.lead_alone);
    EXPECT_EQ(units_read(gb18030_2022_desc, c.bytes), c.lead_alone);
  }
}

TEST(gb18030_edition_units, the_2005_edition_reads_and_tells_the_lead_alone_units) {
  expect_lead_alone_units_over_every_short_form<gb18030_2005_source>(gb18030_2005_desc);
}

TEST(gb18030_edition_units, the_2022_edition_reads_and_tells_the_lead_alone_units) {
  expect_lead_alone_units_over_every_short_form<gb18030_2022_source>(gb18030_2022_desc);
}
