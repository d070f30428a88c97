// The byte classes and the grammar of a unit of GBK, written once for every part that looks at
// GBK bytes: the reader, the source side's illegal-unit length, the plain runs and the
// converter's report.
//
// A character is one or two bytes, the one- and two-byte codes of GB18030 (gb18030_bytes.h):
//   one byte    0x00-0x7F
//   two bytes   a lead byte 0x81-0xFE, then a trail byte 0x40-0x7E or 0x80-0xFE
// There are no four-byte codes, and 0x80 and 0xFF never begin a character. Every lead byte and
// trail byte make a code, at the position that gb18030::two_byte_position gives it.
//
// An illegal unit never takes an ASCII byte along: a lead byte followed by a byte below 0x80 that
// is no trail byte (a digit that began a GB18030 four-byte code, a space, a quote, a newline) is
// an illegal unit of the lead byte alone, and the byte after it is read again; a lead byte
// followed by 0xFF is an illegal unit of both.
//
// Nothing here depends on the rest of the system but the GB18030 byte classes, so that the
// converter can use it too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"

namespace gbk {

// The unit at bytes[0..left), left at least 1, of an encoding whose characters are ASCII or a
// lead byte and a trail byte of the classes IsLead and IsTrail, with the bytes packed big-endian
// as a character's code. A byte that follows a lead byte and is no trail byte ends the unit, and
// is its second byte only when it is 0x80 or above.
template <bool (*IsLead)(unsigned char), bool (*IsTrail)(unsigned char)>
constexpr gb18030::unit read_lead_trail_unit(const unsigned char *bytes, size_t left) {
  if (bytes[0] < 0x80)
    return {gb18030::unit_kind::character, 1, bytes[0]};
  if (!IsLead(bytes[0]))
    return {gb18030::unit_kind::illegal, 1};
  if (left < 2)
    return {gb18030::unit_kind::cut_off, 1};
  if (IsTrail(bytes[1]))
    return {gb18030::unit_kind::character, 2, uint32_t{bytes[0]} << 8 | bytes[1]};
  return {gb18030::unit_kind::illegal, bytes[1] < 0x80 ? 1u : 2u};
}

constexpr bool is_lead(unsigned char b) {
  return gb18030::is_lead(b);
}
constexpr bool is_trail(unsigned char b) {
  return gb18030::is_two_byte_trail(b);
}

// The unit at bytes[0..left), left at least 1, by the grammar above.
constexpr gb18030::unit read_unit(const unsigned char *bytes, size_t left) {
  return read_lead_trail_unit<is_lead, is_trail>(bytes, left);
}

} // namespace gbk
