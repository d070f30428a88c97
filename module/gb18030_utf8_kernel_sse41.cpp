// The 128-bit kernel of GB18030 to UTF-8 (SSSE3 and SSE4.1), for x86-64 processors without AVX2:
// the per-character run with the blocks of gb18030_utf8_blocks_sse41.h. Built only for x86-64 and
// run only where the processor has the instructions of isa::sse41.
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

struct sse41_blocks {
  static constexpr size_t two_byte_input = 16;
  static constexpr size_t four_byte_input = 16;

  ICV_TARGET_SSE41 static size_t ascii(const unsigned char *p, unsigned char *o, size_t n,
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

  ICV_TARGET_SSE41 static block_taken two_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_two_byte_block(p, o);
  }

  ICV_TARGET_SSE41 static block_taken four_byte(const unsigned char *p, unsigned char *o) {
    return sse41::take_four_byte_block(p, o);
  }
};

} // namespace

ICV_TARGET_SSE41 [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run_with<sse41_blocks>>(in, left, out, room, stops);
}

} // namespace detail

#endif
