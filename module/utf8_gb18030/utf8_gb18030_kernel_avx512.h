// The AVX-512 kernel of UTF-8 to GB18030 (with byte permutes and compression), built only for
// x86-64 and run only where the processor has the instructions of isa::avx512.
//
// A block is the utf8_block_input bytes at a character boundary. It takes the characters that
// the per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; it never takes a character that ends past the
// block. It writes only the output it reports, with masked stores.
//
// A block finds the characters of its 64 bytes (ASCII, two- and three-byte forms) as bit masks
// (one bit per byte) of the byte classes, and converts up to sixteen of them at once in 32-bit
// lanes: the bytes of each character are permuted into its lane, the code points of the longer
// forms built there and their two-byte codes gathered from
// the reverse_two_byte_values of the edition's tables (the four-byte codes of the few without one
// from their reverse records), and the codes (one byte for ASCII) compressed into consecutive
// bytes, which one masked store writes. A block of 64 ASCII bytes is copied whole.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

// GCC 12 reports the undefined pass-through operand inside the vector intrinsics as (maybe)
// uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <cstdint>

#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_run.h"

namespace pairs {

namespace {

// The offsets 0-63 of a block's bytes, in order.
alignas(64) constexpr unsigned char offsets[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The lowest `count` lanes (count up to 16).
ICV_TARGET_AVX512 __mmask16 lanes_below(unsigned count) {
  return static_cast<__mmask16>(_bzhi_u32(0xFFFFu, count));
}

// What take_lanes took: the characters (the lowest lanes), the input length of the last one, and
// the bytes written.
struct lanes_taken {
  unsigned count;
  unsigned last_length;
  size_t written;
};

// The value field of the first of an edition's reverse records: record i's value is 8 * i bytes
// further on.
template <class Tables> const void *reverse_values() {
  return &Tables::reverse[0].value;
}

// Takes up to sixteen characters of the block's bytes, at the offsets in the bytes of `at` (in
// order, `count` of them valid), one per 32-bit lane, and writes their codes at out.
template <class Tables>
ICV_TARGET_AVX512 [[gnu::always_inline]] inline lanes_taken
take_lanes(__m128i at, __m512i bytes, unsigned count, unsigned char *out) {
  // The bytes of each character in its lane, first byte lowest (a lane of a shorter character
  // holds whatever follows it, which is not looked at; the permute takes offsets modulo 64).
  const __m512i first = _mm512_cvtepu8_epi32(at);
  const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(first, _mm512_set1_epi32(0x00010101)),
                                         _mm512_set1_epi32(0x00020100));
  const __m512i lane = _mm512_permutexvar_epi8(index, bytes);
  const __mmask16 lanes = lanes_below(count < 16 ? count : 16);
  const __m512i lead = _mm512_and_si512(lane, _mm512_set1_epi32(0xFF));
  const __mmask16 multi = _mm512_mask_cmpge_epu32_mask(lanes, lead, _mm512_set1_epi32(0x80));
  const __mmask16 three = _mm512_mask_cmpge_epu32_mask(lanes, lead, _mm512_set1_epi32(0xE0));
  // The code point: of a three-byte form bits 12-15 from the lead, 6-11 and 0-5 from the
  // continuation bytes; of a two-byte form bits 6-10 from the lead, 0-5 from the other byte.
  const __m512i cp3 = _mm512_or_si512(
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x0F)), 12),
                      _mm512_srli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x3F00)), 2)),
      _mm512_and_si512(_mm512_srli_epi32(lane, 16), _mm512_set1_epi32(0x3F)));
  const __m512i cp2 =
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x1F)), 6),
                      _mm512_and_si512(_mm512_srli_epi32(lane, 8), _mm512_set1_epi32(0x3F)));
  const __m512i cp = _mm512_mask_blend_epi32(three, cp2, cp3);
  // Its two-byte code: the 32 bits at its entry, the entry and the next (the array has one entry
  // after the plane's).
  __m512i code = _mm512_and_si512(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), multi, cp,
                                                              Tables::reverse_two_byte_values, 2),
                                  _mm512_set1_epi32(0xFFFF));
  // A three-byte form with a value below U+0800 (an over-long form) or a surrogate, which has no
  // code, ends what the block takes; this is known from the code points alone.
  __mmask16 refused =
      _mm512_mask_cmplt_epu32_mask(three, cp, _mm512_set1_epi32(0x800)) |
      _mm512_mask_cmplt_epu32_mask(three, _mm512_sub_epi32(cp, _mm512_set1_epi32(0xD800)),
                                   _mm512_set1_epi32(0x800));
  // Without a two-byte code: the four-byte code at the code point's position in the reverse
  // records, which holds every code point of the plane but the surrogates (rare in Chinese text, so
  // gathered only where a lane needs it).
  const __mmask16 four = _mm512_mask_cmpeq_epi32_mask(multi & static_cast<__mmask16>(~refused),
                                                      code, _mm512_setzero_si512());
  if constexpr (Tables::four_byte_count == 0) {
    // A set without four-byte codes (GBK's, GB2312's) has no code for them: the block ends there.
    refused |= four;
  } else if (four != 0) [[unlikely]] {
    const __m512i position = _mm512_sub_epi32(
        cp, _mm512_mask_blend_epi32(_mm512_cmpge_epu32_mask(cp, _mm512_set1_epi32(0xE000)),
                                    _mm512_set1_epi32(0x80), _mm512_set1_epi32(0x880)));
    code = _mm512_mask_i32gather_epi32(code, four, position, reverse_values<Tables>(), 8);
  }
  // Refusals are rare, and without one the count taken is known from the byte classes alone.
  unsigned take_count = count < 16 ? count : 16;
  if (refused != 0) [[unlikely]] {
    take_count = static_cast<unsigned>(__builtin_ctz(refused));
    if (take_count == 0)
      return {0, 0, 0};
  }
  const __mmask16 take = lanes_below(take_count);
  // Each lane's form: the ASCII byte, or the code's bytes, first byte first.
  const __m512i swapped = _mm512_shuffle_epi8(
      code,
      _mm512_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9,
                      10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0,
                      1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3));
  // A two-byte code is the top two bytes of the swapped word, a four-byte one all four.
  const __m512i form = _mm512_mask_blend_epi32(
      multi, lane, _mm512_mask_blend_epi32(four, _mm512_srli_epi32(swapped, 16), swapped));
  // Each lane's length in each of its bytes, 0 outside the lanes taken.
  const __m512i ones = _mm512_set1_epi32(0x01010101);
  __m512i length = _mm512_maskz_mov_epi32(take, ones);
  length = _mm512_mask_add_epi32(length, multi & take, length, ones);
  length = _mm512_mask_add_epi32(length, four & take, length, _mm512_add_epi32(ones, ones));
  const uint64_t keep = _mm512_cmplt_epu8_mask(_mm512_set1_epi32(0x03020100), length);
  const __m512i packed = _mm512_maskz_compress_epi8(keep, form);
  const auto written = static_cast<unsigned>(__builtin_popcountll(keep)); // at most 64
  _mm512_mask_storeu_epi8(out, _bzhi_u64(~uint64_t{0}, written), packed);
  const unsigned last = take_count - 1;
  const unsigned last_length = 1 + ((multi >> last) & 1u) + ((three >> last) & 1u);
  return {take_count, last_length, written};
}

