// The byte classes, the grammar of a unit and the code positions of GB18030, written once for
// every part that looks at GB18030 bytes: the reader, the source side's illegal-unit length, the
// mapping tables, the dense wide-character code, the bulk runs with their vector kernels and the
// converter's report.
//
// A character is one, two or four bytes:
//   one byte    0x00-0x7F
//   two bytes   a lead byte 0x81-0xFE, then a trail byte 0x40-0x7E or 0x80-0xFE
//   four bytes  a lead byte, a digit byte 0x30-0x39, a lead byte, a digit byte
// 0x80 and 0xFF never begin a character, and the second byte alone tells a two-byte from a
// four-byte character.
//
// Positions number the codes of each length in order. A two-byte code's position counts its lead
// and trail bytes as digits of radix 126 and 190 (the trail byte 0x7F is skipped, so 0x80 follows
// 0x7E); a four-byte code's counts its bytes as digits of radix 126, 10, 126 and 10. The mapping
// tables hold their codes at these positions, and the dense code is a position offset by the
// code's length.
//
// Nothing here depends on the rest of the system, so that the converter can use it too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gb18030 {

// Lead bytes: 0x81 and the 125 after it.
inline constexpr unsigned lead_first = 0x81;
inline constexpr unsigned lead_count = 126;
// Two-byte trail bytes: 0x40 and the 190 after it, less the gap 0x7F.
inline constexpr unsigned trail_first = 0x40;
inline constexpr unsigned trail_gap = 0x7F;
inline constexpr unsigned trail_count = 190;
// Digit bytes of four-byte codes: 0x30-0x39.
inline constexpr unsigned digit_first = 0x30;
inline constexpr unsigned digit_count = 10;

// How many codes of each length there are.
inline constexpr uint32_t two_byte_codes = lead_count * trail_count; // 23940
inline constexpr uint32_t four_byte_codes = lead_count * digit_count * lead_count * digit_count;

// The tests are written without branches (bitwise on the comparisons), so that a loop that tests
// several bytes does not become a chain of branches.
constexpr bool is_lead(unsigned char b) {
  return static_cast<unsigned char>(b - lead_first) < lead_count;
}
constexpr bool is_two_byte_trail(unsigned char b) {
  return (static_cast<unsigned char>(b - trail_first) < trail_count + 1) & (b != trail_gap);
}
constexpr bool is_digit(unsigned char b) {
  return static_cast<unsigned char>(b - digit_first) < digit_count;
}
// A lead byte and a trail byte.
constexpr bool is_two_byte_code(unsigned char b1, unsigned char b2) {
  return (unsigned{is_lead(b1)} & unsigned{is_two_byte_trail(b2)}) != 0;
}
// A lead, a digit, a lead and a digit byte.
constexpr bool is_four_byte_code(unsigned char b1, unsigned char b2, unsigned char b3,
                                 unsigned char b4) {
  return (unsigned{is_lead(b1)} & unsigned{is_digit(b2)} & unsigned{is_lead(b3)} &
          unsigned{is_digit(b4)}) != 0;
}

// Whether byte b may stand at place 1, 2 or 3 of a four-byte code: a digit byte, a lead byte, a
// digit byte.
constexpr bool fits_four_byte_place(unsigned place, unsigned char b) {
  return place == 2 ? is_lead(b) : is_digit(b);
}

// What the bytes at the start of a text make, read by the grammar of a unit.
enum class unit_kind : unsigned char {
  character, // a whole character of `length` bytes (1, 2 or 4)
  illegal,   // an illegal unit: the bytes up to and including the first that cannot continue it
  cut_off,   // the text ends inside a character, after `length` bytes that could begin it
};

struct unit {
  unit_kind kind;
  unsigned length;
  uint32_t code = 0; // of a character: its bytes packed big-endian, the first most significant
};

// Where an illegal unit ends. The 2000 edition's modules keep the habit of their first readers: a
// byte that cannot continue a unit belongs to the unit it ends, so a lead byte followed by a space
// is an illegal unit of two bytes. The other editions spare ASCII: where the byte after a lead
// cannot follow it and is below 0x80, or a four-byte form fails at its third or fourth byte, the
// lead alone is the unit and the bytes after it are read again, so that no quote, newline or '<'
// is lost to a broken byte before it.
enum class unit_rule : unsigned char { ending_byte_taken, lead_alone };

