// The per-character plain run from strict UTF-8 to an encoding of ASCII and two-byte codes (a set
// of encodings/gbk/two_byte_sides.h: GBK, GB2312), which the portable kernels of those pairs take
// over the whole input. Characters are read, looked up and written in one tight loop on the
// positions of a run_cursor (generic_iconv_run_cursor.h), none of it through the state.
//
// A character is taken when it is whole and well formed as the strict reader reads it (no
// over-long form, no surrogate), the set has a code for it, the code fits in the room left and,
// for a byte below 0x80, it is no stop byte; that is exactly when the loop's body would read, map
// and write it without a state code. ASCII goes in blocks where eight bytes of it come
// (take_ascii_blocks); the code of any other character is read straight from the set's reverse
// values, indexed by the code point, 0 where it has none (surrogates among them). Four-byte UTF-8,
// whose characters no such set has, and everything illegal end the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"

namespace pairs {

// Takes characters from the cursor on while they are plain; stops at the first that is not, or at
// the end of the input or the room.
template <class Set>
[[gnu::always_inline]] inline void
take_utf8_to_two_byte_run(generic_engine::run_cursor &c, const generic_engine::ascii_stops &stops) {
  while (c.p < c.end) {
    const unsigned char b0 = c.p[0];
    if (b0 < 0x80) {
      if (c.o == c.out_end || stops.has(b0))
        return;
      if (!generic_engine::take_ascii_blocks(c, stops)) {
        *c.o++ = b0;
        c.last = c.p++;
      }
      continue;
    }
    uint32_t cp;
    size_t read;
    if (b0 >= 0xE0 && b0 <= 0xEF) [[likely]] {
      if (c.input_left() < 3 || (c.p[1] & 0xC0) != 0x80 || (c.p[2] & 0xC0) != 0x80)
        return;
      cp = (b0 & 0x0Fu) << 12 | (c.p[1] & 0x3Fu) << 6 | (c.p[2] & 0x3Fu);
      if (cp < 0x800)
        return; // over-long
      read = 3;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (c.input_left() < 2 || (c.p[1] & 0xC0) != 0x80)
        return;
      cp = (b0 & 0x1Fu) << 6 | (c.p[1] & 0x3Fu);
      read = 2;
    } else {
      return;
    }
    const uint32_t code = Set::reverse_values[cp];
    if (code == 0 || c.room_left() < 2)
      return;
    c.o[0] = static_cast<unsigned char>(code >> 8);
    c.o[1] = static_cast<unsigned char>(code);
    c.o += 2;
    c.last = c.p;
    c.p += read;
  }
}

} // namespace pairs
