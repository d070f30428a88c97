// The 128-bit vectors of NEON for the blocks written once over such vectors, in both directions
// (gb18030_utf8_blocks_128.h lists what they provide; utf8_gb18030_blocks_128.h), for the NEON
// kernels. aarch64 (little-endian) only, where every processor has NEON.
#pragma once

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "module/short_copy.h"

namespace pairs::neon {

// Kept as 16 bytes and read as lanes of 8, 16 or 32 bits by each function.
struct vectors {
  using vector = uint8x16_t;

  // The casts between lane widths keep all 128 bits as they are; in this byte order the first byte
  // in memory is the low byte of its lane.
  static uint16x8_t u16(vector v) { return vreinterpretq_u16_u8(v); }
  static uint32x4_t u32(vector v) { return vreinterpretq_u32_u8(v); }
  static vector bytes(uint16x8_t v) { return vreinterpretq_u8_u16(v); }
  static vector bytes(uint32x4_t v) { return vreinterpretq_u8_u32(v); }

  static vector load(const unsigned char *p) { return vld1q_u8(p); }
  static void store(unsigned char *p, vector v) { vst1q_u8(p, v); }
  static void store16(uint16_t *lanes, vector v) { vst1q_u16(lanes, u16(v)); }
  static vector splat8(uint8_t b) { return vdupq_n_u8(b); }
  static vector splat16(unsigned x) { return bytes(vdupq_n_u16(static_cast<uint16_t>(x))); }
  static vector splat32(unsigned x) { return bytes(vdupq_n_u32(x)); }
  static vector and_(vector a, vector b) { return vandq_u8(a, b); }
  // Gives a & ~b, the bits of a that b lacks.
  static vector and_not(vector a, vector b) { return vbicq_u8(a, b); }
  static vector or_(vector a, vector b) { return vorrq_u8(a, b); }
  static vector add16(vector a, vector b) { return bytes(vaddq_u16(u16(a), u16(b))); }
  static vector sub8(vector a, vector b) { return vsubq_u8(a, b); }
  static vector sub16(vector a, vector b) { return bytes(vsubq_u16(u16(a), u16(b))); }
  static vector min16(vector a, vector b) { return bytes(vminq_u16(u16(a), u16(b))); }
  static vector min32(vector a, vector b) { return bytes(vminq_u32(u32(a), u32(b))); }
  // The comparisons from here to lt32 are unsigned and fill a lane with ones where they hold and
  // zeros where not, the mask form that the leading functions count.
  static vector eq8(vector a, vector b) { return vceqq_u8(a, b); }
  static vector eq16(vector a, vector b) { return bytes(vceqq_u16(u16(a), u16(b))); }
  static vector le8(vector a, vector b) { return vcleq_u8(a, b); }
  static vector le16(vector a, vector b) { return bytes(vcleq_u16(u16(a), u16(b))); }
  static vector gt16(vector a, vector b) { return bytes(vcgtq_u16(u16(a), u16(b))); }
  static vector ge16(vector a, vector b) { return bytes(vcgeq_u16(u16(a), u16(b))); }
  static vector lt32(vector a, vector b) { return bytes(vcltq_u32(u32(a), u32(b))); }
  static vector low_bytes16(vector v) { return bytes(vandq_u16(u16(v), vdupq_n_u16(0xFF))); }
  static vector high_bytes16(vector v) { return bytes(vshrq_n_u16(u16(v), 8)); }
  // Gives acc + a * k in each lane and keeps the low 16 bits.
  static vector mul_add16(vector acc, vector a, vector k) {
    return bytes(vmlaq_u16(u16(acc), u16(a), u16(k)));
  }
  // Joins the two bytes of each lane as first * w + second, the first in memory being the low one:
  // bytes 3 and 5 with w = 10 give 35.
  static vector pairs16(vector v, unsigned w) {
    return bytes(vmlaq_n_u16(vshrq_n_u16(u16(v), 8), vandq_u16(u16(v), vdupq_n_u16(0xFF)),
                             static_cast<uint16_t>(w)));
  }
  // The same step one width up, low half * w + high half: halves 35 and 7 with w = 100 give 3507.
  static vector pairs32(vector v, unsigned w) {
    return bytes(vmlaq_n_u32(vshrq_n_u32(u32(v), 16), vandq_u32(u32(v), vdupq_n_u32(0xFFFF)), w));
  }
  static vector all_set32(vector m) { return bytes(vceqq_u32(u32(m), vdupq_n_u32(0xFFFFFFFFu))); }
  // The lanes narrowed to bytes, all ones or all zeros: the first byte of zeros ends them.
  static size_t leading16(vector m) {
    // With two lanes set and the third clear, the word ends in 00FFFF, its lowest zero bit is bit
    // 16, and 16 / 8 = 2.
    const uint64_t lanes = vget_lane_u64(vreinterpret_u64_u8(vmovn_u16(u16(m))), 0);
    // The full mask is answered apart because __builtin_ctzll has no defined result for 0.
    return ~lanes == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(~lanes)) / 8;
  }
  static size_t leading32(vector m) {
    // The upper four lanes are filled with zeros, so the count stops at 4 at the latest.
    return leading16(bytes(vcombine_u16(vmovn_u32(u32(m)), vdup_n_u16(0))));
  }
  static bool any_high8(vector v) { return vmaxvq_u8(v) >= 0x80; }
  // Each byte's comparison narrowed to four bits of a word: the first four zero bits end them.
  static size_t leading8(vector m) {
    // The shift keeps the high four bits of a lane's first byte and the low four of its second, so
    // three leading bytes of ones give 12 one bits, and 12 / 4 = 3.
    const uint64_t nibbles = vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(u16(m), 4)), 0);
    return ~nibbles == 0 ? 16 : static_cast<size_t>(__builtin_ctzll(~nibbles)) / 4;
  }
  // An index of 16 or more gives a zero byte.
  static vector shuffle8(vector v, vector indices) { return vqtbl1q_u8(v, indices); }
  template <int n> static vector shift_left16(vector v) { return bytes(vshlq_n_u16(u16(v), n)); }
  // NEON takes immediate shifts of 1 to 16 to the right, but 0 to 15 to the left.
  template <int n> static vector shift_right16(vector v) { return bytes(vshrq_n_u16(u16(v), n)); }

  // Looks up the first count lanes only. The positions in later lanes are never used as an index,
  // so they may hold anything, and their results are 0.
  template <size_t count = 8> static vector values_at16(const uint16_t *values, vector positions) {
    uint16_t at[8];
    vst1q_u16(at, u16(positions));
    const auto value = [&](size_t i) { return i < count ? values[at[i]] : uint16_t{0}; };
    const uint16_t looked_up[8] = {value(0), value(1), value(2), value(3),
                                   value(4), value(5), value(6), value(7)};
    return bytes(vld1q_u16(looked_up));
  }
  static vector values_at32(const uint16_t *values, vector positions) {
    uint32_t at[4];
    vst1q_u32(at, u32(positions));
    // The four values land in the low four 16-bit lanes; the initialiser leaves the other four 0.
    const uint16_t looked_up[8] = {values[at[0]], values[at[1]], values[at[2]], values[at[3]]};
    return bytes(vld1q_u16(looked_up));
  }

  // The three bytes of each form stored interleaved.
  static void put_three_byte_forms(vector v, size_t n, unsigned char *out) {
    const uint16x8_t values = u16(v);
    uint8x8x3_t forms;
    // For 4E2D the three vectors get E4, B8 and AD. Values must be code points from U+0800 up that
    // are no surrogates, since nothing here checks them.
    forms.val[0] = vorr_u8(vmovn_u16(vshrq_n_u16(values, 12)), vdup_n_u8(0xE0));
    forms.val[1] =
        vorr_u8(vand_u8(vmovn_u16(vshrq_n_u16(values, 6)), vdup_n_u8(0x3F)), vdup_n_u8(0x80));
    forms.val[2] = vorr_u8(vand_u8(vmovn_u16(values), vdup_n_u8(0x3F)), vdup_n_u8(0x80));
    // Eight forms fill exactly 24 bytes, so they can go straight to the output.
    if (n == 8) {
      vst3_u8(out, forms);
      return;
    }
    // With fewer forms a direct store would still write 24 bytes, past the 3 * n that belong to
    // them, so they go through a buffer; n is at most 8.
    unsigned char stored[24];
    vst3_u8(stored, forms);
    copy_short(out, stored, 3 * n);
  }
};

} // namespace pairs::neon

#endif
