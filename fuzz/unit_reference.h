// A reference reading of the units of each charset of the modules, written from the byte formulas
// of each encoding and apart from the modules' readers, for the fuzz targets to judge the modules
// by:
// - GB18030, the 2000 edition: tests/support/gb18030_reference.h, where the byte that cannot
//   continue a unit ends it and belongs to it, and the four-byte codes after 8431A439 have no
//   character;
// - GB18030-2005 and GB18030-2022: the same codes, and besides the four-byte codes 90308130 to
//   E3329A35, the planes beyond the Basic Multilingual Plane. An illegal unit never takes an ASCII
//   byte along: where the byte after a lead byte cannot follow it and is below 0x80, or a
//   four-byte form fails at its third or fourth byte, the lead byte alone is the unit;
// - GBK: ASCII, or a lead byte 81-FE and a trail byte 40-7E or 80-FE, every such code a character;
//   a lead byte followed by a byte below 0x80 that is no trail byte is an illegal unit alone;
// - GB2312: ASCII, or two bytes A1-FE (row and cell), whose characters are in rows 1-9 and 16-87
//   but not in every cell of them; the illegal units spare ASCII as GBK's do;
// - UTF-8: RFC 3629, as fuzz/utf8_validity.h has it.
// Header-only, so that the fuzz targets use it in builds without the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/utf8_validity.h"
#include "tests/support/gb18030_reference.h"

