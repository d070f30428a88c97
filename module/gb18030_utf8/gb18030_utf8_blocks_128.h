// Blocks of the GB18030 to UTF-8 plain run in 128-bit vectors, written once for each instruction
// set that has such vectors: over Vectors, a thin wrapper of its instructions (sse41::vectors in
// module/vectors_128_sse41.h, neon::vectors in module/vectors_128_neon.h), blocks_128<Vectors,
// Tables> (with the tables of an edition) is the character_blocks of the per-character loop
// (gb18030_utf8_run.h) of the SSE4.1 and NEON kernels. The blocks of UTF-8 to GB18030
// (utf8_gb18030_blocks_128.h) are written over the same vectors.
//
// A block of two-byte codes is sixteen input bytes (up to eight codes), a block of four-byte codes
// sixteen bytes (up to four codes); it takes the codes from its first byte up to the first lane
// that is no code. Its bytes are tested and its positions computed in 16-bit or 32-bit lanes; the
// values are looked up one lane at a time (a gather costs more on some processors that have one);
// the UTF-8 forms, three bytes each, are put together from the lanes by the instruction set's
// put_three_byte_forms and stored with stores of exactly their length (forms of two bytes, rare in
// such text, are written one lane at a time). ASCII is copied sixteen bytes at a time.
//
// What a Vectors type provides, as static functions on its `vector` (128 bits, read as lanes of 8,
// 16 or 32 bits as each function's name says; a comparison gives all ones in a lane where it
// holds, all zeros elsewhere; the comparisons are unsigned, and the values compared are below
// 2^15, or 2^31 in 32-bit lanes):
//   load(p), store(p, v), store16(lanes, v)          16 bytes, or 8 lanes of 16 bits
//   splat8(b), splat16(x), splat32(x)                the value in every lane
//   and_(a, b), and_not(a, b) (a & ~b), or_(a, b)
//   add16, sub8, sub16, min16, min32, eq8, eq16, le8, le16, gt16, ge16, lt32
//   low_bytes16(v), high_bytes16(v)                  each 16-bit lane's low or high byte
//   mul_add16(acc, a, k)                             acc + a * k
//   pairs16(v, w), pairs32(v, w)                     each lane's low byte (half) times w, plus its
//                                                    high byte (half)
//   all_set32(m)                                     the 32-bit lanes whose four bytes are all ones
//   leading8(m), leading16(m), leading32(m)          how many lanes of a comparison's result, from
//                                                    the lowest up, are all ones
//   any_high8(v)                                     whether a byte is 0x80 or more
//   shuffle8(v, indices)                             byte i is byte indices[i] of v, or 0 where
//                                                    that index is 0x80 or more
//   shift_left16<n>(v), shift_right16<n>(v)          each 16-bit lane shifted by n bits
//   values_at16<count>(values, positions)            the values at the lowest count (8 unless
//                                                    named) of eight 16-bit positions, the other
//                                                    lanes 0, or at
//   values_at32(values, positions)                   four 32-bit ones (the upper four lanes then
//                                                    0), in 16-bit lanes
//   put_three_byte_forms(values, n, out)             the three-byte UTF-8 forms of the lowest n
//                                                    (1 to 8) 16-bit values, each 0x800 or more:
//                                                    3 * n bytes and nothing after them
// Its functions are compiled for the instruction set; the blocks, inlined into a kernel compiled
// for it, are not, so that one definition serves every instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

// A four-byte code's lead, digit, lead and digit byte as one 32-bit lane, the first byte lowest.
constexpr uint32_t four_byte_in_lane(unsigned lead, unsigned digit) {
  return digit << 24 | lead << 16 | digit << 8 | lead;
}

