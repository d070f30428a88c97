// The per-character plain run of GB18030 to UTF-8, which every kernel of the pair's table
// (gb18030_utf8_kernels.h) uses: the portable kernel for the whole run, the vector kernels for
// what their blocks leave. Characters are read, looked up and written in one tight loop on the
// positions of a run_cursor (generic_iconv_run_cursor.h), none of it through the state.
//
// A character is taken when it is whole and well formed, its code has a record in the two-byte
// or four-byte table, its UTF-8 form fits in the room left and, for a byte below 0x80, it is no
// stop byte; that is exactly when the loop's body would read, map and write it without a state
// code. The tables hold every code of their range in order, so once the bytes are a code, its
// value is at the code's position in the 16-bit value arrays of the GB18030 source side.
//
// While eight bytes of input and of room are ahead, one loop without checks at the ends takes
// ASCII a word at a time and each other character by the direct index of its code. It is one of
// two: the portable kernel's, whose position and test that the bytes are a code both come from
// small tables of each byte's share of the position (two_byte_place, four_byte_place), the first
// two bytes of a three-byte form from a table (three_byte_form_firsts); and the loop of a kernel
// with 128-bit blocks, which tries them where they may begin and otherwise goes through the
// source and target sides. The last bytes, and the character that loop stops at, get a loop with
// every check.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/short_copy.h"

