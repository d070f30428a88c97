// The AVX2 kernel of GB18030 to UTF-8: the per-character run with blocks of 32 input bytes (sixteen
// two-byte or eight four-byte codes, as two of the 128-bit blocks of gb18030_utf8_blocks_sse41.h)
// and 32-byte ASCII blocks; where a whole block is no run of codes, the 128-bit block on its
// first half. Built only for x86-64 and run only
// where avx2_supported() says that the processor has the instructions.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8_blocks_sse41.h"
#include "module/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8_run.h"

#define AVX2_TARGET [[gnu::target("avx2,ssse3,sse4.1,popcnt")]]

namespace detail {

namespace {

struct avx2_units {
  static constexpr size_t two_byte_input = 32;
  static constexpr size_t four_byte_input = 32;

  AVX2_TARGET static size_t ascii(const unsigned char *p, unsigned char *o, size_t n,
                                  const generic_engine::ascii_stops &stops) {
    __m256i stop_bytes[3];
    for (size_t k = 0; k < stops.count; ++k)
      stop_bytes[k] = _mm256_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
      __m256i marks = v;
      for (size_t k = 0; k < stops.count; ++k)
        marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(v, stop_bytes[k]));
      if (_mm256_movemask_epi8(marks) != 0)
        break;
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + i), v);
    }
    return i;
  }

  // Sixteen codes when the 32 bytes are all two-byte codes of three-byte forms; otherwise the
  // 128-bit block on the first sixteen bytes.
  AVX2_TARGET static size_t two_byte(const unsigned char *p, unsigned char *o) {
    const sse41::two_byte_lanes low =
        sse41::test_two_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    const size_t n = sse41::two_byte_codes_taken(low.codes);
    if (n == 0)
      return 0;
    const __m128i low_values = sse41::values_at(gb18030_two_byte_values, low.positions);
    if (!sse41::three_byte_forms(low_values, n))
      return 0;
    sse41::put_three_byte_forms(low_values, n, o);
    if (n == 8) {
      const sse41::two_byte_lanes high =
          sse41::test_two_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)));
      if (high.codes == 0xFFFF) {
        const __m128i high_values = sse41::values_at(gb18030_two_byte_values, high.positions);
        if (sse41::three_byte_forms(high_values, 8)) {
          sse41::put_three_byte_forms(high_values, 8, o + 24);
          return 32;
        }
      }
    }
    return 2 * n;
  }

  // Eight codes when the 32 bytes are all four-byte codes of three-byte forms, else the first four
  // when they are.
  AVX2_TARGET static size_t four_byte(const unsigned char *p, unsigned char *o) {
    const sse41::four_byte_lanes low =
        sse41::test_four_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    if (!low.all_codes)
      return 0;
    const sse41::four_byte_lanes high =
        sse41::test_four_byte_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)));
    const __m128i low_values = sse41::values_at_32(gb18030_four_byte_values, low.positions);
    const __m128i values =
        high.all_codes
            ? _mm_unpacklo_epi64(low_values,
                                 sse41::values_at_32(gb18030_four_byte_values, high.positions))
            : low_values;
    const size_t n = high.all_codes && sse41::three_byte_forms(values, 8) ? 8 : 4;
    if (!sse41::three_byte_forms(values, n))
      return 0;
    sse41::put_three_byte_forms(values, n, o);
    return 4 * n;
  }
};

} // namespace

bool avx2_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3") &&
         __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("popcnt");
}

AVX2_TARGET [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_avx2(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  const generic_engine::ascii_stops own_stops = stops; // the stores to out could alias them
  run_cursor c = start_run(in, left, out, room);
  (void)take_characters<avx2_units>(c, own_stops, c.end);
  return c.taken(in, out);
}

} // namespace detail

#endif
