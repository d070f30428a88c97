// The NEON kernel of GB18030 to UTF-8, for aarch64 (little-endian): the per-character run with
// 128-bit blocks of sixteen ASCII bytes, up to eight two-byte codes and up to four four-byte codes
// (as many as a block holds). A block's bytes are tested and its positions
// computed in 16-bit or 32-bit lanes, its values looked up one lane at a time, and the three bytes
// of each UTF-8 form stored interleaved, with stores of exactly their length.
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8_run.h"

namespace detail {

namespace {

namespace gb = gb18030;

// The values of a value array at eight 16-bit positions.
uint16x8_t values_at(const uint16_t *values, uint16x8_t positions) {
  uint16_t at[8];
  vst1q_u16(at, positions);
  const uint16_t looked_up[8] = {values[at[0]], values[at[1]], values[at[2]], values[at[3]],
                                 values[at[4]], values[at[5]], values[at[6]], values[at[7]]};
  return vld1q_u16(looked_up);
}

// How many lanes from the lowest up are all ones in a vector of 16-bit lanes that are all ones or
// all zeros (0 to 8).
size_t leading_lanes(uint16x8_t lanes) {
  const uint64_t bytes = vget_lane_u64(vreinterpret_u64_u8(vmovn_u16(lanes)), 0);
  return ~bytes == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(~bytes)) / 8;
}

// Writes the three-byte UTF-8 forms of the lowest n (1 to 8) of eight values, each 0x800 or more,
// to out: 3 * n bytes and nothing after them.
void put_three_byte_forms(uint16x8_t values, size_t n, unsigned char *out) {
  uint8x8x3_t forms;
  forms.val[0] = vorr_u8(vmovn_u16(vshrq_n_u16(values, 12)), vdup_n_u8(0xE0));
  forms.val[1] =
      vorr_u8(vand_u8(vmovn_u16(vshrq_n_u16(values, 6)), vdup_n_u8(0x3F)), vdup_n_u8(0x80));
  forms.val[2] = vorr_u8(vand_u8(vmovn_u16(values), vdup_n_u8(0x3F)), vdup_n_u8(0x80));
  if (n == 8) {
    vst3_u8(out, forms);
    return;
  }
  unsigned char stored[24];
  vst3_u8(stored, forms);
  copy_short(out, stored, 3 * n);
}

// Writes the UTF-8 forms of the lowest n (1 to 8) of eight values, each 0x800 or more, to out and
// returns their length: stored interleaved when all are of three bytes, else one lane at a time.
size_t put_forms(uint16x8_t values, size_t n, unsigned char *out) {
  if (leading_lanes(vcgeq_u16(values, vdupq_n_u16(0x800))) >= n) [[likely]] {
    put_three_byte_forms(values, n, out);
    return 3 * n;
  }
  uint16_t lanes[8];
  vst1q_u16(lanes, values);
  unsigned char *o = out;
  for (size_t i = 0; i < n; ++i)
    o = utf8_target::put_multibyte(o, lanes[i]);
  return static_cast<size_t>(o - out);
}

struct neon_blocks {
  static constexpr size_t two_byte_input = 16;
  static constexpr size_t four_byte_input = 16;

  static size_t ascii(const unsigned char *p, unsigned char *o, size_t n,
                      const generic_engine::ascii_stops &stops) {
    uint8x16_t stop_bytes[3];
    for (size_t k = 0; k < stops.count; ++k)
      stop_bytes[k] = vdupq_n_u8(static_cast<uint8_t>(stops.words[k] & 0xFFu));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const uint8x16_t v = vld1q_u8(p + i);
      uint8x16_t marks = v;
      for (size_t k = 0; k < stops.count; ++k)
        marks = vorrq_u8(marks, vceqq_u8(v, stop_bytes[k]));
      if (vmaxvq_u8(marks) >= 0x80)
        break;
      vst1q_u8(o + i, v);
    }
    return i;
  }