namespace pairs {

using generic_engine::run_cursor;
using generic_engine::start_run;
using generic_engine::take_ascii_blocks;

// The positions of two-byte codes by their bytes: (b1 - 0x81) * 190 for a first byte, the second
// byte's place among the 190 for a second one, and for a byte that is neither, a value that puts
// the sum at two_byte_codes or above, so that one comparison tells whether two bytes are a code.
struct two_byte_places {
  uint16_t lead[256];
  uint16_t trail[256];
};
inline constexpr two_byte_places two_byte_place = [] {
  two_byte_places places{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    places.lead[b] = static_cast<uint16_t>(gb18030::is_lead(byte)
                                               ? (b - gb18030::lead_first) * gb18030::trail_count
                                               : gb18030::two_byte_codes);
    places.trail[b] = static_cast<uint16_t>(
        gb18030::is_two_byte_trail(byte) ? b - gb18030::trail_first - (b > gb18030::trail_gap)
                                         : gb18030::two_byte_codes);
  }
  return places;
}();

// The positions of four-byte codes by their bytes, the weights of the four digits of radix 126,
// 10, 126 and 10 that make a position, and for a byte that is not of its place's class, a value
// that puts the sum above every position, so that one comparison tells whether four bytes are a
// code of the four-byte table.
struct four_byte_places {
  uint32_t place[4][256];
};
inline constexpr four_byte_places four_byte_place = [] {
  constexpr uint32_t none = uint32_t{1} << 24; // above every position, and four fit in 32 bits
  const uint32_t weights[4] = {gb18030::digit_count * gb18030::lead_count * gb18030::digit_count,
                               gb18030::lead_count * gb18030::digit_count, gb18030::digit_count, 1};
  four_byte_places places{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    for (unsigned at = 0; at < 4; ++at) {
      const bool lead_place = at % 2 == 0;
      const bool fits = lead_place ? gb18030::is_lead(byte) : gb18030::is_digit(byte);
      const unsigned first = lead_place ? gb18030::lead_first : gb18030::digit_first;
      places.place[at][b] = fits ? (b - first) * weights[at] : none;
    }
  }
  return places;
}();

// The lookups of the GB18030 source side over an edition's tables, which depend on the tables
// alone, not on the descriptor.
template <class Tables> using gb18030_lookups = gb18030_source_of<Tables, &gb18030_desc>;

// Whether the two-byte values of a set's tables hold 0 for the codes that are no character of the
// set (GB2312's, which name two_byte_gaps), so that every value read is tested and a 0 stops the
// run there; an edition's tables have a character at every code.
template <class Tables> inline constexpr bool has_two_byte_gaps = requires {
  requires Tables::two_byte_gaps;
};

// The two-byte values of an edition's tables as the array of every two-byte code that they are, so
// that the compiler knows the bounds of an index into them.
template <class Tables>
[[gnu::always_inline]] inline const uint16_t (&two_byte_values_of())[gb18030::two_byte_codes] {
  return *reinterpret_cast<const uint16_t(*)[gb18030::two_byte_codes]>(Tables::two_byte_values);
}

// The position of the four-byte code at p by four_byte_place: above every position when p[0..4)
// is no four-byte code.
[[gnu::always_inline]] inline uint32_t four_byte_position_at(const unsigned char *p) {
  return four_byte_place.place[0][size_t{p[0]}] + four_byte_place.place[1][size_t{p[1]}] +
         four_byte_place.place[2][size_t{p[2]}] + four_byte_place.place[3][size_t{p[3]}];
}

// The value of the four-byte code at p when p[0..4) is one of the four-byte table; false when not.
template <class Tables>
[[gnu::always_inline]] inline bool four_byte_value_at(const unsigned char *p, uint32_t *value) {
  const uint32_t position = four_byte_position_at(p);
  if (position >= static_cast<uint32_t>(Tables::four_byte_count))
    return false;
  *value = Tables::four_byte_values[position];
  return true;
}

// The code point of the four-byte code at p when the edition maps the other planes
// (Tables::all_planes) and p[0..4) is one of their codes, 90308130 to E3329A35; false when not,
// and always for an edition of the Basic Multilingual Plane alone.
template <class Tables>
[[gnu::always_inline]] inline bool other_plane_value_at(const unsigned char *p, uint32_t *value) {
  if constexpr (Tables::all_planes) {
    const uint32_t position = four_byte_position_at(p);
    if (!gb18030::is_supplementary_position(position))
      return false;
    *value =
        gb18030::supplementary_first_code_point + position - gb18030::supplementary_first_position;
    return true;
  } else {
    (void)p;
    (void)value;
    return false;
  }
}

// Writes the four-byte UTF-8 form of a code point of the other planes to out, which has room for
// four bytes, with one store, and returns the end of the form.
[[gnu::always_inline]] inline unsigned char *put_four(unsigned char *out, uint32_t value) {
  store_le(out, (0xF0u | value >> 18) | (0x80u | ((value >> 12) & 0x3Fu)) << 8 |
                    (0x80u | ((value >> 6) & 0x3Fu)) << 16 | (0x80u | (value & 0x3Fu)) << 24);
  return out + 4;
}

// The first two bytes of the three-byte UTF-8 forms of the values from 0x800 to 0xFFFF, the first
// lowest, by the upper ten bits of the value (the third byte is 0x80 and the last six bits).
inline constexpr auto three_byte_form_firsts = [] {
  struct forms {
    uint16_t by_upper[1024];
  } firsts{};
  for (uint32_t upper = 0; upper < 1024; ++upper)
    firsts.by_upper[upper] =
        static_cast<uint16_t>((0xE0u | upper >> 6) | (0x80u | (upper & 0x3Fu)) << 8);
  return firsts;
}();

// Writes the UTF-8 form of a value from 0x80 to 0xFFFF to out, which has room for three bytes,
// and returns the end of the form: put_multibyte with the first two bytes of a three-byte form
// from three_byte_form_firsts.
[[gnu::always_inline]] inline unsigned char *put_two_or_three(unsigned char *out, uint32_t value) {
  if (value >= 0x800u) [[likely]] {
    store_le(out, three_byte_form_firsts.by_upper[value >> 6]);
    out[2] = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
    return out + 3;
  }
  return utf8_target::put_multibyte(out, value);
}

// Writes the UTF-8 form of the value of the code at the cursor, `read` bytes long, when it fits;
// true when it was taken.
[[gnu::always_inline]] inline bool put_value(run_cursor &c, uint32_t value, size_t read) {
  const size_t len = utf8_target::bmp_length(value);
  if (c.room_left() < len)
    return false;
  unsigned char sink[2];
  c.o = utf8_target::put_bmp(c.o, value, len, sink);
  c.last = c.p;
  c.p += read;
  return true;
}

// Takes the four-byte code at the cursor when it is whole, in the four-byte table or of the other
// planes that the edition maps, and fits; true when it was taken.
template <class Tables> [[gnu::always_inline]] inline bool take_four_byte(run_cursor &c) {
  uint32_t value;
  if constexpr (!Tables::all_planes) {
    return c.input_left() >= 4 && gb18030_lookups<Tables>::four_byte_value(c.p, &value) &&
           put_value(c, value, 4);
  } else {
    if (c.input_left() < 4)
      return false;
    if (gb18030_lookups<Tables>::four_byte_value(c.p, &value))
      return put_value(c, value, 4);
    if (!other_plane_value_at<Tables>(c.p, &value) || c.room_left() < 4)
      return false;
    c.o = put_four(c.o, value);
    c.last = c.p;
    c.p += 4;
    return true;
  }
}

// The bytes of a word that a run takes as ASCII characters, from the lowest up, end at the first
// one whose bit 7 is set in the result: bytes of 0x80 or more, and bytes equal to a stop byte
// (found as a zero byte of the word XORed with the stop word; the borrow of subtracting 1 from each
// byte sets bit 7 of a zero byte, and a false mark appears only above a true one).
[[gnu::always_inline]] inline uint64_t non_ascii_marks(uint64_t word,
                                                       const generic_engine::ascii_stops &stops) {
  uint64_t marks = word;
  for (size_t k = 0; k < stops.count; ++k) {
    const uint64_t x = word ^ stops.words[k];
    marks |= (x - generic_engine::ascii_low_bits) & ~x;
  }
  return marks & generic_engine::ascii_high_bits;
}

// Writes the n lowest bytes of word (n from 1 to 7) to out, with at most two stores and nothing
// after them: two overlapping stores of four or of two bytes, or one byte.
[[gnu::always_inline]] inline void put_ascii_bytes(unsigned char *out, uint64_t word, size_t n) {
  if (n >= 4) {
    store_le(out, static_cast<uint32_t>(word));
    store_le(out + n - 4, static_cast<uint32_t>(word >> (8 * (n - 4))));
  } else if (n >= 2) {
    store_le(out, static_cast<uint16_t>(word));
    store_le(out + n - 2, static_cast<uint16_t>(word >> (8 * (n - 2))));
  } else {
    out[0] = static_cast<unsigned char>(word);
  }
}

// put_ascii_bytes where out has room for eight bytes: one store of eight bytes and no branch on
// n, the bytes after the n stored as they were, read first (a run writes in order, so nothing of
// it has written them yet, and the load waits for no store of the run).
[[gnu::always_inline]] inline void merge_ascii_bytes(unsigned char *out, uint64_t word, size_t n) {
  const uint64_t kept = ~uint64_t{0} << (8 * n);
  uint64_t merged = (word & ~kept) | (load_le64(out) & kept);
  if constexpr (std::endian::native == std::endian::big)
    merged = __builtin_bswap64(merged);
  std::memcpy(out, &merged, 8);
}

// What a block of codes took: input bytes consumed and output bytes written.
struct block_taken {
  size_t consumed;
  size_t written;
};

// Where a run of characters with eight bytes of input and of room ahead may go: the cursor stays
// before `until` (the character that begins before it is taken whole) and eight bytes before the
// ends, so that no character needs a check of its own against the end of the input or of the
// room.
struct ahead_limits {
  const unsigned char *p_limit;
  unsigned char *o_limit;
};

[[gnu::always_inline]] inline ahead_limits limits_ahead(const run_cursor &c,
                                                        const unsigned char *until) {
  return {c.end - 7 < until ? c.end - 7 : until, c.out_end - 7};
}

// Takes the ASCII at p (p[0] is below 0x80, with eight bytes of input and of room ahead), moving
// p, o and last past it: eight bytes and the blocks that CopyBlocks copies after them (as
// copy_ascii_blocks does) where the next eight bytes are ASCII, else the ASCII bytes before the
// first that is not, written by PutBytes (put_ascii_bytes or merge_ascii_bytes). False, and
// nothing taken, at a stop byte.
template <size_t (*CopyBlocks)(const unsigned char *, unsigned char *, size_t,
                               const generic_engine::ascii_stops &),
          void (*PutBytes)(unsigned char *, uint64_t, size_t)>
[[gnu::always_inline]] inline bool take_ascii_ahead(const run_cursor &c, const unsigned char *&p,
                                                    unsigned char *&o, const unsigned char *&last,
                                                    const generic_engine::ascii_stops &stops) {
  const uint64_t word = load_le64(p);
  const uint64_t marks = non_ascii_marks(word, stops);
  if (marks == 0) {
    // Eight ASCII bytes: maybe a longer run, taken in blocks as far as it goes.
    const size_t in_left = static_cast<size_t>(c.end - p);
    const size_t room = static_cast<size_t>(c.out_end - o);
    const size_t blocks = CopyBlocks(p, o, in_left < room ? in_left : room, stops);
    const size_t taken = blocks != 0 ? blocks : 8;
    if (blocks == 0)
      std::memcpy(o, p, 8);
    p += taken;
    o += taken;
    last = p - 1;
    return true;
  }
  const auto n = static_cast<size_t>(__builtin_ctzll(marks) / 8);
  if (n == 0)
    return false;
  PutBytes(o, word, n);
  p += n;
  o += n;
  last = p - 1;
  return true;
}

// Takes characters from the cursor on while they are plain and within limits_ahead: the portable
// kernel's loop, without blocks. ASCII is taken a word at a time (the ASCII before another
// character stored as one word, merge_ascii_bytes), the first byte of a character alone tells a
// one-byte character, and its second byte a two-byte from a four-byte one, so in a run of one
// kind every branch goes the same way; its bytes are classified and its forms made by tables
// (two_byte_place, four_byte_place, three_byte_form_firsts), and its ends tested once per
// character. True when it stopped at a character that is not plain (with eight bytes of input and
// of room ahead, nothing at the ends can make it plain, so the run ends there); false when it
// reached `until` or came within eight bytes of an end, where the caller goes on with the checks
// at the ends.
template <class Tables>
[[gnu::always_inline]] inline bool
take_characters_by_tables(run_cursor &c, const generic_engine::ascii_stops &stops,
                          const unsigned char *until) {
  if (c.input_left() < 8 || c.room_left() < 8)
    return false;
  const unsigned char *p = c.p;
  unsigned char *o = c.o;
  const unsigned char *last = c.last;
  const auto [p_limit, o_limit] = limits_ahead(c, until);
  bool refused = false;
  // The one test of the ends: a character consumes at least one byte and writes at most three
  // bytes for each one it consumes, so the cursor stays before both limits while it is before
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
    const unsigned char b2 = p[1];
    uint32_t value;
    size_t read;
    if (b2 >= gb18030::trail_first) [[likely]] {
      // Indexed by size_t: a byte index widened to int would be sign-extended again.
      const uint32_t position = two_byte_place.lead[size_t{b1}] + two_byte_place.trail[size_t{b2}];
      if (position >= gb18030::two_byte_codes) {
        refused = true;
        break;
      }
      value = two_byte_values_of<Tables>()[position];
      if constexpr (has_two_byte_gaps<Tables>) {
        if (value == 0) {
          refused = true;
          break;
        }
      }
      read = 2;
    } else {
      if (!four_byte_value_at<Tables>(p, &value)) {
        if (!other_plane_value_at<Tables>(p, &value)) {
          refused = true;
          break;
        }
        // A code of the other planes: four bytes of UTF-8 for four of input.
        o = put_four(o, value);
        last = p;
        p += 4;
        continue;
      }
      read = 4;
    }
    o = put_two_or_three(o, value);
    last = p;
    p += read;
  }
  c.p = p;
  c.o = o;
  c.last = last;
  return refused;
}