// The unit at bytes[0..left), left at least 1, by the grammar and the rule. Each step looks at one
// more byte; an illegal byte before the end of the text wins over the end.
constexpr unit read_unit(const unsigned char *bytes, size_t left,
                         unit_rule rule = unit_rule::ending_byte_taken) {
  if (bytes[0] < 0x80)
    return {unit_kind::character, 1, bytes[0]};
  if (!is_lead(bytes[0]))
    return {unit_kind::illegal, 1};
  if (left < 2)
    return {unit_kind::cut_off, 1};
  if (is_two_byte_trail(bytes[1]))
    return {unit_kind::character, 2, uint32_t{bytes[0]} << 8 | bytes[1]};
  for (unsigned place = 1; place < 4; ++place) {
    if (place == left)
      return {unit_kind::cut_off, place};
    if (!fits_four_byte_place(place, bytes[place])) {
      const bool lead_alone = rule == unit_rule::lead_alone && (place > 1 || bytes[place] < 0x80);
      return {unit_kind::illegal, lead_alone ? 1 : place + 1};
    }
  }
  return {unit_kind::character, 4,
          uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3]};
}

// Position of the two-byte code b1 b2 (is_two_byte_code), from 0 to two_byte_codes - 1.
constexpr uint32_t two_byte_position(uint32_t b1, uint32_t b2) {
  return (b1 - lead_first) * trail_count +
         (b2 > trail_gap ? b2 - trail_first - 1 : b2 - trail_first);
}

// Position of the four-byte code b1 b2 b3 b4 (is_four_byte_code), from 0 (0x81308130) to
// four_byte_codes - 1 (0xFE39FE39).
constexpr uint32_t four_byte_position(uint32_t b1, uint32_t b2, uint32_t b3, uint32_t b4) {
  return (((b1 - lead_first) * digit_count + (b2 - digit_first)) * lead_count + (b3 - lead_first)) *
             digit_count +
         (b4 - digit_first);
}

// The bytes of the two-byte code at a position below two_byte_codes.
constexpr void two_byte_code_at(uint32_t position, unsigned char mb[2]) {
  const uint32_t trail = position % trail_count;
  mb[0] = static_cast<unsigned char>(lead_first + position / trail_count);
  mb[1] = static_cast<unsigned char>(trail_first + trail + (trail + trail_first >= trail_gap));
}

// The bytes of the four-byte code at a position below four_byte_codes.
constexpr void four_byte_code_at(uint32_t position, unsigned char mb[4]) {
  mb[3] = static_cast<unsigned char>(digit_first + position % digit_count);
  position /= digit_count;
  mb[2] = static_cast<unsigned char>(lead_first + position % lead_count);
  position /= lead_count;
  mb[1] = static_cast<unsigned char>(digit_first + position % digit_count);
  mb[0] = static_cast<unsigned char>(lead_first + position / digit_count);
}

// The four-byte code at a position below four_byte_codes, packed big-endian as a unit's code.
// Packed codes of the four-byte form are in the order of their positions.
constexpr uint32_t four_byte_code_packed_at(uint32_t position) {
  unsigned char mb[4] = {};
  four_byte_code_at(position, mb);
  return uint32_t{mb[0]} << 24 | uint32_t{mb[1]} << 16 | uint32_t{mb[2]} << 8 | mb[3];
}

// The planes beyond the Basic Multilingual Plane, in the editions that map them: the four-byte
// codes from 90308130 on are U+10000 and the code points after it, one per position, up to
// E3329A35 for U+10FFFF.
inline constexpr uint32_t supplementary_first_position = four_byte_position(0x90, 0x30, 0x81, 0x30);
inline constexpr uint32_t supplementary_first_code_point = 0x10000;
inline constexpr uint32_t supplementary_code_points = 0x100000;
static_assert(four_byte_code_packed_at(supplementary_first_position + supplementary_code_points -
                                       1) == 0xE3329A35);

// Whether the four-byte code at a position is one of the planes beyond the Basic Multilingual
// Plane, by the rule above.
constexpr bool is_supplementary_position(uint32_t position) {
  return position - supplementary_first_position < supplementary_code_points;
}

} // namespace gb18030