  // Up to eight two-byte codes; how many depends on the bytes alone.
  static block_taken two_byte(const unsigned char *p, unsigned char *o) {
    const uint16x8_t bytes = vreinterpretq_u16_u8(vld1q_u8(p));
    const uint16x8_t b2 = vshrq_n_u16(bytes, 8);
    // Offsets from the first byte of each class, codes below the class's count; a byte below the
    // first one wraps around to a large offset.
    const uint16x8_t lead =
        vsubq_u16(vandq_u16(bytes, vdupq_n_u16(0xFF)), vdupq_n_u16(gb::lead_first));
    const uint16x8_t trail = vsubq_u16(b2, vdupq_n_u16(gb::trail_first));
    const uint16x8_t codes = vandq_u16(vandq_u16(vcleq_u16(lead, vdupq_n_u16(gb::lead_count - 1)),
                                                 vcleq_u16(trail, vdupq_n_u16(gb::trail_count))),
                                       vmvnq_u16(vceqq_u16(b2, vdupq_n_u16(gb::trail_gap))));
    const size_t n = leading_lanes(codes);
    if (n == 0)
      return {0, 0};
    // lead * trail_count + trail, less one above the trail gap (the comparison gives all ones).
    const uint16x8_t position = vaddq_u16(vmlaq_n_u16(trail, lead, gb::trail_count),
                                          vcgtq_u16(b2, vdupq_n_u16(gb::trail_gap)));
    const uint16x8_t values = values_at(gb18030_two_byte_values,
                                        vminq_u16(position, vdupq_n_u16(GBK_UNICODE_TAB_LEN - 1)));
    return {2 * n, put_forms(values, n, o)};
  }

  // Up to four four-byte codes.
  static block_taken four_byte(const unsigned char *p, unsigned char *o) {
    constexpr uint32_t firsts =
        gb::digit_first << 24 | gb::lead_first << 16 | gb::digit_first << 8 | gb::lead_first;
    constexpr uint32_t lasts = (gb::digit_count - 1) << 24 | (gb::lead_count - 1) << 16 |
                               (gb::digit_count - 1) << 8 | (gb::lead_count - 1);
    const uint8x16_t digits = vsubq_u8(vld1q_u8(p), vreinterpretq_u8_u32(vdupq_n_u32(firsts)));
    const uint32x4_t in_range =
        vceqq_u32(vreinterpretq_u32_u8(vcleq_u8(digits, vreinterpretq_u8_u32(vdupq_n_u32(lasts)))),
                  vdupq_n_u32(0xFFFFFFFFu));
    // Pairs of digits weighted 10 and 1 in 16-bit lanes, then pairs of those weighted 1260 and 1.
    const uint16x8_t as16 = vreinterpretq_u16_u8(digits);
    const uint16x8_t pairs =
        vmlaq_n_u16(vshrq_n_u16(as16, 8), vandq_u16(as16, vdupq_n_u16(0xFF)), gb::digit_count);
    const uint32x4_t as32 = vreinterpretq_u32_u16(pairs);
    const uint32x4_t position =
        vmlaq_n_u32(vshrq_n_u32(as32, 16), vandq_u32(as32, vdupq_n_u32(0xFFFF)),
                    gb::lead_count * gb::digit_count);
    // A lane is a code when its four bytes are in range and its position within the values.
    const uint32x4_t last = vdupq_n_u32(GBK4_UNICODE_TAB_LEN - 1);
    const uint32x4_t codes = vandq_u32(in_range, vcleq_u32(position, last));
    const size_t n = leading_lanes(vcombine_u16(vmovn_u32(codes), vdup_n_u16(0)));
    if (n == 0)
      return {0, 0};
    uint32_t at[4];
    vst1q_u32(at, vminq_u32(position, last));
    const uint16_t looked_up[8] = {gb18030_four_byte_values[at[0]], gb18030_four_byte_values[at[1]],
                                   gb18030_four_byte_values[at[2]],
                                   gb18030_four_byte_values[at[3]]};
    return {4 * n, put_forms(vld1q_u16(looked_up), n, o)};
  }
};

} // namespace

[[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_neon(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run_with<neon_blocks>>(in, left, out, room, stops);
}

} // namespace detail

#endif
