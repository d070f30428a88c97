// The AVX-512 kernel of UTF-8 to GB18030 (with byte permutes and compression), built only for
// x86-64 and run only where the processor has the instructions of isa::avx512.
//
// A block is the utf8_block_input bytes at a character boundary. It takes the characters that
// the per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; it never takes a character that ends past the
// block. It writes only the output it reports, with masked stores.
//
// A block finds the characters of its 64 bytes (ASCII, two- and three-byte forms, and for an
// edition with the other planes four-byte ones) as bit masks (one bit per byte) of the byte
// classes. ASCII takes no work of its own: the longer forms are converted sixteen at a time in
// 32-bit lanes (the bytes of each permuted into its lane, the code points built there and their
// two-byte codes gathered from the reverse_two_byte_values of the edition's tables, the
// four-byte codes of the other planes computed), and each code is laid over the first bytes of
// its own form, which it never outgrows (two bytes for two or three, four for four); the bytes
// that stay, the ASCII among them, are then compressed into consecutive bytes, which one masked
// store writes. So a block takes every character of its 64 bytes. A code point with a four-byte
// code of the plane would outgrow its form: the block ends before it, and blocks that begin with
// one take each character in a lane of its own, its form of one, two or four bytes compressed
// from the lanes (the four-byte codes from their reverse records), up to 32 characters; where
// most characters are such, the per-character run takes over for a stretch. A block of 64 ASCII
// bytes is copied whole.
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

// The value field of the first of an edition's reverse records: record i's value is 8 * i bytes
// further on.
template <class Tables> const void *reverse_values() {
  return &Tables::reverse[0].value;
}

// x / 10 in each lane as (x * 6554) >> 16, exact for x below 16389.
ICV_TARGET_AVX512 inline __m512i tenth(__m512i x) {
  return _mm512_srli_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(6554)), 16);
}

// The characters at the offsets in the bytes of `at` (in order, `count` of them valid, up to 16),
// one per 32-bit lane: the bytes of their GB18030 codes and what kind each is.
struct lane_codes {
  __m512i form;       // the code's bytes, first byte lowest (for ASCII the byte itself)
  __mmask16 multi;    // a form of two bytes or more
  __mmask16 three;    // a three-byte form
  __mmask16 four_in;  // a four-byte form (only for an edition that maps the other planes)
  __mmask16 four_out; // a four-byte code
  __mmask16 refused;  // a character without a code, which ends what the block takes
};

// The four-byte GB18030 codes of the code points U+10000 + offset (offset below 0x100000), first
// byte lowest: the same bytes that take_other_plane writes one at a time. The code's position from
// 90308130 on is the offset, and 90308130 begins the 150th group of 1260 positions, so that the
// offset's quotient by 1260 (computed in single precision and corrected by one) gives the first
// two bytes, its remainder the last two.
ICV_TARGET_AVX512 [[gnu::always_inline]] inline __m512i other_plane_codes(__m512i offset) {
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
  return _mm512_or_si512(
      _mm512_or_si512(
          _mm512_add_epi32(first, _mm512_set1_epi32(gb18030::lead_first)),
          _mm512_slli_epi32(_mm512_add_epi32(second, _mm512_set1_epi32(gb18030::digit_first)), 8)),
      _mm512_or_si512(
          _mm512_slli_epi32(_mm512_add_epi32(third, _mm512_set1_epi32(gb18030::lead_first)), 16),
          _mm512_slli_epi32(_mm512_add_epi32(fourth, _mm512_set1_epi32(gb18030::digit_first)),
                            24)));
}

