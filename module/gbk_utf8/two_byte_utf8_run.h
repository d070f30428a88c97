// The per-character plain run from an encoding of ASCII and two-byte codes (a set of
// encodings/gbk/two_byte_sides.h: GBK, GB2312) to UTF-8, which the portable kernels of those
// pairs take over the whole input. Characters are read, looked up and written in one tight loop
// on the positions of a run_cursor (generic_iconv_run_cursor.h), none of it through the state.
//
// A character is taken when it is whole, a character of the set, its UTF-8 form fits in the room
// left and, for a byte below 0x80, it is no stop byte; that is exactly when the loop's body would
// read, map and write it without a state code. ASCII goes in blocks where eight bytes of it come
// (take_ascii_blocks); a two-byte code's position is the sum of its bytes' places in a table of
// each byte value, which also tells in one comparison whether the bytes are a code, and its value
// is at that position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"

namespace pairs {

// The places of a set's bytes: a lead byte's first position, a trail byte's place among the trail
// bytes, and for a byte of neither class a value that puts the sum at Set::positions or above.
template <class Set> struct two_byte_places {
  uint16_t lead[256];
  uint16_t trail[256];
};

template <class Set>
inline constexpr two_byte_places<Set> two_byte_place_of = [] {
  two_byte_places<Set> places{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    places.lead[b] = static_cast<uint16_t>(
        Set::is_lead(byte) ? Set::lead_index(byte) * Set::trail_count : Set::positions);
    places.trail[b] =
        static_cast<uint16_t>(Set::is_trail(byte) ? Set::trail_index(byte) : Set::positions);
  }
  return places;
}();

// Takes characters from the cursor on while they are plain; stops at the first that is not, or at
// the end of the input or the room.
template <class Set>
[[gnu::always_inline]] inline void take_two_byte_run(generic_engine::run_cursor &c,
                                                     const generic_engine::ascii_stops &stops) {
  constexpr const two_byte_places<Set> &place = two_byte_place_of<Set>;
  while (c.p < c.end) {
    const unsigned char b1 = c.p[0];
    if (b1 < 0x80) {
      if (c.o == c.out_end || stops.has(b1))
        return;
      if (!generic_engine::take_ascii_blocks(c, stops)) {
        *c.o++ = b1;
        c.last = c.p++;
      }
      continue;
    }
    if (c.input_left() < 2)
      return;
    // Indexed by size_t: a byte index widened to int would be sign-extended again.
    const uint32_t position = place.lead[size_t{b1}] + place.trail[size_t{c.p[1]}];
    if (position >= Set::positions)
      return;
    const uint32_t value = Set::values[position];
    if (value == 0)
      return; // a code of the grammar that is no character of the set
    if (c.room_left() >= 3) [[likely]] {
      c.o = utf8_target::put_multibyte(c.o, value);
    } else {
      const size_t len = utf8_target::bmp_length(value);
      if (c.room_left() < len)
        return;
      unsigned char sink[2];
      c.o = utf8_target::put_bmp(c.o, value, len, sink);
    }
    c.last = c.p;
    c.p += 2;
  }
}

} // namespace pairs
