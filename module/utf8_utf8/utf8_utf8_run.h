// The per-character plain run of strict UTF-8 to UTF-8, which the pair's portable kernel takes
// over the whole input. A character is taken when it is whole and well formed as the strict
// reader reads it (no over-long form, no surrogate, nothing above U+10FFFF), it fits in the room
// left and, for a byte below 0x80, it is no stop byte; the UTF-8 target writes every such
// character as it was read, so its form is copied. Everything illegal ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"

namespace pairs {

// Copies the form of a code point at the cursor, `read` bytes long, when the code point is no
// surrogate and the form fits; true when it was taken.
[[gnu::always_inline]] inline bool copy_form(generic_engine::run_cursor &c, uint32_t cp,
                                             size_t read) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || c.room_left() < read)
    return false;
  std::memcpy(c.o, c.p, read);
  c.o += read;
  c.last = c.p;
  c.p += read;
  return true;
}

// Takes the character at the cursor, which is before the end of the input, when it is plain and
// of one to three bytes: ASCII that is no stop byte, with ASCII blocks after it where they go, or
// a two- or three-byte form (C2-DF then 80-BF; E0-EF then 80-BF 80-BF, with no over-long form
// below U+0800) that put(cursor, code point, length of the form) copies (false when it does not
// take it). True when it took it; false when the run ends there.
template <class Put>
[[gnu::always_inline]] inline bool
take_strict_utf8_character(generic_engine::run_cursor &c, const generic_engine::ascii_stops &stops,
                           Put &&put) {
  const unsigned char b0 = c.p[0];
  if (b0 < 0x80) [[likely]] {
    if (c.o == c.out_end || stops.has(b0))
      return false;
    if (!generic_engine::take_ascii_blocks(c, stops)) {
      *c.o++ = b0;
      c.last = c.p++;
    }
    return true;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF)
    return c.input_left() >= 2 && (c.p[1] & 0xC0) == 0x80 &&
           put(c, (b0 & 0x1Fu) << 6 | (c.p[1] & 0x3Fu), 2);
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (c.input_left() < 3 || (c.p[1] & 0xC0) != 0x80 || (c.p[2] & 0xC0) != 0x80)
      return false;
    const uint32_t cp = (b0 & 0x0Fu) << 12 | (c.p[1] & 0x3Fu) << 6 | (c.p[2] & 0x3Fu);
    return cp >= 0x800 && put(c, cp, 3);
  }
  return false;
}

// Copies the four-byte form at the cursor (F0-F4 then three bytes 80-BF, of U+10000-U+10FFFF) when
// it is whole and fits; true when it was taken.
[[gnu::always_inline]] inline bool copy_four_byte_form(generic_engine::run_cursor &c) {
  if (c.input_left() < 4 || (c.p[1] & 0xC0) != 0x80 || (c.p[2] & 0xC0) != 0x80 ||
      (c.p[3] & 0xC0) != 0x80)
    return false;
  const uint32_t cp =
      (c.p[0] & 0x07u) << 18 | (c.p[1] & 0x3Fu) << 12 | (c.p[2] & 0x3Fu) << 6 | (c.p[3] & 0x3Fu);
  if (c.p[0] > 0xF4 || cp < 0x10000 || cp > 0x10FFFF || c.room_left() < 4)
    return false;
  std::memcpy(c.o, c.p, 4);
  c.o += 4;
  c.last = c.p;
  c.p += 4;
  return true;
}

// Takes characters from the cursor on while they are plain and the cursor is before `until` (the
// character that begins before it is taken whole). True when the cursor reached `until`; false
// when it stopped at a character that it does not take, or at the end of the input or the room,
// which ends the run.
[[gnu::always_inline]] inline bool take_utf8_characters(generic_engine::run_cursor &c,
                                                        const generic_engine::ascii_stops &stops,
                                                        const unsigned char *until) {
  while (c.p < until) {
    if (c.p == c.end)
      return false;
    if (c.p[0] >= 0xF0 ? !copy_four_byte_form(c) : !take_strict_utf8_character(c, stops, copy_form))
      return false;
  }
  return true;
}

// The kernel's whole run by the per-character run (generic_engine::run_kernel).
[[gnu::always_inline]] inline void take_whole_utf8_run(generic_engine::run_cursor &c,
                                                       const generic_engine::ascii_stops &stops) {
  (void)take_utf8_characters(c, stops, c.end);
}

} // namespace pairs