// Takes the characters of the block at in, writing at out (room for utf8_block_most_output
// bytes), as the per-character run would take them; nothing taken when it can prove none plain.
template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken block(const unsigned char *in, unsigned char *out,
                                                        const generic_engine::ascii_stops &stops) {
  const __m512i bytes = _mm512_loadu_si512(in);
  const uint64_t high = _mm512_movepi8_mask(bytes);
  uint64_t stop = 0;
  for (size_t k = 0; k < stops.count; ++k)
    stop |=
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu)));
  generic_engine::plain_run_taken taken;
  if ((high | stop) == 0) {
    _mm512_storeu_si512(out, bytes);
    taken.consumed = taken.written = 64;
    taken.last = 63;
    return taken;
  }

  // Continuation bytes 80-BF, two-byte lead bytes C2-DF and three-byte ones E0-EF, and those of
  // them followed by their continuation bytes within the block. A block is taken up to its first
  // byte that is a stop byte, a lead byte of another kind (of a four-byte form, or C0, C1, F5-FF,
  // which begin nothing), a lead without its continuation bytes, or a continuation byte that
  // belongs to no such lead.
  const uint64_t continuation =
      _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xC0))),
                             _mm512_set1_epi8(static_cast<char>(0x80)));
  const uint64_t lead3 =
      _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xF0))),
                             _mm512_set1_epi8(static_cast<char>(0xE0)));
  const uint64_t lead2 = _mm512_cmplt_epu8_mask(
      _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(0xC2))), _mm512_set1_epi8(0x1E));
  const uint64_t whole3 = lead3 & (continuation >> 1) & (continuation >> 2);
  const uint64_t whole2 = lead2 & (continuation >> 1);
  const uint64_t whole = whole2 | whole3;
  const uint64_t problems =
      (high & ~continuation & ~whole) | (continuation & ~((whole << 1) | (whole3 << 2))) | stop;
  const uint64_t starts = (~high | whole) & _blsmsk_u64(problems) & ~problems;
  // (_blsmsk_u64 of 0 sets every bit: no problem in the block.)
  if (starts == 0)
    return taken;

  // The characters in order, sixteen lanes at a time (at most 32 in a block).
  const __m512i at = _mm512_maskz_compress_epi8(starts, _mm512_load_si512(offsets));
  const auto count = static_cast<unsigned>(__builtin_popcountll(starts));
  const lanes_taken low = take_lanes<Tables>(_mm512_castsi512_si128(at), bytes, count, out);
  unsigned lanes = low.count;
  unsigned last_length = low.last_length;
  taken.written = low.written;
  if (count > 16 && low.count == 16) {
    const lanes_taken next =
        take_lanes<Tables>(_mm512_extracti32x4_epi32(at, 1), bytes, count - 16, out + low.written);
    if (next.count != 0) {
      lanes += next.count;
      last_length = next.last_length;
      taken.written += next.written;
    }
  }
  if (lanes == 0)
    return taken;
  // The last character taken: the lanes-th start.
  taken.last = static_cast<size_t>(__builtin_ctzll(_pdep_u64(uint64_t{1} << (lanes - 1), starts)));
  taken.consumed = taken.last + last_length;
  return taken;
}

