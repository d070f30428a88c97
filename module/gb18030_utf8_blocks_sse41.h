// Blocks of the GB18030 to UTF-8 plain run in 128-bit vectors (SSSE3 and SSE4.1), which the
// SSE4.1 kernel takes inside the per-character loop (gb18030_utf8_run.h); the four-byte blocks in
// 256-bit vectors (gb18030_utf8_blocks_avx2.h) use its weights of the four-byte digits and its
// writer of UTF-8 forms. x86-64 only; every function is compiled for these instructions and
// called only from kernels that the processor runs.
//
// A block of two-byte codes is sixteen input bytes (up to eight codes), a block of four-byte codes
// sixteen bytes (up to four codes); it takes the codes from its first byte up to the first lane
// that is no code. Its bytes are tested and its positions computed in 16-bit or 32-bit lanes; the
// values are looked up; the UTF-8 forms, three bytes each, are shuffled together from the lanes
// and stored with stores of exactly their length (forms of two bytes, rare in such text, are
// written one lane at a time).
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "module/gb18030_utf8_run.h"

namespace detail::sse41 {

namespace gb = gb18030;

// Where the bytes of eight two-byte candidates are tested: each 16-bit lane holds a candidate,
// its first byte lowest. `codes` has two bits per lane (as from _mm_movemask_epi8), set for a
// lead byte followed by a trail byte; `positions` holds gb18030::two_byte_position of each lane,
// kept within the two-byte values also for the lanes that are no code.
struct two_byte_lanes {
  __m128i positions;
  unsigned codes;
};

ICV_TARGET_SSE41 inline two_byte_lanes test_two_byte_lanes(__m128i bytes) {
  const __m128i b1 = _mm_and_si128(bytes, _mm_set1_epi16(0xFF));
  const __m128i b2 = _mm_srli_epi16(bytes, 8);
  // Offsets from the first byte of each class, which are codes below the class's count; a byte
  // below the first one wraps around to a large offset.
  const __m128i lead = _mm_sub_epi16(b1, _mm_set1_epi16(gb::lead_first));
  const __m128i trail = _mm_sub_epi16(b2, _mm_set1_epi16(gb::trail_first));
  const __m128i lead_ok =
      _mm_cmpeq_epi16(_mm_min_epu16(lead, _mm_set1_epi16(gb::lead_count - 1)), lead);
  const __m128i trail_ok = _mm_andnot_si128(
      _mm_cmpeq_epi16(b2, _mm_set1_epi16(gb::trail_gap)),
      _mm_cmpeq_epi16(_mm_min_epu16(trail, _mm_set1_epi16(gb::trail_count)), trail));
  // lead * trail_count + trail, less one above the trail gap (the comparison gives -1 there).
  const __m128i position =
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(lead, _mm_set1_epi16(gb::trail_count)), trail),
                    _mm_cmpgt_epi16(b2, _mm_set1_epi16(gb::trail_gap)));
  return {_mm_min_epu16(position, _mm_set1_epi16(GBK_UNICODE_TAB_LEN - 1)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead_ok, trail_ok)))};
}

// How many lanes from the lowest up have their bits set in a mask of two bits per 16-bit lane (as
// from _mm_movemask_epi8), from 0 to 8.
inline size_t leading_lanes(unsigned mask) {
  return static_cast<size_t>(__builtin_ctz(~mask | 0x10000u)) / 2;
}

// A four-byte code's lead, digit, lead and digit byte as one 32-bit lane, the first byte lowest.
constexpr int four_byte_in_lane(unsigned lead, unsigned digit) {
  return static_cast<int>(digit << 24 | lead << 16 | digit << 8 | lead);
}

// The weights of gb18030::four_byte_position for _mm_maddubs_epi16 and then _mm_madd_epi16: pairs
// of digits weighted 10 and 1, then pairs of those weighted 1260 and 1.
inline constexpr int four_byte_digit_weights =
    static_cast<int>((1u << 8 | gb::digit_count) * 0x10001u);
inline constexpr int four_byte_pair_weights =
    static_cast<int>(1u << 16 | gb::lead_count * gb::digit_count);

