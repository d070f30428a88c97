// The plain run of GB18030 to UTF-8 (generic_iconv/generic_iconv_plain_run.h): characters read,
// looked up and written in one tight loop on local pointers, none of it through the state.
//
// A character is taken when it is whole and well formed, its code has a record in the two-byte
// or four-byte table, its UTF-8 form fits in the room left and, for a byte below 0x80, it is no
// stop byte; that is exactly when the loop's body would read, map and write it without a state
// code. The tables hold every code of their range in order, so a code's record is at its computed
// position, and the key beside the value in the same eight bytes settles whether the bytes are
// that code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"

namespace detail {

// Writes the UTF-8 form of a BMP value, 1 to 3 bytes, to out, which has room for it.
inline unsigned char *put_utf8_bmp(unsigned char *out, uint32_t value, size_t len) {
  if (len == 1) {
    out[0] = static_cast<unsigned char>(value);
  } else if (len == 2) {
    out[0] = static_cast<unsigned char>(0xC0u | (value >> 6));
    out[1] = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
  } else {
    out[0] = static_cast<unsigned char>(0xE0u | (value >> 12));
    out[1] = static_cast<unsigned char>(0x80u | ((value >> 6) & 0x3Fu));
    out[2] = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
  }
  return out + len;
}

[[nodiscard]] inline generic_engine::plain_run_taken
gb18030_utf8_plain_run(const unsigned char *const in, const size_t left, unsigned char *const out,
                       const size_t room, const generic_engine::ascii_stops &stop_bytes) {
  const generic_engine::ascii_stops stops = stop_bytes; // the stores to out could alias it
  const unsigned char *p = in;
  const unsigned char *const end = in + left;
  unsigned char *o = out;
  unsigned char *const out_end = out + room;
  const unsigned char *last = in;
  while (p != end) {
    const unsigned char b1 = p[0];
    if (b1 < 0x80) [[likely]] {
      if (o == out_end || stops.has(b1))
        break;
      const size_t n = static_cast<size_t>(end - p) < static_cast<size_t>(out_end - o)
                           ? static_cast<size_t>(end - p)
                           : static_cast<size_t>(out_end - o);
      // Blocks are tried only where the next eight bytes are ASCII: in a text of another script
      // most ASCII runs are one to three bytes long.
      uint64_t word = generic_engine::ascii_high_bits;
      if (n >= 16)
        std::memcpy(&word, p, 8);
      const size_t blocks = (word & generic_engine::ascii_high_bits) == 0
                                ? generic_engine::copy_ascii_blocks(p, o, n, stops)
                                : 0;
      if (blocks != 0) {
        p += blocks;
        o += blocks;
        last = p - 1;
        continue;
      }
      *o++ = b1;
      last = p++;
      continue;
    }
    if (end - p < 2)
      break;
    // A record found at a pair's computed position is taken only when its key is the pair's code:
    // the tables hold only well-formed codes, so the key test also tells whether the bytes are
    // a lead and a trail byte, or a lead, digit, lead and digit (the position of anything else is
    // outside its table or at a record of another key). A second byte below 0x40 is no trail.
    const unsigned char b2 = p[1];
    const map_entry *record;
    uint32_t code;
    size_t read;
    if (b2 >= 0x40) [[likely]] {
      const uint32_t position = gb18030_two_byte_position(b1, b2);
      if (position >= static_cast<uint32_t>(GBK_UNICODE_TAB_LEN))
        break;
      record = &gbk_unicode_tab[position];
      code = static_cast<uint32_t>(b1) << 8 | b2;
      read = 2;
    } else {
      if (end - p < 4)
        break;
      const uint32_t position = gb18030_four_byte_position(b1, b2, p[2], p[3]);
      if (position >= static_cast<uint32_t>(GBK4_UNICODE_TAB_LEN))
        break;
      record = &gbk4_unicode_tab[position];
      code = static_cast<uint32_t>(b1) << 24 | static_cast<uint32_t>(b2) << 16 |
             static_cast<uint32_t>(p[2]) << 8 | p[3];
      read = 4;
    }
    if (record->key != code)
      break;
    const uint32_t value = record->value;
    const size_t len = size_t{1} + (value >= 0x80u) + (value >= 0x800u);
    if (value > 0xFFFFu || static_cast<size_t>(out_end - o) < len)
      break;
    o = put_utf8_bmp(o, value, len);
    last = p;
    p += read;
  }
  return {static_cast<size_t>(p - in), static_cast<size_t>(o - out),
          static_cast<size_t>(last - in)};
}

} // namespace detail
