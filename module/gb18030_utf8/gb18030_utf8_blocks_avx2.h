// What the AVX2 and AVX-512 kernels of GB18030 to UTF-8 share: the blocks of four-byte codes in
// 256-bit vectors, and the rule for when a long ASCII run is written with streaming stores.
// x86-64 only; every function is compiled for AVX2 and called only from kernels that the
// processor runs (an AVX-512 processor has AVX2).
//
// The AVX-512 kernel takes four-byte codes eight at a time here rather than sixteen at a time in
// 512-bit lanes: the 8-lane gather from the 16-bit values and the shuffled stores of the forms
// beat the 16-lane gather and the compression of the forms on four-byte text (bench/RESULTS.md).
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_sse41.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs::avx2 {

// A run of ASCII that goes on for streaming_after bytes, in a room of at least streaming_room, is
// written on with streaming stores, which do not read the output's cache lines first and leave
// them out of the caches: an output that large is filled once rather than read again soon (a host
// that converts in pieces into a smaller buffer and writes it out each time keeps its buffer in
// the caches). Shorter runs, and runs into a smaller room, are kept in the caches for whoever reads
// the output next. The last streaming_tail bytes of input or room are written with ordinary
// stores, so that the streaming stores have drained by the time the run's fence waits for them.
inline constexpr size_t streaming_after = 4096;
inline constexpr size_t streaming_room = size_t{4} << 20;
inline constexpr size_t streaming_tail = 8192;

// Whether a run of n ASCII bytes at the cursor is written with streaming stores.
inline bool streams(const run_cursor &c, size_t n) {
  return c.room_left() >= streaming_room && n >= streaming_after + streaming_tail;
}

// The weights of gb18030::four_byte_position for _mm256_maddubs_epi16 and then _mm256_madd_epi16:
// pairs of digits weighted 10 and 1, then pairs of those weighted 1260 and 1.
inline constexpr int four_byte_digit_weights =
    static_cast<int>((1u << 8 | gb18030::digit_count) * 0x10001u);
inline constexpr int four_byte_pair_weights =
    static_cast<int>(1u << 16 | gb18030::lead_count * gb18030::digit_count);

// The candidates of four-byte codes in the 32 bytes at in, one per 32-bit lane, its first byte
// lowest: the lanes whose bytes are each in range (all ones in each such byte), and their
// positions. Less the first byte of each class its bytes are the digits of
// gb18030::four_byte_position, each below its radix.
struct four_byte_candidates {
  __m256i in_range;
  __m256i position;
};

ICV_TARGET_AVX2 inline four_byte_candidates four_byte_lanes(const unsigned char *in) {
  const __m256i digits = _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in)),
                                         _mm256_set1_epi32(static_cast<int>(four_byte_in_lane(
                                             gb18030::lead_first, gb18030::digit_first))));
  const __m256i in_range = _mm256_cmpeq_epi8(
      _mm256_min_epu8(digits, _mm256_set1_epi32(static_cast<int>(four_byte_in_lane(
                                  gb18030::lead_count - 1, gb18030::digit_count - 1)))),
      digits);
  const __m256i position =
      _mm256_madd_epi16(_mm256_maddubs_epi16(digits, _mm256_set1_epi32(four_byte_digit_weights)),
                        _mm256_set1_epi32(four_byte_pair_weights));
  return {in_range, position};
}