// The positions of four four-byte candidates (32-bit lanes, first byte lowest), kept within the
// four-byte values, and how many lanes from the lowest up are four-byte codes there (0 to 4).
struct four_byte_lanes {
  __m128i positions;
  size_t codes;
};

ICV_TARGET_SSE41 inline four_byte_lanes test_four_byte_lanes(__m128i bytes) {
  const __m128i digits =
      _mm_sub_epi8(bytes, _mm_set1_epi32(four_byte_in_lane(gb::lead_first, gb::digit_first)));
  const __m128i in_range = _mm_cmpeq_epi8(
      _mm_min_epu8(digits,
                   _mm_set1_epi32(four_byte_in_lane(gb::lead_count - 1, gb::digit_count - 1))),
      digits);
  const __m128i position =
      _mm_madd_epi16(_mm_maddubs_epi16(digits, _mm_set1_epi32(four_byte_digit_weights)),
                     _mm_set1_epi32(four_byte_pair_weights));
  const __m128i last = _mm_set1_epi32(GBK4_UNICODE_TAB_LEN - 1);
  // A lane is a code when its four bytes are in range and its position within the values.
  const __m128i codes =
      _mm_and_si128(_mm_cmpeq_epi32(in_range, _mm_set1_epi32(-1)),
                    _mm_cmpgt_epi32(_mm_set1_epi32(GBK4_UNICODE_TAB_LEN), position));
  const auto mask = static_cast<unsigned>(_mm_movemask_epi8(codes));
  return {_mm_min_epu32(position, last), static_cast<size_t>(__builtin_ctz(~mask | 0x10000u)) / 4};
}

// How many of eight 16-bit values, from the lowest up, are 0x800 or more (three bytes of UTF-8).
ICV_TARGET_SSE41 inline size_t three_byte_forms(__m128i values) {
  const __m128i short_form = _mm_cmpeq_epi16(
      _mm_and_si128(values, _mm_set1_epi16(static_cast<short>(0xF800))), _mm_setzero_si128());
  return leading_lanes(~static_cast<unsigned>(_mm_movemask_epi8(short_form)) & 0xFFFFu);
}

// Writes the three-byte UTF-8 forms of the lowest n (1 to 8) of eight 16-bit values, each 0x800
// or more, to out: 3 * n bytes and nothing after them. Each lane builds its first two bytes and
// its third; shuffles put them in order.
ICV_TARGET_SSE41 inline void put_three_byte_forms(__m128i values, size_t n, unsigned char *out) {
  const __m128i six_bits = _mm_set1_epi16(0x3F);
  const __m128i first = _mm_or_si128(_mm_srli_epi16(values, 12), _mm_set1_epi16(0xE0));
  const __m128i second =
      _mm_or_si128(_mm_and_si128(_mm_srli_epi16(values, 6), six_bits), _mm_set1_epi16(0x80));
  const __m128i third = _mm_or_si128(_mm_and_si128(values, six_bits), _mm_set1_epi16(0x80));
  const __m128i heads = _mm_or_si128(first, _mm_slli_epi16(second, 8)); // lane i: bytes 3i, 3i + 1
  const __m128i tails = _mm_packus_epi16(third, third);                 // byte i: byte 3i + 2
  constexpr char none = -128; // a shuffle index that gives 0
  const __m128i low =
      _mm_or_si128(_mm_shuffle_epi8(heads, _mm_setr_epi8(0, 1, none, 2, 3, none, 4, 5, none, 6, 7,
                                                         none, 8, 9, none, 10)),
                   _mm_shuffle_epi8(tails, _mm_setr_epi8(none, none, 0, none, none, 1, none, none,
                                                         2, none, none, 3, none, none, 4, none)));
  const __m128i high = _mm_or_si128(
      _mm_shuffle_epi8(heads, _mm_setr_epi8(11, none, 12, 13, none, 14, 15, none, none, none, none,
                                            none, none, none, none, none)),
      _mm_shuffle_epi8(tails, _mm_setr_epi8(none, 5, none, none, 6, none, none, 7, none, none, none,
                                            none, none, none, none, none)));
  if (n == 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), low);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), high);
    return;
  }
  alignas(16) unsigned char forms[32];
  _mm_store_si128(reinterpret_cast<__m128i *>(forms), low);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(forms + 16), high);
  copy_short(out, forms, 3 * n);
}