// The codes of up to sixteen characters of the block's bytes, at the offsets in the bytes of `at`.
template <class Tables>
ICV_TARGET_AVX512 [[gnu::always_inline]] inline lane_codes codes_of(__m128i at, __m512i bytes,
                                                                    unsigned count) {
  // The four bytes from each character's offset in its lane, first byte lowest (a lane of a
  // shorter character holds whatever follows it, which is not looked at; the permute takes
  // offsets modulo 64).
  const __m512i spread = _mm512_permutexvar_epi8(
      _mm512_set_epi8(15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 12, 11, 11, 11,
                      11, 10, 10, 10, 10, 9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5,
                      5, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0),
      _mm512_castsi128_si512(at));
  const __m512i lane =
      _mm512_permutexvar_epi8(_mm512_add_epi8(spread, _mm512_set1_epi32(0x03020100)), bytes);
  const __mmask16 lanes = lanes_below(count);
  const __m512i lead = _mm512_and_si512(lane, _mm512_set1_epi32(0xFF));
  lane_codes r;
  r.multi = _mm512_mask_cmpge_epu32_mask(lanes, lead, _mm512_set1_epi32(0x80));
  r.four_in = Tables::all_planes
                  ? _mm512_mask_cmpge_epu32_mask(lanes, lead, _mm512_set1_epi32(0xF0))
                  : __mmask16{0};
  r.three = _mm512_mask_cmpge_epu32_mask(lanes, lead, _mm512_set1_epi32(0xE0)) &
            static_cast<__mmask16>(~r.four_in);
  // The code point: of a three-byte form bits 12-15 from the lead, 6-11 and 0-5 from the
  // continuation bytes; of a two-byte form bits 6-10 from the lead, 0-5 from the other byte.
  const __m512i cp3 = _mm512_or_si512(
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x0F)), 12),
                      _mm512_srli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x3F00)), 2)),
      _mm512_and_si512(_mm512_srli_epi32(lane, 16), _mm512_set1_epi32(0x3F)));
  const __m512i cp2 =
      _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x1F)), 6),
                      _mm512_and_si512(_mm512_srli_epi32(lane, 8), _mm512_set1_epi32(0x3F)));
  const __m512i cp = _mm512_mask_blend_epi32(r.three, cp2, cp3);
  const auto plane = static_cast<__mmask16>(r.multi & ~r.four_in);
  // Its two-byte code: the 32 bits at its entry, the entry and the next (the array has one entry
  // after the plane's).
  __m512i code = _mm512_and_si512(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), plane, cp,
                                                              Tables::reverse_two_byte_values, 2),
                                  _mm512_set1_epi32(0xFFFF));
  // A three-byte form with a value below U+0800 (an over-long form) or a surrogate, which has no
  // code, ends what the block takes; this is known from the code points alone.
  r.refused = _mm512_mask_cmplt_epu32_mask(r.three, cp, _mm512_set1_epi32(0x800)) |
              _mm512_mask_cmplt_epu32_mask(r.three, _mm512_sub_epi32(cp, _mm512_set1_epi32(0xD800)),
                                           _mm512_set1_epi32(0x800));
  // Without a two-byte code: the four-byte code at the code point's position in the reverse
  // records, which holds every code point of the plane but the surrogates (rare in Chinese text, so
  // gathered only where a lane needs it).
  r.four_out = _mm512_mask_cmpeq_epi32_mask(plane & static_cast<__mmask16>(~r.refused), code,
                                            _mm512_setzero_si512());
  if constexpr (Tables::four_byte_count == 0) {
    // A set without four-byte codes (GBK's, GB2312's) has no code for them: the block ends there.
    r.refused |= r.four_out;
    r.four_out = 0;
  } else if (r.four_out != 0) [[unlikely]] {
    const __m512i position = _mm512_sub_epi32(
        cp, _mm512_mask_blend_epi32(_mm512_cmpge_epu32_mask(cp, _mm512_set1_epi32(0xE000)),
                                    _mm512_set1_epi32(0x80), _mm512_set1_epi32(0x880)));
    code = _mm512_mask_i32gather_epi32(code, r.four_out, position, reverse_values<Tables>(), 8);
  }
  // Each lane's form: the ASCII byte, or the code's bytes, first byte first; a two-byte code is
  // the top two bytes of the swapped word, a four-byte one all four.
  const __m512i swapped = _mm512_shuffle_epi8(
      code,
      _mm512_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9,
                      10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0,
                      1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3));
  r.form = _mm512_mask_blend_epi32(
      r.multi, lane, _mm512_mask_blend_epi32(r.four_out, _mm512_srli_epi32(swapped, 16), swapped));
  if constexpr (Tables::all_planes) {
    if (r.four_in != 0) {
      // A four-byte form F0-F4 and three continuation bytes: the code point's offset from U+10000,
      // of which an over-long form or one past U+10FFFF has none.
      const __m512i six = _mm512_set1_epi32(0x3F);
      const __m512i cp4 = _mm512_or_si512(
          _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(lane, _mm512_set1_epi32(0x07)), 18),
                          _mm512_slli_epi32(_mm512_and_si512(_mm512_srli_epi32(lane, 8), six), 12)),
          _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(_mm512_srli_epi32(lane, 16), six), 6),
                          _mm512_and_si512(_mm512_srli_epi32(lane, 24), six)));
      const __m512i offset =
          _mm512_sub_epi32(cp4, _mm512_set1_epi32(gb18030::supplementary_first_code_point));
      const __mmask16 mapped = _mm512_mask_cmplt_epu32_mask(
          r.four_in, offset, _mm512_set1_epi32(gb18030::supplementary_code_points));
      r.refused |= r.four_in & static_cast<__mmask16>(~mapped);
      r.four_out |= mapped;
      r.form = _mm512_mask_mov_epi32(r.form, mapped, other_plane_codes(offset));
    }
  }
  return r;
}