template <class V, class Tables> struct blocks_128 {
  using vector = typename V::vector;

  static constexpr size_t two_byte_input = 16;
  static constexpr size_t four_byte_input = 16;

  // Copies blocks of sixteen ASCII bytes without a stop byte from p[0..n) to o; the bytes copied.
  [[gnu::always_inline]] static size_t ascii(const unsigned char *p, unsigned char *o, size_t n,
                                             const generic_engine::ascii_stops &stops) {
    vector stop_bytes[3];
    for (size_t k = 0; k < stops.count; ++k)
      stop_bytes[k] = V::splat8(static_cast<uint8_t>(stops.words[k] & 0xFFu));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const vector v = V::load(p + i);
      vector marks = v;
      for (size_t k = 0; k < stops.count; ++k)
        marks = V::or_(marks, V::eq8(v, stop_bytes[k]));
      if (V::any_high8(marks))
        break;
      V::store(o + i, v);
    }
    return i;
  }

  // Takes the two-byte codes at p, as many as there are in its sixteen bytes (0 to 8), and writes
  // their forms to o. How many it takes depends on the bytes alone, not on the values looked up,
  // so that where the next block begins is known early. Each 16-bit lane holds a candidate, its
  // first byte lowest.
  [[gnu::always_inline]] static block_taken two_byte(const unsigned char *p, unsigned char *o) {
    namespace gb = gb18030;
    const vector bytes = V::load(p);
    const vector b2 = V::high_bytes16(bytes);
    // Offsets from the first byte of each class, which are codes below the class's count; a byte
    // below the first one wraps around to a large offset.
    const vector lead = V::sub16(V::low_bytes16(bytes), V::splat16(gb::lead_first));
    const vector trail = V::sub16(b2, V::splat16(gb::trail_first));
    const vector codes = V::and_(V::le16(lead, V::splat16(gb::lead_count - 1)),
                                 V::and_not(V::le16(trail, V::splat16(gb::trail_count)),
                                            V::eq16(b2, V::splat16(gb::trail_gap))));
    // lead * trail_count + trail, less one above the trail gap (the comparison gives all ones
    // there), kept within the two-byte values also for the lanes that are no code.
    const vector position =
        V::min16(V::add16(V::mul_add16(trail, lead, V::splat16(gb::trail_count)),
                          V::gt16(b2, V::splat16(gb::trail_gap))),
                 V::splat16(GBK_UNICODE_TAB_LEN - 1));
    size_t n = V::leading16(codes);
    if (n == 0)
      return {0, 0};
    const vector values = V::values_at16(Tables::two_byte_values, position);
    if constexpr (has_two_byte_gaps<Tables>) {
      // A code that is no character of the set (a value of 0) ends the block before it. A branch,
      // not a minimum, so that where the next block begins still depends on the bytes alone while
      // the branch is predicted (a minimum of the values looked up made GB2312's blocks a third
      // slower).
      const size_t characters = V::leading16(V::ge16(values, V::splat16(1)));
      if (characters < n) [[unlikely]] {
        if (characters == 0)
          return {0, 0};
        n = characters;
      }
    }
    return {2 * n, put_forms(values, n, o)};
  }

  // The same for the four-byte codes in sixteen bytes at p (0 to 4), a candidate in each 32-bit
  // lane: less the first byte of each class its bytes are the digits of
  // gb18030::four_byte_position, each below its radix.
  [[gnu::always_inline]] static block_taken four_byte(const unsigned char *p, unsigned char *o) {
    if constexpr (Tables::four_byte_count == 0) {
      // A set without four-byte codes (GBK's, GB2312's): there is no code to take.
      (void)p;
      (void)o;
      return {0, 0};
    } else {
      namespace gb = gb18030;
      const vector digits =
          V::sub8(V::load(p), V::splat32(four_byte_in_lane(gb::lead_first, gb::digit_first)));
      const vector in_range = V::all_set32(
          V::le8(digits, V::splat32(four_byte_in_lane(gb::lead_count - 1, gb::digit_count - 1))));
      // Pairs of digits weighted 10 and 1, then pairs of those weighted 1260 and 1.
      const vector position =
          V::pairs32(V::pairs16(digits, gb::digit_count), gb::lead_count * gb::digit_count);
      // A lane is a code when its four bytes are in range and its position within the values.
      const vector codes =
          V::and_(in_range, V::lt32(position, V::splat32(Tables::four_byte_count)));
      const size_t n = V::leading32(codes);
      if (n == 0)
        return {0, 0};
      const vector values = V::values_at32(
          Tables::four_byte_values, V::min32(position, V::splat32(Tables::four_byte_count - 1)));
      return {4 * n, put_forms(values, n, o)};
    }
  }

  // Writes the UTF-8 forms of the lowest n (1 to 8) of eight 16-bit values, each 0x800 or more,
  // to out and returns their length: put together at once when all are of three bytes, else one
  // lane at a time.
  [[gnu::always_inline]] static size_t put_forms(vector values, size_t n, unsigned char *out) {
    if (V::leading16(V::ge16(values, V::splat16(0x800))) >= n) [[likely]] {
      V::put_three_byte_forms(values, n, out);
      return 3 * n;
    }
    alignas(16) uint16_t lanes[8];
    V::store16(lanes, values);
    unsigned char *o = out;
    for (size_t i = 0; i < n; ++i)
      o = utf8_target::put_multibyte(o, lanes[i]);
    return static_cast<size_t>(o - out);
  }
};

} // namespace pairs