// The values of a value array at eight 16-bit positions, or at four 32-bit ones (the upper four
// lanes then 0), in 16-bit lanes. Loads one lane at a time: a gather costs more on some
// processors that have it.
ICV_TARGET_SSE41 inline __m128i values_at(const uint16_t *values, __m128i positions) {
  alignas(16) uint16_t at[8];
  _mm_store_si128(reinterpret_cast<__m128i *>(at), positions);
  return _mm_setr_epi16(static_cast<short>(values[at[0]]), static_cast<short>(values[at[1]]),
                        static_cast<short>(values[at[2]]), static_cast<short>(values[at[3]]),
                        static_cast<short>(values[at[4]]), static_cast<short>(values[at[5]]),
                        static_cast<short>(values[at[6]]), static_cast<short>(values[at[7]]));
}
ICV_TARGET_SSE41 inline __m128i values_at_32(const uint16_t *values, __m128i positions) {
  alignas(16) uint32_t at[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(at), positions);
  return _mm_setr_epi16(static_cast<short>(values[at[0]]), static_cast<short>(values[at[1]]),
                        static_cast<short>(values[at[2]]), static_cast<short>(values[at[3]]), 0, 0,
                        0, 0);
}

// Writes the UTF-8 forms of the lowest n (1 to 8) of eight 16-bit values, each 0x800 or more, to
// out and returns their length: shuffled together when all are of three bytes, else one lane at a
// time.
ICV_TARGET_SSE41 inline size_t put_forms(__m128i values, size_t n, unsigned char *out) {
  if (three_byte_forms(values) >= n) [[likely]] {
    put_three_byte_forms(values, n, out);
    return 3 * n;
  }
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i *>(lanes), values);
  unsigned char *o = out;
  for (size_t i = 0; i < n; ++i)
    o = utf8_target::put_multibyte(o, lanes[i]);
  return static_cast<size_t>(o - out);
}

// Takes the two-byte codes at p, as many as there are in its sixteen bytes (0 to 8), and writes
// their forms to o. How many it takes depends on the bytes alone, not on the values looked up, so
// that where the next block begins is known early.
ICV_TARGET_SSE41 inline block_taken take_two_byte_block(const unsigned char *p, unsigned char *o) {
  const two_byte_lanes lanes =
      test_two_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
  const size_t n = leading_lanes(lanes.codes);
  if (n == 0)
    return {0, 0};
  return {2 * n, put_forms(values_at(gb18030_two_byte_values, lanes.positions), n, o)};
}

// The same for the four-byte codes in sixteen bytes at p (0 to 4).
ICV_TARGET_SSE41 inline block_taken take_four_byte_block(const unsigned char *p, unsigned char *o) {
  const four_byte_lanes lanes =
      test_four_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
  if (lanes.codes == 0)
    return {0, 0};
  return {4 * lanes.codes,
          put_forms(values_at_32(gb18030_four_byte_values, lanes.positions), lanes.codes, o)};
}

// The bytes of the stops (at most three) in every byte of a vector, and whether a vector holds a
// byte of 0x80 or more or a stop byte.
struct ascii_stop_bytes {
  __m128i bytes[3];
  size_t count;
};

ICV_TARGET_SSE41 inline ascii_stop_bytes stop_bytes_of(const generic_engine::ascii_stops &stops) {
  ascii_stop_bytes s{};
  s.count = stops.count;
  for (size_t k = 0; k < stops.count; ++k)
    s.bytes[k] = _mm_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu));
  return s;
}

ICV_TARGET_SSE41 inline bool ends_ascii(__m128i v, const ascii_stop_bytes &stops) {
  __m128i marks = v;
  for (size_t k = 0; k < stops.count; ++k)
    marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, stops.bytes[k]));
  return _mm_movemask_epi8(marks) != 0;
}

} // namespace detail::sse41

#endif