// x / 10 in each lane as (x * 6554) >> 16, exact for x below 16389.
ICV_TARGET_AVX512 inline __m512i tenth(__m512i x) {
  return _mm512_srli_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(6554)), 16);
}

// Takes the four-byte UTF-8 forms of the other planes that begin the 64 bytes at in (up to 16,
// one per 32-bit lane, first byte lowest) as their four-byte GB18030 codes, written at out, for an
// edition that maps those planes: the same bytes that take_other_plane writes one at a time. The
// code's position from 90308130 on is the code point's offset from U+10000, and 90308130 begins
// the 150th group of 1260 positions, so that the offset's quotient by 1260 (computed in single
// precision and corrected by one) gives the first two bytes, its remainder the last two. Returns
// the forms taken.
ICV_TARGET_AVX512 inline unsigned other_plane_block(const unsigned char *in, unsigned char *out) {
  const __m512i words = _mm512_loadu_si512(in);
  const __mmask16 forms = _mm512_cmpeq_epi32_mask(
      _mm512_and_si512(words, _mm512_set1_epi32(static_cast<int>(0xC0C0C0F8u))),
      _mm512_set1_epi32(static_cast<int>(0x808080F0u)));
  const __m512i six = _mm512_set1_epi32(0x3F);
  const __m512i cp = _mm512_or_si512(
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(words, _mm512_set1_epi32(0x07)), 18),
                      _mm512_slli_epi32(_mm512_and_si512(_mm512_srli_epi32(words, 8), six), 12)),
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(_mm512_srli_epi32(words, 16), six), 6),
                      _mm512_and_si512(_mm512_srli_epi32(words, 24), six)));
  const __m512i offset =
      _mm512_sub_epi32(cp, _mm512_set1_epi32(gb18030::supplementary_first_code_point));
  const __mmask16 codes = _mm512_mask_cmplt_epu32_mask(
      forms, offset, _mm512_set1_epi32(gb18030::supplementary_code_points));
  const auto count = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(codes)));
  if (count == 0)
    return 0;
  // offset = 1260 * group + rest, rest below 1260.
  const __m512i group_size = _mm512_set1_epi32(1260);
  __m512i group = _mm512_cvttps_epi32(
      _mm512_mul_ps(_mm512_cvtepi32_ps(offset), _mm512_set1_ps(1.0f / 1260.0f)));
  __m512i rest = _mm512_sub_epi32(offset, _mm512_mullo_epi32(group, group_size));
  const __mmask16 under = _mm512_cmplt_epi32_mask(rest, _mm512_setzero_si512());
  group = _mm512_mask_sub_epi32(group, under, group, _mm512_set1_epi32(1));
  rest = _mm512_mask_add_epi32(rest, under, rest, group_size);
  const __mmask16 over = _mm512_cmpge_epi32_mask(rest, group_size);
  group = _mm512_mask_add_epi32(group, over, group, _mm512_set1_epi32(1));
  rest = _mm512_mask_sub_epi32(rest, over, rest, group_size);
  // The groups of 1260 from 81308130 on: the first byte's place times 10 plus the second's.
  const __m512i groups =
      _mm512_add_epi32(group, _mm512_set1_epi32(gb18030::supplementary_first_position / 1260));
  const __m512i ten = _mm512_set1_epi32(10);
  const __m512i first = tenth(groups);
  const __m512i second = _mm512_sub_epi32(groups, _mm512_mullo_epi32(first, ten));
  const __m512i third = tenth(rest);
  const __m512i fourth = _mm512_sub_epi32(rest, _mm512_mullo_epi32(third, ten));
  const __m512i code = _mm512_or_si512(
      _mm512_or_si512(
          _mm512_add_epi32(first, _mm512_set1_epi32(gb18030::lead_first)),
          _mm512_slli_epi32(_mm512_add_epi32(second, _mm512_set1_epi32(gb18030::digit_first)), 8)),
      _mm512_or_si512(
          _mm512_slli_epi32(_mm512_add_epi32(third, _mm512_set1_epi32(gb18030::lead_first)), 16),
          _mm512_slli_epi32(_mm512_add_epi32(fourth, _mm512_set1_epi32(gb18030::digit_first)),
                            24)));
  _mm512_mask_storeu_epi32(out, lanes_below(count), code);
  return count;
}