// The codes of the other planes (90308130 to E3329A35) at in, as many as there are in its 32 bytes
// (0 to 8), for an edition that maps them, where four_byte_block takes none: each lane's code
// point, U+10000 at the first position of the other planes, and its four-byte UTF-8 form made in
// the lane and stored, 4 bytes for each code (at most 32).
ICV_TARGET_AVX2 inline block_taken other_plane_block(const unsigned char *in, unsigned char *out) {
  const auto [in_range, position] = four_byte_lanes(in);
  const __m256i offset =
      _mm256_sub_epi32(position, _mm256_set1_epi32(gb18030::supplementary_first_position));
  const __m256i codes = _mm256_and_si256(
      _mm256_cmpeq_epi32(in_range, _mm256_set1_epi32(-1)),
      _mm256_cmpeq_epi32(
          _mm256_min_epu32(offset, _mm256_set1_epi32(gb18030::supplementary_code_points - 1)),
          offset));
  const auto count = static_cast<size_t>(__builtin_ctzll(~static_cast<uint64_t>(
                         static_cast<uint32_t>(_mm256_movemask_epi8(codes))))) /
                     4;
  if (count == 0)
    return {0, 0};
  const __m256i value =
      _mm256_add_epi32(offset, _mm256_set1_epi32(gb18030::supplementary_first_code_point));
  const __m256i six = _mm256_set1_epi32(0x3F);
  const __m256i form = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi32(value, 18),
                      _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(value, 12), six), 8)),
      _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(value, 6), six), 16),
                      _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(value, six), 24),
                                      _mm256_set1_epi32(static_cast<int>(0x808080F0u)))));
  const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  _mm256_maskstore_epi32(reinterpret_cast<int *>(out), lanes, form);
  return {4 * count, 4 * count};
}

// The four-byte codes of the four-byte table at in, as many as there are in its 32 bytes (0 to 8),
// from the candidates of four_byte_lanes.
template <class Tables>
ICV_TARGET_AVX2 inline block_taken four_byte_block(const unsigned char *in, unsigned char *out) {
  const auto [in_range, position] = four_byte_lanes(in);
  // A lane is a code when its four bytes are in range and its position within the values, short
  // of the last one: the values are gathered as 32-bit words at their positions, the value in the
  // lower half, and the word of the last value would end past the values (its code is left to
  // the per-character run).
  const __m256i codes = _mm256_and_si256(
      _mm256_cmpeq_epi32(in_range, _mm256_set1_epi32(-1)),
      _mm256_cmpgt_epi32(_mm256_set1_epi32(Tables::four_byte_count - 1), position));
  const auto count = static_cast<size_t>(__builtin_ctzll(~static_cast<uint64_t>(
                         static_cast<uint32_t>(_mm256_movemask_epi8(codes))))) /
                     4;
  if (count == 0)
    return {0, 0};
  const __m256i words = _mm256_mask_i32gather_epi32(
      _mm256_setzero_si256(), reinterpret_cast<const int *>(Tables::four_byte_values), position,
      codes, 2);
  const __m256i values = _mm256_and_si256(words, _mm256_set1_epi32(0xFFFF));
  const __m128i lanes =
      _mm_packus_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
  return {4 * count, sse41::blocks<Tables>::put_forms(lanes, count, out)};
}

// Takes blocks of Block (four_byte_block or other_plane_block) from the cursor on while each is
// full and there is input and room for another; false when the first takes nothing.
template <block_taken (*Block)(const unsigned char *, unsigned char *)>
ICV_TARGET_AVX2 inline bool take_blocks_of(run_cursor &c) {
  block_taken taken;
  do {
    taken = Block(c.p, c.o);
    if (taken.consumed == 0)
      return false;
    c.last = c.p + taken.consumed - 4;
    c.p += taken.consumed;
    c.o += taken.written;
  } while (taken.consumed == 32 && c.input_left() >= vector_block_input &&
           c.room_left() >= vector_block_most_output);
  return true;
}

// Takes blocks of four-byte codes from the cursor on: of the four-byte table, or of the other
// planes (first byte 0x90 or more) for an edition that maps them. False when the first takes
// nothing.
template <class Tables> ICV_TARGET_AVX2 inline bool take_four_byte_blocks(run_cursor &c) {
  if constexpr (Tables::all_planes) {
    if (c.p[0] >= 0x90)
      return take_blocks_of<other_plane_block>(c);
  }
  return take_blocks_of<four_byte_block<Tables>>(c);
}

} // namespace pairs::avx2

#endif
