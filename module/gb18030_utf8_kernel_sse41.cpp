// The 128-bit kernel of GB18030 to UTF-8 (SSSE3 and SSE4.1), for x86-64 processors without AVX2:
// the per-character run with the blocks of gb18030_utf8_blocks_sse41.h. Built only for x86-64 and
// run only where sse41_supported() says that the processor has the instructions.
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

namespace detail {

namespace {

struct sse41_units {
  static constexpr size_t two_byte_input = 16;
  static constexpr size_t four_byte_input = 16;

  SSE41_TARGET static size_t ascii(const unsigned char *p, unsigned char *o, size_t n,
                                   const generic_engine::ascii_stops &stops) {
    const sse41::ascii_stop_bytes stop_bytes = sse41::stop_bytes_of(stops);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
      if (sse41::ends_ascii(v, stop_bytes))
        break;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), v);
    }
    return i;
  }

  SSE41_TARGET static block_taken two_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_two_byte_block(p, o);
  }

  SSE41_TARGET static block_taken four_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_four_byte_block(p, o);
  }
};

} // namespace

bool sse41_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
         __builtin_cpu_supports("popcnt");
}

SSE41_TARGET [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops) {
  const generic_engine::ascii_stops own_stops = stops; // the stores to out could alias them
  run_cursor c = start_run(in, left, out, room);
  (void)take_characters<sse41_units>(c, own_stops, c.end);
  return c.taken(in, out);
}

} // namespace detail

#endif
