// The 128-bit vectors of SSSE3 and SSE4.1 for the blocks written once over such vectors, in both
// directions (gb18030_utf8_blocks_128.h lists what they provide; utf8_gb18030_blocks_128.h), and
// the writer of three-byte UTF-8 forms that the four-byte blocks in 256-bit vectors use too
// (gb18030_utf8_blocks_avx2.h). x86-64 only; every function is compiled for isa::sse41 and called
// only from kernels that the processor runs.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv_isa.h"
#include "module/short_copy.h"

namespace pairs::sse41 {

// Static functions over one __m128i, with the names and argument order of the NEON set, so that a
// block written over such vectors can take either type.
struct vectors {
  using vector = __m128i;

  ICV_TARGET_SSE41 static vector load(const unsigned char *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  }
  ICV_TARGET_SSE41 static void store(unsigned char *p, vector v) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
  }
  // An aligned store, unlike store above: lanes must lie on a 16-byte boundary or the instruction
  // faults.
  ICV_TARGET_SSE41 static void store16(uint16_t *lanes, vector v) {
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
  }
  ICV_TARGET_SSE41 static vector splat8(uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
  ICV_TARGET_SSE41 static vector splat16(unsigned x) {
    return _mm_set1_epi16(static_cast<short>(x));
  }
  ICV_TARGET_SSE41 static vector splat32(unsigned x) { return _mm_set1_epi32(static_cast<int>(x)); }
  ICV_TARGET_SSE41 static vector and_(vector a, vector b) { return _mm_and_si128(a, b); }
  // The operands are swapped because _mm_andnot_si128 inverts its first one; the result is a & ~b.
  ICV_TARGET_SSE41 static vector and_not(vector a, vector b) { return _mm_andnot_si128(b, a); }
  ICV_TARGET_SSE41 static vector or_(vector a, vector b) { return _mm_or_si128(a, b); }
  ICV_TARGET_SSE41 static vector add16(vector a, vector b) { return _mm_add_epi16(a, b); }
  ICV_TARGET_SSE41 static vector sub8(vector a, vector b) { return _mm_sub_epi8(a, b); }
  ICV_TARGET_SSE41 static vector sub16(vector a, vector b) { return _mm_sub_epi16(a, b); }
  ICV_TARGET_SSE41 static vector min16(vector a, vector b) { return _mm_min_epu16(a, b); }
  ICV_TARGET_SSE41 static vector min32(vector a, vector b) { return _mm_min_epu32(a, b); }
  ICV_TARGET_SSE41 static vector eq8(vector a, vector b) { return _mm_cmpeq_epi8(a, b); }
  ICV_TARGET_SSE41 static vector eq16(vector a, vector b) { return _mm_cmpeq_epi16(a, b); }
  // SSE has no unsigned byte comparison, so a <= b is tested as min(a, b) == a; le16 does the same
  // with 16-bit lanes.
  ICV_TARGET_SSE41 static vector le8(vector a, vector b) {
    return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a);
  }
  ICV_TARGET_SSE41 static vector le16(vector a, vector b) {
    return _mm_cmpeq_epi16(_mm_min_epu16(a, b), a);
  }
  // A signed comparison, unlike le16 and ge16: it gives the unsigned order as long as both lanes
  // are below 0x8000.
  ICV_TARGET_SSE41 static vector gt16(vector a, vector b) { return _mm_cmpgt_epi16(a, b); }
  // The larger of the two equals a exactly when a >= b, in unsigned order.
  ICV_TARGET_SSE41 static vector ge16(vector a, vector b) {
    return _mm_cmpeq_epi16(_mm_max_epu16(a, b), a);
  }
  // Signed too, with the operands turned round; it matches the unsigned order for lanes below
  // 0x80000000.
  ICV_TARGET_SSE41 static vector lt32(vector a, vector b) { return _mm_cmpgt_epi32(b, a); }
  ICV_TARGET_SSE41 static vector low_bytes16(vector v) {
    return _mm_and_si128(v, _mm_set1_epi16(0xFF));
  }
  ICV_TARGET_SSE41 static vector high_bytes16(vector v) { return _mm_srli_epi16(v, 8); }
  // Only the low 16 bits of the product and of the sum are kept.
  ICV_TARGET_SSE41 static vector mul_add16(vector acc, vector a, vector k) {
    return _mm_add_epi16(_mm_mullo_epi16(a, k), acc);
  }
  // Each lane becomes first byte * w + second byte, the weights being w and 1: bytes 3 and 5 with
  // w = 10 give 35. The instruction reads the weights as signed bytes, so w must be at most 127;
  // the largest sum, 255 * 127 + 255 = 32640, then stays below its saturation limit.
  ICV_TARGET_SSE41 static vector pairs16(vector v, unsigned w) {
    return _mm_maddubs_epi16(v, _mm_set1_epi16(static_cast<short>(1u << 8 | w)));
  }
  // Low half * w + high half in each 32-bit lane. Both factors are read as signed 16-bit numbers,
  // so the halves and w must be below 0x8000.
  ICV_TARGET_SSE41 static vector pairs32(vector v, unsigned w) {
    return _mm_madd_epi16(v, _mm_set1_epi32(static_cast<int>(1u << 16 | w)));
  }
  // A lane stays set only if all its 32 bits are, so one clear 16-bit half clears the whole lane.
  ICV_TARGET_SSE41 static vector all_set32(vector m) {
    return _mm_cmpeq_epi32(m, _mm_set1_epi32(-1));
  }
  ICV_TARGET_SSE41 static size_t leading16(vector m) {
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(m));
    // The mask has two bits for each lane: two leading lanes give 0x000F, whose first zero is bit
    // 4, and 4 / 2 = 2. Bit 16 is set in the inverted word, so a full mask counts 16 / 2 = 8 and
    // __builtin_ctz never gets 0.
    return static_cast<size_t>(__builtin_ctz(~mask | 0x10000u)) / 2;
  }
  ICV_TARGET_SSE41 static size_t leading32(vector m) {
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(m));
    // Four mask bits belong to each 32-bit lane, so a full mask gives 16 / 4 = 4.
    return static_cast<size_t>(__builtin_ctz(~mask | 0x10000u)) / 4;
  }
  // The mask collects the top bit of each byte, so it is nonzero as soon as one byte is 0x80 or
  // more.
  ICV_TARGET_SSE41 static bool any_high8(vector v) { return _mm_movemask_epi8(v) != 0; }
  ICV_TARGET_SSE41 static size_t leading8(vector m) {
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(m));
    return static_cast<size_t>(__builtin_ctz(~mask | 0x10000u));
  }
  // An index with its top bit set gives 0; otherwise only its low four bits count, so 16 picks
  // byte 0 here, where the NEON lookup gives 0.
  ICV_TARGET_SSE41 static vector shuffle8(vector v, vector indices) {
    return _mm_shuffle_epi8(v, indices);
  }
  template <int n> ICV_TARGET_SSE41 static vector shift_left16(vector v) {
    return _mm_slli_epi16(v, n);
  }
  template <int n> ICV_TARGET_SSE41 static vector shift_right16(vector v) {
    return _mm_srli_epi16(v, n);
  }

  // Loads one lane at a time: a gather costs more on some processors that have it.
  template <size_t count = 8>
  ICV_TARGET_SSE41 static vector values_at16(const uint16_t *values, vector positions) {
    alignas(16) uint16_t at[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(at), positions);
    // Lanes from count on read nothing from the table and become 0, whatever their positions hold.
    const auto value = [&](size_t i) { return static_cast<short>(i < count ? values[at[i]] : 0); };
    return _mm_setr_epi16(value(0), value(1), value(2), value(3), value(4), value(5), value(6),
                          value(7));
  }
  ICV_TARGET_SSE41 static vector values_at32(const uint16_t *values, vector positions) {
    alignas(16) uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(at), positions);
    // The four values take the low 16-bit lanes, and the upper four are 0.
    return _mm_setr_epi16(static_cast<short>(values[at[0]]), static_cast<short>(values[at[1]]),
                          static_cast<short>(values[at[2]]), static_cast<short>(values[at[3]]), 0,
                          0, 0, 0);
  }

  // Each lane builds its first two bytes and its third; shuffles put them in order.
  ICV_TARGET_SSE41 static void put_three_byte_forms(vector values, size_t n, unsigned char *out) {
    const __m128i six_bits = _mm_set1_epi16(0x3F);
    // For 4E2D the parts are E4, B8 and AD. Values must be from 0x0800 up and no surrogates, as
    // they are not checked here.
    const __m128i first = _mm_or_si128(_mm_srli_epi16(values, 12), _mm_set1_epi16(0xE0));
    const __m128i second =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(values, 6), six_bits), _mm_set1_epi16(0x80));
    const __m128i third = _mm_or_si128(_mm_and_si128(values, six_bits), _mm_set1_epi16(0x80));
    const __m128i heads =
        _mm_or_si128(first, _mm_slli_epi16(second, 8));   // lane i: bytes 3i, 3i + 1
    // The third bytes are at most 0xBF, so the unsigned saturation of the pack changes none of
    // them.
    const __m128i tails = _mm_packus_epi16(third, third); // byte i: byte 3i + 2
    constexpr char none = -128;                           // a shuffle index that gives 0
    // Forms 0 to 4 take bytes 0 to 14, and byte 15 is the first byte of form 5. Where one shuffle
    // places a byte the other gives 0, so the OR merges them without mixing.
    const __m128i low =
        _mm_or_si128(_mm_shuffle_epi8(heads, _mm_setr_epi8(0, 1, none, 2, 3, none, 4, 5, none, 6, 7,
                                                           none, 8, 9, none, 10)),
                     _mm_shuffle_epi8(tails, _mm_setr_epi8(none, none, 0, none, none, 1, none, none,
                                                           2, none, none, 3, none, none, 4, none)));
    // Goes on with the second byte of form 5 and ends with form 7, which fills the low 8 bytes.
    const __m128i high = _mm_or_si128(
        _mm_shuffle_epi8(heads, _mm_setr_epi8(11, none, 12, 13, none, 14, 15, none, none, none,
                                              none, none, none, none, none, none)),
        _mm_shuffle_epi8(tails, _mm_setr_epi8(none, 5, none, none, 6, none, none, 7, none, none,
                                              none, none, none, none, none, none)));
    // 16 + 8 bytes are exactly the 24 of eight forms, so nothing is written past them.
    if (n == 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out), low);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), high);
      return;
    }
    // Fewer forms are built in full here and only their 3 * n bytes copied, since whole stores to
    // out would run past them. The last 8 bytes of the buffer stay unset and are not needed, n
    // being at most 8.
    alignas(16) unsigned char forms[32];
    _mm_store_si128(reinterpret_cast<__m128i *>(forms), low);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(forms + 16), high);
    copy_short(out, forms, 3 * n);
  }
};

} // namespace pairs::sse41

#endif
