// The AVX2 kernel of GB18030 to UTF-8: the per-character run with 32-byte ASCII blocks and the
// 128-bit blocks of two-byte and four-byte codes of gb18030_utf8_blocks_sse41.h (two of those at
// once, or 256-bit ones with gathered values, cost more on this project's machines than they
// save). Built only for x86-64 and run only where avx2_supported() says that the processor has
// the instructions.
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
  static constexpr size_t two_byte_input = 16;
  static constexpr size_t four_byte_input = 16;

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
    if (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
      if (!sse41::ends_ascii(v, sse41::stop_bytes_of(stops))) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), v);
        i += 16;
      }
    }
    return i;
  }

  // The 128-bit blocks: two of them at once cost more than they save.
  AVX2_TARGET static block_taken two_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_two_byte_block(p, o);
  }

  AVX2_TARGET static block_taken four_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_four_byte_block(p, o);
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