// What a kernel converts in blocks inside the per-character loop (take_characters_around_blocks):
// the loop calls a Blocks type's functions where a block may begin. ascii(p, o, n, stops) copies
// ASCII blocks from p[0..n) to o while they hold no byte of stops and returns the bytes copied;
// two_byte(p, o) and four_byte(p, o) take two-byte or four-byte codes at once, as many as they
// find within two_byte_input or four_byte_input bytes (or none), write their UTF-8 forms and
// return what they took; they are called with that much input and room for three bytes per code.
template <class Blocks>
concept character_blocks = requires(const unsigned char *p, unsigned char *o,
                                    const generic_engine::ascii_stops &stops) {
  { Blocks::two_byte_input } -> std::convertible_to<size_t>;
  { Blocks::four_byte_input } -> std::convertible_to<size_t>;
  { Blocks::ascii(p, o, size_t{}, stops) } -> std::same_as<size_t>;
  { Blocks::two_byte(p, o) } -> std::same_as<block_taken>;
  { Blocks::four_byte(p, o) } -> std::same_as<block_taken>;
};

// Takes characters from the cursor on while they are plain and within limits_ahead, as
// take_characters_by_tables does, with the blocks of a kernel: ASCII runs by Blocks::ascii, and
// a block of two-byte or four-byte codes where one may begin. Between blocks each character goes
// through the loop of the source and target sides, whose code the compiler fits around the blocks
// better than the tables' (the tables made the SSE4.1 kernel slower on four-byte text), and the
// ends are tested for each character. What it returns is as for take_characters_by_tables.
template <class Tables, character_blocks Blocks>
[[gnu::always_inline]] inline bool
take_characters_around_blocks(run_cursor &c, const generic_engine::ascii_stops &stops,
                              const unsigned char *until) {
  if (c.input_left() < 8 || c.room_left() < 8)
    return false;
  const unsigned char *p = c.p;
  unsigned char *o = c.o;
  const unsigned char *last = c.last;
  const auto [p_limit, o_limit] = limits_ahead(c, until);
  // A block of codes `size` bytes long each, where there is input and room for it: what it took.
  const auto take_block = [&](size_t input, size_t size, auto block) {
    if (static_cast<size_t>(c.end - p) < input ||
        static_cast<size_t>(c.out_end - o) < input / size * 3)
      return false;
    const block_taken taken = block(p, o);
    if (taken.consumed == 0)
      return false;
    last = p + taken.consumed - size;
    p += taken.consumed;
    o += taken.written;
    return true;
  };
  bool refused = false;
  for (;;) {
    if (p >= p_limit || o >= o_limit)
      break;
    const unsigned char b1 = p[0];
    if (b1 < 0x80) {
      if (!take_ascii_ahead<Blocks::ascii, put_ascii_bytes>(c, p, o, last, stops)) {
        refused = true; // a stop byte
        break;
      }
      continue;
    }
    const unsigned char b2 = p[1];
    uint32_t value;
    size_t read;
    if (b2 >= gb18030::trail_first) [[likely]] {
      // A block costs more than a few characters one at a time: it is tried where the next
      // three characters, if two-byte ones, begin with a lead byte too (p + 7 is within the
      // input here).
      if (((p[2] & p[4] & p[6]) >= 0x80) && take_block(Blocks::two_byte_input, 2, Blocks::two_byte))
        continue;
      // b1 is 0x80 or more and b2 0x40 or more: they are a code when b2 is neither 0x7F nor
      // 0xFF and b1 neither 0x80 nor 0xFF, which put the position outside the two-byte values.
      const uint32_t position = gb18030::two_byte_position(b1, b2);
      if (((b2 + 1u) & 0x7Fu) == 0 || position >= static_cast<uint32_t>(GBK_UNICODE_TAB_LEN)) {
        refused = true;
        break;
      }
      value = Tables::two_byte_values[position];
      if constexpr (has_two_byte_gaps<Tables>) {
        if (value == 0) {
          refused = true;
          break;
        }
      }
      read = 2;
    } else {
      // The blocks take codes of the four-byte table, whose first bytes are below 0x90; those of
      // the other planes, from 0x90 on, go one at a time.
      const bool other_plane = Tables::all_planes && b1 >= 0x90;
      if (!other_plane && take_block(Blocks::four_byte_input, 4, Blocks::four_byte))
        continue;
      if (!gb18030_lookups<Tables>::four_byte_value(p, &value)) {
        if (!other_plane_value_at<Tables>(p, &value)) {
          refused = true;
          break;
        }
        o = put_four(o, value);
        last = p;
        p += 4;
        continue;
      }
      read = 4;
    }
    o = utf8_target::put_multibyte(o, value);
    last = p;
    p += read;
  }
  c.p = p;
  c.o = o;
  c.last = last;
  return refused;
}