// What take_lanes took: the characters (the lowest lanes), the input length of the last one, the
// bytes written, and how many of the characters taken have four-byte codes of the plane.
struct lanes_taken {
  unsigned count;
  unsigned last_length;
  size_t written;
  unsigned grew;
};

// Takes up to sixteen characters of the block's bytes, at the offsets in the bytes of `at` (in
// order, `count` of them valid), one per 32-bit lane, and writes their codes at out: their forms,
// of one, two or four bytes, compressed into consecutive bytes, which one masked store writes.
template <class Tables>
ICV_TARGET_AVX512 [[gnu::always_inline]] inline lanes_taken
take_lanes(__m128i at, __m512i bytes, unsigned count, unsigned char *out) {
  const lane_codes codes = codes_of<Tables>(at, bytes, count);
  // Refusals are rare, and without one the count taken is known from the byte classes alone.
  unsigned take_count = count;
  if (codes.refused != 0) [[unlikely]] {
    take_count = static_cast<unsigned>(__builtin_ctz(codes.refused));
    if (take_count == 0)
      return {0, 0, 0, 0};
  }
  const __mmask16 take = lanes_below(take_count);
  // Each lane's length in each of its bytes, 0 outside the lanes taken.
  const __m512i ones = _mm512_set1_epi32(0x01010101);
  __m512i length = _mm512_maskz_mov_epi32(take, ones);
  length = _mm512_mask_add_epi32(length, codes.multi & take, length, ones);
  length =
      _mm512_mask_add_epi32(length, codes.four_out & take, length, _mm512_add_epi32(ones, ones));
  const uint64_t keep = _mm512_cmplt_epu8_mask(_mm512_set1_epi32(0x03020100), length);
  const __m512i packed = _mm512_maskz_compress_epi8(keep, codes.form);
  const auto written = static_cast<unsigned>(__builtin_popcountll(keep)); // at most 64
  _mm512_mask_storeu_epi8(out, _bzhi_u64(~uint64_t{0}, written), packed);
  const unsigned last = take_count - 1;
  const unsigned last_length = 1 + ((codes.multi >> last) & 1u) + ((codes.three >> last) & 1u) +
                               2 * ((codes.four_in >> last) & 1u);
  return {take_count, last_length, written,
          static_cast<unsigned>(__builtin_popcount(codes.four_out & ~codes.four_in & take))};
}

// A block's bytes and the classes of its characters (one bit per byte): where the characters
// that it may take begin (all of them before the first byte that ends it), the lead bytes of
// three- and four-byte forms, and the offset of that first byte (64 when there is none).
struct block_classes {
  __m512i bytes;
  uint64_t starts;
  uint64_t lead3;
  uint64_t lead4;
  unsigned end;
};

// Takes the characters that begin at the starts of a block, sixteen lanes at a time (at most 32),
// each character in a lane of its own, as the per-character run would take them: for text with
// four-byte codes of the plane (of the scripts that GB18030 codes in four bytes), whose output
// may be twice its input. `grown` becomes the number of them taken, so that the next block is
// taken this way too when there were any.
template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken
block_in_lanes(const block_classes &b, unsigned char *out, unsigned &grown) {
  generic_engine::plain_run_taken taken;
  const __m512i at = _mm512_maskz_compress_epi8(b.starts, _mm512_load_si512(offsets));
  const auto count = static_cast<unsigned>(__builtin_popcountll(b.starts));
  const lanes_taken low =
      take_lanes<Tables>(_mm512_castsi512_si128(at), b.bytes, count < 16 ? count : 16, out);
  unsigned lanes = low.count;
  unsigned last_length = low.last_length;
  taken.written = low.written;
  grown = low.grew;
  if (count > 16 && low.count == 16) {
    const lanes_taken next = take_lanes<Tables>(_mm512_extracti32x4_epi32(at, 1), b.bytes,
                                                count < 32 ? count - 16 : 16, out + low.written);
    if (next.count != 0) {
      lanes += next.count;
      last_length = next.last_length;
      taken.written += next.written;
      grown += next.grew;
    }
  }
  if (lanes == 0)
    return taken;
  // The last character taken: the lanes-th start.
  taken.last =
      static_cast<size_t>(__builtin_ctzll(_pdep_u64(uint64_t{1} << (lanes - 1), b.starts)));
  taken.consumed = taken.last + last_length;
  return taken;
}

