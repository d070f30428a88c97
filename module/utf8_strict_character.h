// The one character at a time of the plain runs of every pair whose source is strict UTF-8
// (module/utf8_gb18030/, module/utf8_utf8/): ASCII, or a two- or three-byte form (C2-DF then
// 80-BF; E0-EF then 80-BF 80-BF, with no over-long form below U+0800), handed to the pair's
// target. Everything else ends the run, four-byte forms unless the pair's run takes them itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"

namespace detail {

// Takes the character at the cursor, which is before the end of the input, when it is plain:
// ASCII that is no stop byte, with ASCII blocks after it where they go, or a form whose code point
// the target's put(cursor, code point, length of the form) writes (false when it does not take
// it). True when it took it; false when the run ends there.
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

} // namespace detail
