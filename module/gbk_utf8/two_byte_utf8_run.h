// The per-character plain run from an encoding of ASCII and two-byte codes (a set of
// encodings/gbk/two_byte_sides.h: GBK, GB2312) to UTF-8, which the portable kernels of those
// pairs take over the whole input. Characters are read, looked up and written in one tight loop
// on the positions of a run_cursor (generic_iconv_run_cursor.h), none of it through the state.
//
// A character is taken when it is whole, a character of the set, its UTF-8 form fits in the room
// left and, for a byte below 0x80, it is no stop byte; that is exactly when the loop's body would
// read, map and write it without a state code. A two-byte code's position is the sum of its
// bytes' places in a table of each byte value, which also tells in one comparison whether the
// bytes are a code, and its value is at that position. While eight bytes of input and of room are
// ahead, one loop without checks at the ends takes ASCII a word at a time and blocks of it where
// they go, as GB18030's portable kernel does (gb18030_utf8_run.h, whose ASCII steps it shares);
// the last bytes, and the character that loop stops at, get a loop with every check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

// The places of a set's bytes, in GB18030's two_byte_places: a lead byte's first position, a
// trail byte's place among the trail bytes, and for a byte of neither class a value that puts the
// sum at Set::positions or above.
template <class Set>
inline constexpr two_byte_places set_byte_place_of = [] {
  two_byte_places places{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    places.lead[b] = static_cast<uint16_t>(
        Set::is_lead(byte) ? Set::lead_index(byte) * Set::trail_count : Set::positions);
    places.trail[b] =
        static_cast<uint16_t>(Set::is_trail(byte) ? Set::trail_index(byte) : Set::positions);
  }
  return places;
}();

// Takes characters from the cursor on while they are plain and eight bytes of input and of room
// are ahead (limits_ahead). True when it stopped at a character that is not plain (nothing at the
// ends can make it plain, so the run ends there); false when it came within eight bytes of an
// end, where the caller goes on with the checks at the ends.
template <class Set>
[[gnu::always_inline]] inline bool
take_two_byte_characters_ahead(generic_engine::run_cursor &c,
                               const generic_engine::ascii_stops &stops) {
  constexpr const two_byte_places &place = set_byte_place_of<Set>;
  if (c.input_left() < 8 || c.room_left() < 8)
    return false;
  const unsigned char *p = c.p;
  unsigned char *o = c.o;
  const unsigned char *last = c.last;
  const auto [p_limit, o_limit] = limits_ahead(c, c.end);
  bool refused = false;
  // The one test of the ends: a character consumes at least one byte and writes at most three
  // bytes for every two it consumes, so the cursor stays before both limits while it is before
  // p_safe, which is worked out again when the cursor reaches it.
  const unsigned char *p_safe = p;
  for (;;) {
    if (p >= p_safe) [[unlikely]] {
      if (p >= p_limit || o >= o_limit)
        break;
      const auto by_input = static_cast<size_t>(p_limit - p);
      const size_t by_room = (static_cast<size_t>(o_limit - o) + 2) / 3;
      p_safe = p + (by_input < by_room ? by_input : by_room);
    }
    const unsigned char b1 = p[0];
    if (b1 < 0x80) {
      if (!take_ascii_ahead<generic_engine::copy_ascii_blocks, merge_ascii_bytes>(c, p, o, last,
                                                                                  stops)) {
        refused = true; // a stop byte
        break;
      }
      continue;
    }
    // Indexed by size_t: a byte index widened to int would be sign-extended again.
    const uint32_t position = place.lead[size_t{b1}] + place.trail[size_t{p[1]}];
    const uint32_t value = position < Set::positions ? Set::values[position] : 0;
    if (value == 0) {
      refused = true; // no code, or a code of the grammar that is no character of the set
      break;
    }
    o = put_two_or_three(o, value);
    last = p;
    p += 2;
  }
  c.p = p;
  c.o = o;
  c.last = last;
  return refused;
}

// Takes characters from the cursor on while they are plain, each with every check; stops at the
// first that is not, or at the end of the input or the room.
template <class Set>
[[gnu::always_inline]] inline void
take_two_byte_characters_at_the_ends(generic_engine::run_cursor &c,
                                     const generic_engine::ascii_stops &stops) {
  constexpr const two_byte_places &place = set_byte_place_of<Set>;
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

// A kernel's whole run (generic_engine::run_kernel): ahead of the ends without checks, then with
// them.
template <class Set>
[[gnu::always_inline]] inline void take_two_byte_run(generic_engine::run_cursor &c,
                                                     const generic_engine::ascii_stops &stops) {
  if (!take_two_byte_characters_ahead<Set>(c, stops))
    take_two_byte_characters_at_the_ends<Set>(c, stops);
}

} // namespace pairs
