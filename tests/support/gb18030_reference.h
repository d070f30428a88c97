// A reference reading of GB18030 text, written from the byte formulas of the encoding alone and
// apart from the module's reader, for the tests and the fuzz targets to judge the module by:
// - one byte 00-7F is a character;
// - two bytes are a lead byte 81-FE and then 40-7E or 80-FE; every such code has a character;
// - four bytes are 81-FE, 30-39, 81-FE, 30-39, numbered from 81308130 by the linear index
//   ((b1 - 0x81) * 10 + b2 - 0x30) * 126 + b3 - 0x81) * 10 + b4 - 0x30. The codes of indexes 0
//   to 39419 (81308130 to 8431A439) carry the rest of the Basic Multilingual Plane; the others, the
//   supplementary planes among them, have no character here.
// Header-only, so that the fuzz targets use it in builds without the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gb18030_reference {

// The four-byte codes with a character, from index 0.
inline constexpr uint32_t mapped_four_byte_codes = 39420;

enum class unit_kind {
  character,  // well-formed, with a character
  unmapped,   // a well-formed four-byte code after the mapped ones
  bad_lead,   // a byte that begins no character: 80 or FF
  bad_trail,  // a byte that cannot follow the ones before it, which ends the unit
  incomplete, // well-formed as far as it goes, and cut off by the end of the input
};

struct unit {
  unit_kind kind;
  size_t length; // the unit's bytes; for incomplete, all the bytes that are left
  uint32_t code; // character and unmapped: the bytes packed big-endian; otherwise 0
};

// The linear index of a well-formed four-byte code packed big-endian.
[[nodiscard]] constexpr uint32_t four_byte_index(uint32_t code) {
  const uint32_t b1 = code >> 24;
  const uint32_t b2 = (code >> 16) & 0xFF;
  const uint32_t b3 = (code >> 8) & 0xFF;
  const uint32_t b4 = code & 0xFF;
  return (((b1 - 0x81) * 10 + b2 - 0x30) * 126 + b3 - 0x81) * 10 + b4 - 0x30;
}

// The bytes of the four-byte code with this linear index (below 1587600, the number of codes).
[[nodiscard]] inline std::string four_byte_code(uint32_t index) {
  return {static_cast<char>(0x81 + index / 12600), static_cast<char>(0x30 + index / 1260 % 10),
          static_cast<char>(0x81 + index / 10 % 126), static_cast<char>(0x30 + index % 10)};
}

// The unit that starts at s, looking at no more than n bytes (n >= 1).
[[nodiscard]] inline unit unit_at(const unsigned char *s, size_t n) {
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  if (s[0] <= 0x7F)
    return {unit_kind::character, 1, s[0]};
  if (!in(s[0], 0x81, 0xFE))
    return {unit_kind::bad_lead, 1, 0};
  if (n < 2)
    return {unit_kind::incomplete, n, 0};
  if (in(s[1], 0x40, 0x7E) || in(s[1], 0x80, 0xFE))
    return {unit_kind::character, 2, (uint32_t{s[0]} << 8) | s[1]};
  if (!in(s[1], 0x30, 0x39))
    return {unit_kind::bad_trail, 2, 0};
  if (n < 3)
    return {unit_kind::incomplete, n, 0};
  if (!in(s[2], 0x81, 0xFE))
    return {unit_kind::bad_trail, 3, 0};
  if (n < 4)
    return {unit_kind::incomplete, n, 0};
  if (!in(s[3], 0x30, 0x39))
    return {unit_kind::bad_trail, 4, 0};
  const uint32_t code =
      (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];
  const bool mapped = four_byte_index(code) < mapped_four_byte_codes;
  return {mapped ? unit_kind::character : unit_kind::unmapped, 4, code};
}

// Whether a conversion meets the unit as an illegal input sequence: a malformed unit, or a
// well-formed code without a character.
[[nodiscard]] constexpr bool is_illegal(const unit &u) {
  return u.kind == unit_kind::unmapped || u.kind == unit_kind::bad_lead ||
         u.kind == unit_kind::bad_trail;
}

} // namespace gb18030_reference