// Takes characters from the cursor on while they are plain and the cursor is before `until`, each
// with every check: the last bytes of the input or of the room, where the loops ahead stop.
// True when the cursor reached `until`; false when it stopped at a character that it does not
// take, or at the end of the input or the room, which ends the run.
template <class Tables>
[[gnu::always_inline]] inline bool
take_characters_at_the_ends(run_cursor &c, const generic_engine::ascii_stops &stops,
                            const unsigned char *until) {
  while (c.p < until) {
    if (c.p == c.end)
      return false;
    const unsigned char b1 = c.p[0];
    if (b1 < 0x80) {
      if (c.o == c.out_end || stops.has(b1))
        return false;
      *c.o++ = b1;
      c.last = c.p++;
      continue;
    }
    if (c.input_left() < 2)
      return false;
    const unsigned char b2 = c.p[1];
    if (b2 >= gb18030::trail_first) {
      if (!gb18030::is_two_byte_code(b1, b2))
        return false;
      const uint32_t value = gb18030_lookups<Tables>::two_byte_value(b1, b2);
      if ((has_two_byte_gaps<Tables> && value == 0) || !put_value(c, value, 2))
        return false;
    } else if (!take_four_byte<Tables>(c)) {
      return false;
    }
  }
  return true;
}

// Takes characters from the cursor on while they are plain and the cursor is before `until` (the
// character that begins before it is taken whole), by the tables. True when the cursor reached
// `until`; false when it stopped at a character that it does not take, or at the end of the input
// or the room, which ends the run.
template <class Tables>
[[gnu::always_inline]] inline bool take_characters(run_cursor &c,
                                                   const generic_engine::ascii_stops &stops,
                                                   const unsigned char *until) {
  return !take_characters_by_tables<Tables>(c, stops, until) &&
         take_characters_at_the_ends<Tables>(c, stops, until);
}

// The same with the blocks of a kernel.
template <class Tables, character_blocks Blocks>
[[gnu::always_inline]] inline bool take_characters_with(run_cursor &c,
                                                        const generic_engine::ascii_stops &stops,
                                                        const unsigned char *until) {
  return !take_characters_around_blocks<Tables, Blocks>(c, stops, until) &&
         take_characters_at_the_ends<Tables>(c, stops, until);
}

// A kernel's whole run by the per-character run (generic_engine::run_kernel): by the tables, or
// with the blocks of a kernel.
template <class Tables>
[[gnu::always_inline]] inline void take_whole_run(run_cursor &c,
                                                  const generic_engine::ascii_stops &stops) {
  (void)take_characters<Tables>(c, stops, c.end);
}

template <class Tables, character_blocks Blocks>
[[gnu::always_inline]] inline void take_whole_run_with(run_cursor &c,
                                                       const generic_engine::ascii_stops &stops) {
  (void)take_characters_with<Tables, Blocks>(c, stops, c.end);
}

} // namespace pairs
