// The per-character plain run of GB18030 to UTF-8, which every kernel of the pair's table
// (gb18030_utf8_kernels.h) uses: the portable kernel for the whole run, the vector kernels for
// what their blocks leave. Characters are read, looked up and written in one tight loop on the
// positions of a run_cursor, none of it through the state.
//
// A character is taken when it is whole and well formed, its code has a record in the two-byte
// or four-byte table, its UTF-8 form fits in the room left and, for a byte below 0x80, it is no
// stop byte; that is exactly when the loop's body would read, map and write it without a state
// code. The tables hold every code of their range in order, so once the byte classes say that the
// bytes are a code, its value is at the code's position in the 16-bit value arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8_characters.h"

namespace detail {

// The positions of a run: the next input byte and the input's end, the next output byte and the
// room's end, and the last character taken. A kernel keeps it in a local, which the stores to the
// output cannot alias.
struct run_cursor {
  const unsigned char *p;
  const unsigned char *end;
  unsigned char *o;
  unsigned char *out_end;
  const unsigned char *last;

  [[nodiscard]] size_t input_left() const { return static_cast<size_t>(end - p); }
  [[nodiscard]] size_t room_left() const { return static_cast<size_t>(out_end - o); }
  // What the run took from in, writing from out on.
  [[nodiscard]] generic_engine::plain_run_taken taken(const unsigned char *in,
                                                      const unsigned char *out) const {
    return {static_cast<size_t>(p - in), static_cast<size_t>(o - out),
            static_cast<size_t>(last - in)};
  }
};

// A cursor at the start of a run.
[[nodiscard]] inline run_cursor start_run(const unsigned char *in, size_t left, unsigned char *out,
                                          size_t room) {
  return {in, in + left, out, out + room, in};
}

// Copies ASCII blocks (generic_engine::copy_ascii_blocks) from the cursor on, as far as they go,
// when the next eight bytes are ASCII and there are sixteen bytes of input and room; true when it
// took some. Blocks are tried only there: in a text of another script most ASCII runs are one to
// three bytes long.
[[gnu::always_inline]] inline bool take_ascii_blocks(run_cursor &c,
                                                     const generic_engine::ascii_stops &stops) {
  const size_t n = c.input_left() < c.room_left() ? c.input_left() : c.room_left();
  if (n < 16)
    return false;
  uint64_t word;
  std::memcpy(&word, c.p, 8);
  if ((word & generic_engine::ascii_high_bits) != 0)
    return false;
  const size_t blocks = generic_engine::copy_ascii_blocks(c.p, c.o, n, stops);
  if (blocks == 0)
    return false;
  c.p += blocks;
  c.o += blocks;
  c.last = c.p - 1;
  return true;
}

// Writes the UTF-8 form of the value of the code at the cursor, `read` bytes long, when it fits;
// true when it was taken.
[[gnu::always_inline]] inline bool put_value(run_cursor &c, uint32_t value, size_t read) {
  const size_t len = utf8_bmp_length(value);
  if (c.room_left() < len)
    return false;
  unsigned char sink[2];
  c.o = put_utf8_bmp(c.o, value, len, sink);
  c.last = c.p;
  c.p += read;
  return true;
}

// Takes the four-byte code at the cursor when it is whole, in the four-byte table and fits; true
// when it was taken.
[[gnu::always_inline]] inline bool take_four_byte(run_cursor &c) {
  if (c.input_left() < 4)
    return false;
  const unsigned char *const p = c.p;
  if (!gb18030::is_four_byte_code(p[0], p[1], p[2], p[3]))
    return false;
  const uint32_t position = gb18030::four_byte_position(p[0], p[1], p[2], p[3]);
  if (position >= static_cast<uint32_t>(GBK4_UNICODE_TAB_LEN))
    return false;
  return put_value(c, gb18030_four_byte_values[position], 4);
}

// Takes characters from the cursor on while they are plain and the cursor is before `until` (the
// character that begins before it is taken whole). True when the cursor reached `until`; false
// when it stopped at a character that it does not take, or at the end of the input or the room,
// which ends the run.
[[gnu::always_inline]] inline bool take_characters(run_cursor &c,
                                                   const generic_engine::ascii_stops &stops,
                                                   const unsigned char *until) {
  unsigned char sink[2];
  while (c.p < until) {
    // With eight bytes of input and three of room, ASCII and two-byte characters take one path
    // without a branch between them (in a text of another script most ASCII runs are one to three
    // bytes long, so that branch would often be mispredicted): the value is selected, and so is
    // the form (put_utf8_bmp).
    while (c.end - c.p >= 8 && c.out_end - c.o >= 3 && c.p < until) {
      const unsigned char b1 = c.p[0];
      const unsigned char b2 = c.p[1];
      const bool ascii = b1 < 0x80;
      if (!ascii && b2 < gb18030::trail_first)
        break; // no two-byte character: maybe a four-byte one, which the path below takes
      const uint32_t pair = two_byte_value(b1, b2);
      if (ascii ? stops.has(b1) : !gb18030::is_two_byte_code(b1, b2))
        break;
      const uint32_t value = ascii ? b1 : pair;
      c.o = put_utf8_bmp(c.o, value, utf8_bmp_length(value), sink);
      c.last = c.p;
      c.p += ascii ? 1 : 2;
      if (ascii && c.p[0] < 0x80 && c.p[1] < 0x80)
        break; // maybe a longer ASCII run: the path below tries blocks
    }
    if (c.p >= until)
      return true;
    if (c.p == c.end)
      return false;
    const unsigned char b1 = c.p[0];
    if (b1 < 0x80) [[likely]] {
      if (c.o == c.out_end || stops.has(b1))
        return false;
      if (!take_ascii_blocks(c, stops)) {
        *c.o++ = b1;
        c.last = c.p++;
      }
      continue;
    }
    if (c.end - c.p < 2)
      return false;
    // Bytes are taken as a code only when their byte classes say so: a lead and a trail byte, or
    // a four-byte code whose position is within the four-byte values (a second byte below 0x40 is
    // no trail).
    const unsigned char b2 = c.p[1];
    if (b2 >= gb18030::trail_first) [[likely]] {
      if (!gb18030::is_two_byte_code(b1, b2) || !put_value(c, two_byte_value(b1, b2), 2))
        return false;
    } else if (!take_four_byte(c)) {
      return false;
    }
  }
  return true;
}

} // namespace detail
