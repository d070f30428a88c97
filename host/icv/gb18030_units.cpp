/*
 * Works out from the bytes alone how far a refused unit reaches and why, and how long an accepted
 * character is. The module has to judge first: classify_illegal expects bytes that it refused,
 * character_length bytes that it accepted. Four-byte codes become linear positions, which turns
 * the test for the supplementary planes into one range check. The class at the end offers the free
 * functions through source_classifier and holds no state, so one object serves every caller.
 */
#include "gb18030_units.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "encodings/gb18030/gb18030_bytes.h"
#include "translation.h"

namespace icv {

using gb18030::is_digit;

namespace {

// The supplementary planes follow each other in four-byte positions from U+10000 at 0x90308130.
constexpr std::uint32_t first_supplementary = gb18030::four_byte_position(0x90, 0x30, 0x81, 0x30);
// Both ends belong to the range: 0xFFFFF + 1 = 1,048,576 positions.
constexpr std::uint32_t last_supplementary = first_supplementary + (0x10FFFF - 0x10000);

// Reads four bytes without asking for the size, so a whole four-byte code must be there.
std::uint32_t position_of(std::span<const unsigned char> bytes) {
  return gb18030::four_byte_position(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace

std::string describe(illegal_kind kind, std::span<const unsigned char> bytes) {
  switch (kind) {
  case illegal_kind::bad_lead_byte:
    return _("byte that begins no character");
  case illegal_kind::bad_trail_byte:
    return _("bad byte inside a character");
  case illegal_kind::truncated:
    return _("character cut off by the end of the input");
  case illegal_kind::unmapped:
    return _("well-formed four-byte sequence outside the mapped range");
  case illegal_kind::supplementary: {
    char code[16];
    // Even eight hexadecimal digits would fit: with "U+" and the final null they take 11 of the 16
    // bytes.
    std::snprintf(code, sizeof code, "U+%04X",
                  static_cast<unsigned>(supplementary_code_point(bytes)));
    return std::string("character ") + code +
           _(" outside the Basic Multilingual Plane, which this conversion does not map");
  }
  case illegal_kind::lone_lead_byte:
  case illegal_kind::cut_off:
  case illegal_kind::overlong:
  case illegal_kind::surrogate:
  case illegal_kind::beyond_unicode:
  case illegal_kind::unclassified:
    break; // kinds of UTF-8, of the sources that spare ASCII, and of no classifier
  }
  return "";
}

// Valid only from 0x90308130 on, which gives U+10000; 0x90308131 gives U+10001. A lower code would
// make the unsigned difference wrap.
char32_t supplementary_code_point(std::span<const unsigned char> bytes) {
  return static_cast<char32_t>(0x10000 + (position_of(bytes) - first_supplementary));
}

illegal_unit classify_illegal(std::span<const unsigned char> bytes) {
  if (bytes.empty())
    throw std::logic_error("illegal unit of no bytes");
  const gb18030::unit unit = gb18030::read_unit(bytes.data(), bytes.size());
  switch (unit.kind) {
  case gb18030::unit_kind::illegal:
    // A length of 1 means that the first byte itself offends; a longer unit had a good lead byte
    // and was broken by a later one.
    return {unit.length,
            unit.length == 1 ? illegal_kind::bad_lead_byte : illegal_kind::bad_trail_byte};
  case gb18030::unit_kind::cut_off:
    throw std::logic_error("the module refused an incomplete character as illegal");
  case gb18030::unit_kind::character:
    break;
  }
  // The short lengths must be ruled out before position_of, which would read past them.
  if (unit.length == 1)
    throw std::logic_error("the module refused a one-byte character");
  if (unit.length == 2)
    throw std::logic_error("the module refused a two-byte character");
  const std::uint32_t position = position_of(bytes);
  if (position >= first_supplementary && position <= last_supplementary)
    return {4, illegal_kind::supplementary};
  return {4, illegal_kind::unmapped};
}

// The byte found is counted in, so the cut falls right after it. With 20 bytes the search covers
// indexes 19 down to 4.
std::size_t prefix_ending_below(std::span<const unsigned char> bytes, unsigned char bound) {
  constexpr std::size_t look_back = 16;
  for (std::size_t i = bytes.size(); i > 0 && bytes.size() - i < look_back; --i)
    if (bytes[i - 1] < bound)
      return i;
  return bytes.size();
}

// The bytes must not be empty, and a character of several bytes needs at least its second one here
// to be measured.
std::size_t character_length(std::span<const unsigned char> bytes) {
  if (bytes[0] < 0x80)
    return 1;
  return bytes.size() > 1 && is_digit(bytes[1]) ? 4 : 2;
}

namespace {

class gb18030_units final : public source_classifier {
public:
  illegal_unit classify_illegal(std::span<const unsigned char> bytes) const override {
    return icv::classify_illegal(bytes);
  }
  std::string describe(illegal_kind kind, std::span<const unsigned char> bytes) const override {
    return icv::describe(kind, bytes);
  }
  std::size_t character_length(std::span<const unsigned char> bytes) const override {
    return icv::character_length(bytes);
  }
  std::optional<char32_t> code_point(std::span<const unsigned char> character) const override {
    if (character.size() == 1 && character[0] < 0x80)
      return character[0];
    return std::nullopt; // the other code points are in the module's tables
  }
  std::size_t complete_prefix(std::span<const unsigned char> bytes) const override {
    return prefix_ending_below(bytes, unit_ending_bound());
  }
  // 0xFF can neither begin nor continue a character of GB18030.
  unsigned char illegal_byte() const override { return 0xFF; }
  unsigned char unit_ending_bound() const override { return 0x30; }
};

} // namespace

// Built at the first call, once even if threads race for it; the reference stays good until the
// program's exit.
const source_classifier &gb18030_classifier() {
  static const gb18030_units units;
  return units;
}

} // namespace icv
