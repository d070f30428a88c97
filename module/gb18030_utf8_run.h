// The plain run of GB18030 to UTF-8 (generic_iconv/generic_iconv_plain_run.h): characters read,
// looked up and written in one tight loop on local pointers, none of it through the state.
//
// A character is taken when it is whole and well formed, its code has a record in the two-byte
// or four-byte table, its UTF-8 form fits in the room left and, for a byte below 0x80, it is no
// stop byte; that is exactly when the loop's body would read, map and write it without a state
// code. The tables hold every code of their range in order, so once the byte classes say that the
// bytes are a code, its value is at the code's computed position in the 16-bit value arrays.
//
// Where the processor runs them, the vector windows of gb18030_utf8_windows.h take the run 64
// input bytes at a time while there is input and room for one; the per-character loop takes the
// character a window stops at, and the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8_characters.h"
#include "module/gb18030_utf8_windows.h"

namespace detail {

[[nodiscard]] inline generic_engine::plain_run_taken
gb18030_utf8_plain_run(const unsigned char *const in, const size_t left, unsigned char *const out,
                       const size_t room, const generic_engine::ascii_stops &stop_bytes) {
  const generic_engine::ascii_stops stops = stop_bytes; // the stores to out could alias it
  const unsigned char *p = in;
  const unsigned char *const end = in + left;
  unsigned char *o = out;
  unsigned char *const out_end = out + room;
  const unsigned char *last = in;
  unsigned char sink[2];
  // Windows run from `resume` on; after one that takes nothing, the character there is left to
  // the per-character loop below first.
  bool windows = windows_usable();
  const unsigned char *resume = windows ? in : end;
  for (;;) {
    if (windows && p >= resume) {
      if (take_windows(p, end, o, out_end, last, stops)) {
        resume = p + 1;
      } else {
        windows = false; // input and room only shrink from here
        resume = end;
      }
    }
    // With eight bytes of input and three of room, ASCII and two-byte characters take one path
    // without a branch between them (in a text of another script most ASCII runs are one to three
    // bytes long, so that branch would often be mispredicted): the value and its form are
    // selected, and so is the form (put_utf8_bmp).
    while (end - p >= 8 && out_end - o >= 3 && p < resume) {
      const unsigned char b1 = p[0];
      const unsigned char b2 = p[1];
      const bool ascii = b1 < 0x80;
      if (!ascii && b2 < 0x40)
        break; // no two-byte character: maybe a four-byte one, which the path below takes
      const uint32_t pair = two_byte_value(b1, b2);
      if (ascii ? stops.has(b1) : !is_two_byte_pair(b1, b2))
        break;
      const uint32_t value = ascii ? b1 : pair;
      o = put_utf8_bmp(o, value, utf8_bmp_length(value), sink);
      last = p;
      p += ascii ? 1 : 2;
      if (ascii && p[0] < 0x80 && p[1] < 0x80)
        break; // maybe a longer ASCII run: the path below tries blocks
    }
    if (p == end)
      break;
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
    // Bytes are taken as a code only when their byte classes say so: a lead and a trail byte, or a
    // lead, digit, lead and digit whose position is within the four-byte values (a second byte
    // below 0x40 is no trail).
    const unsigned char b2 = p[1];
    uint32_t value;
    size_t read;
    if (b2 >= 0x40) [[likely]] {
      if (!is_two_byte_pair(b1, b2))
        break;
      value = two_byte_value(b1, b2);
      read = 2;
    } else {
      if (end - p < 4)
        break;
      const unsigned char b3 = p[2];
      const unsigned char b4 = p[3];
      if (!is_lead_byte(b1) || !is_four_byte_digit(b2) || !is_lead_byte(b3) ||
          !is_four_byte_digit(b4))
        break;
      const uint32_t position = gb18030_four_byte_position(b1, b2, b3, b4);
      if (position >= static_cast<uint32_t>(GBK4_UNICODE_TAB_LEN))
        break;
      value = gb18030_four_byte_values[position];
      read = 4;
    }
    const size_t len = utf8_bmp_length(value);
    if (static_cast<size_t>(out_end - o) < len)
      break;
    o = put_utf8_bmp(o, value, len, sink);
    last = p;
    p += read;
  }
  return {static_cast<size_t>(p - in), static_cast<size_t>(o - out),
          static_cast<size_t>(last - in)};
}

} // namespace detail
