// The value lookup and the branch-free UTF-8 store that the plain runs of GB18030 to UTF-8 share
// (gb18030_utf8_run.h and the kernels).
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"

namespace detail {

// Length of the UTF-8 form of a BMP value.
constexpr size_t utf8_bmp_length(uint32_t value) {
  return size_t{1} + (value >= 0x80u) + (value >= 0x800u);
}

// The value at the position of the pair b1 b2 in the two-byte values, or the first value when the
// position is outside them; it is the pair's exactly when gb18030::is_two_byte_code holds.
inline uint32_t two_byte_value(unsigned char b1, unsigned char b2) {
  const uint32_t position = gb18030::two_byte_position(b1, b2);
  return gb18030_two_byte_values[position < static_cast<uint32_t>(GBK_UNICODE_TAB_LEN) ? position
                                                                                       : 0];
}

// Writes the len-byte UTF-8 form of a BMP value to out, which has room for it, and returns the
// end of the form. The form is selected without a branch on its length: the second and third byte
// of a shorter form are stored to sink[0] and sink[1] instead, so nothing after the form changes.
inline unsigned char *put_utf8_bmp(unsigned char *out, uint32_t value, size_t len,
                                   unsigned char sink[2]) {
  const uint32_t lead = len == 1 ? value : len == 2 ? 0xC0u | (value >> 6) : 0xE0u | (value >> 12);
  const uint32_t second = len == 2 ? 0x80u | (value & 0x3Fu) : 0x80u | ((value >> 6) & 0x3Fu);
  unsigned char *const second_at = len >= 2 ? out + 1 : &sink[0];
  unsigned char *const third_at = len == 3 ? out + 2 : &sink[1];
  out[0] = static_cast<unsigned char>(lead);
  *second_at = static_cast<unsigned char>(second);
  *third_at = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
  return out + len;
}

} // namespace detail