// The codes of up to sixteen of a block's longer forms (the leads in `leads`, `count` of them,
// whose offsets are the bytes of `at`), each laid over the first bytes of its own form in
// `placed`: a two-byte code over the first two bytes of a two- or three-byte form (the third is
// added to `dropped`), a four-byte code over a four-byte form. Stops before the first that has
// no code or a four-byte code of the plane (which would not fit there); returns the forms placed.
template <class Tables>
ICV_TARGET_AVX512 [[gnu::always_inline]] inline unsigned
place_codes(__m128i at, const block_classes &b, unsigned count, uint64_t leads, __m512i &placed,
            uint64_t &dropped) {
  const lane_codes codes = codes_of<Tables>(at, b.bytes, count);
  const auto ends = static_cast<unsigned>(codes.refused | (codes.four_out & ~codes.four_in));
  // Such a form is rare, and without one the forms placed are known from the byte classes alone:
  // a branch, not a select, so that the next block need not wait for the gathers.
  unsigned taken = count;
  if (ends != 0) [[unlikely]] {
    taken = static_cast<unsigned>(__builtin_ctz(ends));
    if (taken == 0)
      return 0;
  }
  // The bytes of each lane's code (two, or four), packed in order, laid over the bytes that
  // they replace.
  constexpr uint64_t lowest_of_each_lane = 0x1111111111111111u;
  const auto lanes = static_cast<uint64_t>(_bzhi_u32(0xFFFFu, taken));
  const uint64_t code_bytes = _pdep_u64(lanes, lowest_of_each_lane) * 0x3 |
                              _pdep_u64(lanes & codes.four_in, lowest_of_each_lane) * 0xC;
  const uint64_t forms = _pdep_u64(_bzhi_u64(~uint64_t{0}, taken), leads);
  const uint64_t four = forms & b.lead4;
  placed = _mm512_mask_expand_epi8(placed, forms | forms << 1 | four << 2 | four << 3,
                                   _mm512_maskz_compress_epi8(code_bytes, codes.form));
  dropped |= (forms & b.lead3) << 2;
  return taken;
}

// The offset of the lead of the form `index` of `leads` (which has more than `index`).
ICV_TARGET_AVX512 inline unsigned offset_of(uint64_t leads, unsigned index) {
  return static_cast<unsigned>(__builtin_ctzll(_pdep_u64(uint64_t{1} << index, leads)));
}