// Takes blocks from the cursor on while there is input and room for one. True when it stopped at
// a character that it does not take, which the per-character run then looks at; false when there
// is no longer input or room for a block, which stays so for the rest of the run.
template <class Tables>
ICV_TARGET_AVX512 bool take_blocks(generic_engine::run_cursor &c,
                                   const generic_engine::ascii_stops &stops) {
  while (c.input_left() >= utf8_block_input && c.room_left() >= utf8_block_most_output) {
    const generic_engine::plain_run_taken taken = block<Tables>(c.p, c.o, stops);
    if (taken.consumed == 0) {
      // The four-byte forms of the other planes, which a block stops at, sixteen at a time; tried
      // only once a block has stopped, so that the blocks of other text pay nothing for them.
      if constexpr (Tables::all_planes) {
        const unsigned forms = c.p[0] >= 0xF0 ? other_plane_block(c.p, c.o) : 0;
        if (forms != 0) {
          c.last = c.p + 4 * (forms - 1);
          c.p += 4 * forms;
          c.o += 4 * forms;
          continue;
        }
      }
      return true;
    }
    c.advance(taken);
  }
  return false;
}

// Blocks, and the per-character run where they stop and at the end.
template <class Tables>
ICV_TARGET_AVX512 void take_run(generic_engine::run_cursor &c,
                                const generic_engine::ascii_stops &stops) {
  generic_engine::take_in_blocks<take_blocks<Tables>, take_characters<Tables>>(c, stops, stops);
}

} // namespace

template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken
utf8_gb18030_run_avx512(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                        const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs

#endif
