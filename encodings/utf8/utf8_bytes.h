// The grammar of strict UTF-8 (RFC 3629), written once for the strict reader and the converter's
// report of UTF-8 input: the length of the sequence a byte starts, the range its second byte must
// have, the unit at the start of a text and the value of a well-formed sequence. Includes nothing
// of the system, so that any layer may use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace encodings {

// The length of a well-formed sequence that starts with this byte (1 to 4), with the range of
// its second byte; length 0 for a byte that begins none.
struct utf8_strict_lead {
  uint8_t length;
  uint8_t second_low;
  uint8_t second_high;
};

constexpr utf8_strict_lead utf8_strict_lead_of(unsigned char b) {
  if (b < 0x80)
    return {1, 0, 0};
  if (b < 0xC2)
    return {0, 0, 0};
  if (b < 0xE0)
    return {2, 0x80, 0xBF};
  if (b < 0xF0)
    return {3, static_cast<uint8_t>(b == 0xE0 ? 0xA0 : 0x80),
            static_cast<uint8_t>(b == 0xED ? 0x9F : 0xBF)};
  if (b < 0xF5)
    return {4, static_cast<uint8_t>(b == 0xF0 ? 0x90 : 0x80),
            static_cast<uint8_t>(b == 0xF4 ? 0x8F : 0xBF)};
  return {0, 0, 0};
}

// What the bytes at the start of a text make, read strictly.
enum class utf8_unit_kind : unsigned char {
  character, // a well-formed sequence of `length` bytes
  illegal,   // an illegal unit: the maximal subpart, `length` bytes (1 to 3)
  cut_off,   // the text ends inside a well-formed start of `length` bytes
};

struct utf8_strict_unit {
  utf8_unit_kind kind;
  unsigned length;
  uint32_t value = 0; // of a character: its code point
};

// The bits of the first byte that belong to the value, by the sequence's length.
inline constexpr uint32_t utf8_strict_lead_mask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};

// The unit at bytes[0..left), left at least 1. The illegal unit is the longest start of a
// well-formed sequence, or the one byte when none starts with it; the byte that cannot continue
// the sequence is not part of it, so E4 41 is the unit E4, then the letter A.
constexpr utf8_strict_unit utf8_strict_unit_at(const unsigned char *bytes, size_t left) {
  const utf8_strict_lead lead = utf8_strict_lead_of(bytes[0]);
  if (lead.length == 0)
    return {utf8_unit_kind::illegal, 1};
  uint32_t value = bytes[0] & utf8_strict_lead_mask[lead.length];
  unsigned low = lead.second_low;
  unsigned high = lead.second_high;
  for (unsigned i = 1; i < lead.length; ++i) {
    if (i == left)
      return {utf8_unit_kind::cut_off, i};
    if (bytes[i] < low || bytes[i] > high)
      return {utf8_unit_kind::illegal, i};
    value = (value << 6) | (bytes[i] & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {utf8_unit_kind::character, lead.length, value};
}

// The value of the well-formed sequence bytes[0..length), as utf8_strict_unit_at gives it: the bits
// of the first byte below its length marker, then six bits of each byte after it.
constexpr uint32_t utf8_strict_value(const unsigned char *bytes, unsigned length) {
  uint32_t value = bytes[0] & utf8_strict_lead_mask[length];
  for (unsigned i = 1; i < length; ++i)
    value = (value << 6) | (bytes[i] & 0x3Fu);
  return value;
}

} // namespace encodings