// Takes the characters of the block at in, writing at out (room for utf8_block_most_output
// bytes), as the per-character run would take them; nothing taken when it can prove none plain.
// The longer forms' codes are laid over their own bytes, unless `grown` says that the block
// before had four-byte codes of the plane (block_in_lanes), and the block goes that way too when
// it begins with one; when it meets one later, it ends before it and sets `grown`.
template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken block(const unsigned char *in, unsigned char *out,
                                                        const generic_engine::ascii_stops &stops,
                                                        unsigned &grown) {
  block_classes b;
  b.bytes = _mm512_loadu_si512(in);
  const __m512i bytes = b.bytes;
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

  // Continuation bytes 80-BF, two-byte lead bytes C2-DF, three-byte ones E0-EF and, for an
  // edition with the other planes, four-byte ones F0-F4, and those of them followed by their
  // continuation bytes within the block. A block is taken up to its first byte that is a stop
  // byte, a lead byte of another kind (C0, C1, F5-FF, which begin nothing, and F0-F4 in an
  // edition of the plane alone), a lead without its continuation bytes, or a continuation byte
  // that belongs to no such lead.
  const uint64_t continuation =
      _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xC0))),
                             _mm512_set1_epi8(static_cast<char>(0x80)));
  b.lead3 =
      _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xF0))),
                             _mm512_set1_epi8(static_cast<char>(0xE0)));
  const uint64_t lead2 = _mm512_cmplt_epu8_mask(
      _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(0xC2))), _mm512_set1_epi8(0x1E));
  b.lead4 = Tables::all_planes
                ? _mm512_cmplt_epu8_mask(
                      _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(0xF0))),
                      _mm512_set1_epi8(5))
                : 0;
  const uint64_t whole4 = b.lead4 & (continuation >> 1) & (continuation >> 2) & (continuation >> 3);
  const uint64_t whole3 = b.lead3 & (continuation >> 1) & (continuation >> 2);
  const uint64_t whole2 = lead2 & (continuation >> 1);
  const uint64_t whole = whole2 | whole3 | whole4;
  const uint64_t problems =
      (high & ~continuation & ~whole) |
      (continuation & ~((whole << 1) | ((whole3 | whole4) << 2) | (whole4 << 3))) | stop;
  b.end = static_cast<unsigned>(_tzcnt_u64(problems));
  b.starts = (~high | whole) & _bzhi_u64(~uint64_t{0}, b.end);
  if (b.starts == 0)
    return taken;
  if (grown != 0)
    return block_in_lanes<Tables>(b, out, grown);

  // The longer forms, sixteen at a time (at most 32 in a block), their codes laid over their own
  // bytes; the bytes that stay are then compressed into consecutive bytes, which one masked
  // store writes. ASCII takes no lane.
  const uint64_t leads = b.starts & high;
  const auto count = static_cast<unsigned>(__builtin_popcountll(leads));
  __m512i placed = bytes;
  uint64_t dropped = 0;
  unsigned end = b.end;
  if (count != 0) {
    const __m512i at = _mm512_maskz_compress_epi8(leads, _mm512_load_si512(offsets));
    const unsigned low_count = count < 16 ? count : 16;
    const uint64_t low_leads = count > 16 ? _pdep_u64(0xFFFFu, leads) : leads;
    const unsigned low =
        place_codes<Tables>(_mm512_castsi512_si128(at), b, low_count, low_leads, placed, dropped);
    if (low < low_count) [[unlikely]] {
      end = offset_of(low_leads, low);
      grown = 1;
      if (end == 0)
        return block_in_lanes<Tables>(b, out, grown);
    } else if (count > 16) {
      const uint64_t high_leads = leads & ~low_leads;
      const unsigned next = place_codes<Tables>(_mm512_extracti32x4_epi32(at, 1), b, count - 16,
                                                high_leads, placed, dropped);
      if (next < count - 16) [[unlikely]] {
        end = offset_of(high_leads, next);
        grown = 1;
      }
    }
  }
  const uint64_t keep = _bzhi_u64(~uint64_t{0}, end) & ~dropped;
  const auto written = static_cast<unsigned>(__builtin_popcountll(keep));
  _mm512_mask_storeu_epi8(out, _bzhi_u64(~uint64_t{0}, written),
                          _mm512_maskz_compress_epi8(keep, placed));
  taken.consumed = end;
  taken.written = written;
  taken.last = 63 - static_cast<size_t>(__builtin_clzll(b.starts & _bzhi_u64(~uint64_t{0}, end)));
  return taken;
}

// Takes blocks from the cursor on while there is input and room for one. True when it stopped at
// a character that it does not take, which the per-character run then looks at; false when there
// is no longer input or room for a block, which stays so for the rest of the run.
//
// After a block of 64 ASCII bytes the ASCII that follows is copied as the per-character run
// copies it (copy_ascii_blocks), up to the first byte that is not ASCII or is a stop byte.
//
// In text where most characters have four-byte codes of the plane the per-character run is
// faster than the blocks in lanes: after a block with at least characters_past_blocks of them it
// takes a stretch of characters_stretch bytes, and the blocks try again after it. While the block
// after a stretch has as many again, the text goes on in that script: each stretch is twice the one
// before, up to characters_stretch_most bytes, so that such text spends ever fewer of its bytes in
// lanes.
inline constexpr unsigned characters_past_blocks = 8;
inline constexpr size_t characters_stretch = 256;
inline constexpr size_t characters_stretch_most = 16384;

template <class Tables>
ICV_TARGET_AVX512 bool take_blocks(generic_engine::run_cursor &c,
                                   const generic_engine::ascii_stops &stops) {
  unsigned grown = 0;
  size_t stretch = characters_stretch;
  while (c.input_left() >= utf8_block_input && c.room_left() >= utf8_block_most_output) {
    const generic_engine::plain_run_taken taken = block<Tables>(c.p, c.o, stops, grown);
    if (taken.consumed == 0)
      return true;
    c.advance(taken);
    if (grown < characters_past_blocks) {
      stretch = characters_stretch;
      // Only a block of ASCII and two-byte forms alone writes as much as it reads in
      // 64 bytes; the copy looks at the next eight bytes before it takes any.
      if (taken.consumed == utf8_block_input && taken.written == utf8_block_input)
        (void)generic_engine::take_ascii_blocks(c, stops);
      continue;
    }
    if (!take_characters<Tables>(c, stops,
                                 c.p + (c.input_left() < stretch ? c.input_left() : stretch)))
      return true; // stopped at a character that no block takes either
    if (stretch < characters_stretch_most)
      stretch *= 2;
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
