// The per-character plain run of strict UTF-8 to UTF-8, which the pair's portable kernel takes
// over the whole input. A character is taken when it is whole and well formed as the strict
// reader reads it, of the Basic Multilingual Plane (the UTF-8 target writes nothing beyond it), it
// fits in the room left and, for a byte below 0x80, it is no stop byte; its form is then written
// as it was read. Four-byte forms and everything illegal end the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/utf8_strict_character.h"

namespace detail {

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

// Takes characters from the cursor on while they are plain and the cursor is before `until` (the
// character that begins before it is taken whole). True when the cursor reached `until`; false
// when it stopped at a character that it does not take, or at the end of the input or the room,
// which ends the run.
[[gnu::always_inline]] inline bool take_utf8_characters(generic_engine::run_cursor &c,
                                                        const generic_engine::ascii_stops &stops,
                                                        const unsigned char *until) {
  while (c.p < until) {
    if (c.p == c.end || !take_strict_utf8_character(c, stops, copy_form))
      return false;
  }
  return true;
}

// The kernel's whole run by the per-character run (generic_engine::run_kernel).
[[gnu::always_inline]] inline void take_whole_utf8_run(generic_engine::run_cursor &c,
                                                       const generic_engine::ascii_stops &stops) {
  (void)take_utf8_characters(c, stops, c.end);
}

} // namespace detail