namespace unit_reference {

enum class charset { gb18030_2000, gb18030_every_plane, gbk, gb2312, utf8 };

// The charset of a name in a module's file name.
inline charset charset_named(std::string_view name) {
  if (name == "GB18030")
    return charset::gb18030_2000;
  if (name == "GB18030-2005" || name == "GB18030-2022")
    return charset::gb18030_every_plane;
  if (name == "GBK")
    return charset::gbk;
  if (name == "GB2312")
    return charset::gb2312;
  if (name == "UTF-8")
    return charset::utf8;
  std::fprintf(stderr, "no reference reading of the charset %.*s\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

// Whether every character of Unicode has a code in the charset as a target.
inline bool codes_every_character(charset c) {
  return c == charset::gb18030_every_plane || c == charset::utf8;
}

// Whether no illegal unit of the charset as a source takes an ASCII byte after it along.
inline bool spares_ascii(charset c) {
  return c != charset::gb18030_2000;
}

enum class unit_kind {
  character,       // well-formed, with a character
  maybe_character, // a GB2312 code of a row with characters, whose cell may be empty
  no_character,    // well-formed, without a character
  illegal,         // malformed: its length is that of the unit a reader takes (1 for UTF-8)
  incomplete,      // well-formed as far as it goes, and cut off by the end of the input
};

struct unit {
  unit_kind kind;
  size_t length; // for incomplete, all the bytes that are left
};

namespace detail {

constexpr bool in(unsigned b, unsigned lo, unsigned hi) {
  return b >= lo && b <= hi;
}
constexpr bool is_lead(unsigned b) {
  return in(b, 0x81, 0xFE);
}
constexpr bool is_trail(unsigned b) {
  return in(b, 0x40, 0x7E) || in(b, 0x80, 0xFE);
}
constexpr bool is_digit(unsigned b) {
  return in(b, 0x30, 0x39);
}

// The four-byte codes of the planes beyond the Basic Multilingual Plane, from 90308130 on.
inline constexpr uint32_t supplementary_first = gb18030_reference::four_byte_index(0x90308130);
inline constexpr uint32_t supplementary_count = 0x100000;

// An illegal unit that spares ASCII: the lead byte alone where the byte after it is below 0x80.
constexpr unit illegal_after_lead(unsigned second) {
  return {unit_kind::illegal, second < 0x80 ? size_t{1} : size_t{2}};
}

inline unit gb18030_2000_unit(const unsigned char *s, size_t n) {
  const gb18030_reference::unit u = gb18030_reference::unit_at(s, n);
  switch (u.kind) {
  case gb18030_reference::unit_kind::character:
    return {unit_kind::character, u.length};
  case gb18030_reference::unit_kind::unmapped:
    return {unit_kind::no_character, u.length};
  case gb18030_reference::unit_kind::incomplete:
    return {unit_kind::incomplete, u.length};
  default:
    return {unit_kind::illegal, u.length};
  }
}

inline unit gbk_unit(const unsigned char *s, size_t n) {
  if (s[0] <= 0x7F)
    return {unit_kind::character, 1};
  if (!is_lead(s[0]))
    return {unit_kind::illegal, 1};
  if (n < 2)
    return {unit_kind::incomplete, n};
  if (is_trail(s[1]))
    return {unit_kind::character, 2};
  return illegal_after_lead(s[1]);
}

// The one- and two-byte codes are GBK's; a lead byte and a digit byte begin a four-byte code.
inline unit every_plane_unit(const unsigned char *s, size_t n) {
  if (!is_lead(s[0]) || n < 2 || !is_digit(s[1]))
    return gbk_unit(s, n);
  if (n < 3)
    return {unit_kind::incomplete, n};
  if (!is_lead(s[2]))
    return {unit_kind::illegal, 1};
  if (n < 4)
    return {unit_kind::incomplete, n};
  if (!is_digit(s[3]))
    return {unit_kind::illegal, 1};
  const uint32_t index = gb18030_reference::four_byte_index(
      (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3]);
  const bool mapped = index < gb18030_reference::mapped_four_byte_codes ||
                      index - supplementary_first < supplementary_count;
  return {mapped ? unit_kind::character : unit_kind::no_character, 4};
}

inline unit gb2312_unit(const unsigned char *s, size_t n) {
  if (s[0] <= 0x7F)
    return {unit_kind::character, 1};
  if (!in(s[0], 0xA1, 0xFE))
    return {unit_kind::illegal, 1};
  if (n < 2)
    return {unit_kind::incomplete, n};
  if (!in(s[1], 0xA1, 0xFE))
    return illegal_after_lead(s[1]);
  const unsigned row = s[0] - 0xA0u;
  const bool row_with_characters = row <= 9 || in(row, 16, 87);
  return {row_with_characters ? unit_kind::maybe_character : unit_kind::no_character, 2};
}

inline unit utf8_unit(const unsigned char *s, size_t n) {
  for (size_t length = 1; length <= 4 && length <= n; ++length)
    if (is_valid_utf8(s, length))
      return {unit_kind::character, length};
  // Cut off when the bytes that are left begin a well-formed sequence of more bytes: completed
  // with the smallest continuation bytes that every position allows (0xBF is allowed after any
  // but F4, and 0x80 after any but E0 and F0), the sequence is valid.
  if (n < 4) {
    constexpr unsigned char fillers[] = {0x80, 0xBF};
    for (const unsigned char filler : fillers) {
      unsigned char completed[4] = {filler, filler, filler, filler};
      for (size_t i = 0; i < n; ++i)
        completed[i] = s[i];
      for (size_t length = n + 1; length <= 4; ++length)
        if (is_valid_utf8(completed, length))
          return {unit_kind::incomplete, n};
    }
  }
  return {unit_kind::illegal, 1};
}

} // namespace detail

// The unit that starts at s, looking at no more than n bytes (n >= 1).
inline unit unit_at(charset c, const unsigned char *s, size_t n) {
  switch (c) {
  case charset::gb18030_2000:
    return detail::gb18030_2000_unit(s, n);
  case charset::gb18030_every_plane:
    return detail::every_plane_unit(s, n);
  case charset::gbk:
    return detail::gbk_unit(s, n);
  case charset::gb2312:
    return detail::gb2312_unit(s, n);
  case charset::utf8:
    return detail::utf8_unit(s, n);
  }
  std::abort();
}

// Whether a conversion may meet the unit as an illegal input sequence: a malformed unit, or a
// well-formed code that has, or may have, no character.
inline bool may_be_illegal(const unit &u) {
  return u.kind == unit_kind::illegal || u.kind == unit_kind::no_character ||
         u.kind == unit_kind::maybe_character;
}

// Whether s[0..n) is whole characters of the charset (with a GB2312 code of a row with
// characters counted as one).
inline bool holds_whole_characters(charset c, const unsigned char *s, size_t n) {
  if (c == charset::utf8)
    return is_valid_utf8(s, n);
  for (size_t pos = 0; pos < n;) {
    const unit u = unit_at(c, s + pos, n - pos);
    if (u.kind != unit_kind::character && u.kind != unit_kind::maybe_character)
      return false;
    pos += u.length;
  }
  return true;
}

// The ASCII bytes of s[0..n) that are not inside a well-formed multibyte code of the charset
// (every ASCII byte of a UTF-8 text), in order: the bytes that a source which spares ASCII
// converts as characters whatever its illegal units. Scanned from the front, each well-formed
// code is passed over whole and every other byte on its own.
inline std::string ascii_outside_codes(charset c, const unsigned char *s, size_t n) {
  using namespace detail;
  std::string ascii;
  for (size_t pos = 0; pos < n;) {
    const size_t left = n - pos;
    const unsigned char *b = s + pos;
    size_t code_length = 0;
    if (c == charset::gb2312) {
      if (left >= 2 && in(b[0], 0xA1, 0xFE) && in(b[1], 0xA1, 0xFE))
        code_length = 2;
    } else if (c != charset::utf8) {
      if (left >= 2 && is_lead(b[0]) && is_trail(b[1]))
        code_length = 2;
      else if (c != charset::gbk && left >= 4 && is_lead(b[0]) && is_digit(b[1]) && is_lead(b[2]) &&
               is_digit(b[3]))
        code_length = 4;
    }
    if (code_length > 0) {
      pos += code_length;
      continue;
    }
    if (b[0] < 0x80)
      ascii += static_cast<char>(b[0]);
    ++pos;
  }
  return ascii;
}

} // namespace unit_reference
