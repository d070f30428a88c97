// A reference reading of the GB18030 byte structure, written from the byte classes of the encoding
// and nothing else: one byte 00-7F; two bytes 81-FE then 40-7E or 80-FE; four bytes 81-FE, 30-39,
// 81-FE, 30-39. The fuzz targets use it to judge where the module stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class gb18030_shape_kind { character, illegal, incomplete };

struct gb18030_shape {
  gb18030_shape_kind kind;
  size_t length; // character: its bytes; illegal: up to and including the offending byte; else 0
  uint32_t code; // character: its bytes packed big-endian
};

// The shape of the unit that starts at s, looking at no more than n bytes (n >= 1).
[[nodiscard]] inline gb18030_shape gb18030_shape_at(const unsigned char *s, size_t n) {
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  if (s[0] < 0x80)
    return {gb18030_shape_kind::character, 1, s[0]};
  if (!in(s[0], 0x81, 0xFE))
    return {gb18030_shape_kind::illegal, 1, 0};
  if (n < 2)
    return {gb18030_shape_kind::incomplete, 0, 0};
  if (in(s[1], 0x40, 0x7E) || in(s[1], 0x80, 0xFE))
    return {gb18030_shape_kind::character, 2, (uint32_t{s[0]} << 8) | s[1]};
  if (!in(s[1], 0x30, 0x39))
    return {gb18030_shape_kind::illegal, 2, 0};
  if (n < 3)
    return {gb18030_shape_kind::incomplete, 0, 0};
  if (!in(s[2], 0x81, 0xFE))
    return {gb18030_shape_kind::illegal, 3, 0};
  if (n < 4)
    return {gb18030_shape_kind::incomplete, 0, 0};
  if (!in(s[3], 0x30, 0x39))
    return {gb18030_shape_kind::illegal, 4, 0};
  return {gb18030_shape_kind::character, 4,
          (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3]};
}

// The last four-byte code with a mapping: the mapped four-byte codes end with U+FFFF, and every
// well-formed four-byte code after it has no character (the other planes are not mapped).
inline constexpr uint32_t GB18030_LAST_MAPPED_FOUR_BYTE = 0x8431A439u;

// True when a well-formed character has no mapping and so counts as illegal input.
[[nodiscard]] inline bool gb18030_is_unmapped(const gb18030_shape &shape) {
  return shape.kind == gb18030_shape_kind::character && shape.length == 4 &&
         shape.code > GB18030_LAST_MAPPED_FOUR_BYTE;
}

// What the escape step reads of a text, character by character: the code of each one-byte
// character, and gb18030_not_ascii for every other unit (multi-byte characters, illegal units),
// none of which can be part of an escape. Stops at an incomplete character at the end.
inline constexpr uint32_t gb18030_not_ascii = 0xFFFFFFFFu;

[[nodiscard]] inline std::vector<uint32_t> gb18030_escape_view(const unsigned char *s, size_t n) {
  std::vector<uint32_t> chars;
  size_t pos = 0;
  while (pos < n) {
    const gb18030_shape shape = gb18030_shape_at(s + pos, n - pos);
    if (shape.kind == gb18030_shape_kind::incomplete)
      break;
    const bool ascii = shape.kind == gb18030_shape_kind::character && shape.length == 1;
    chars.push_back(ascii ? shape.code : gb18030_not_ascii);
    pos += shape.length;
  }
  return chars;
}
