// The 128-bit kernel of UTF-8 to GB18030 (SSSE3 and SSE4.1), for x86-64 processors without AVX2:
// the 128-bit blocks (utf8_gb18030_blocks_128.h) in the vectors of module/vectors_128_sse41.h,
// and the per-character run where they stop. Built only for x86-64 and run only where the
// processor has the instructions of isa::sse41.
#pragma once

#if defined(__x86_64__)

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/utf8_gb18030/utf8_gb18030_blocks_128.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "module/vectors_128_sse41.h"

namespace pairs {

template <class Tables>
ICV_TARGET_SSE41 [[gnu::flatten]] generic_engine::plain_run_taken
utf8_gb18030_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<utf8_gb18030_blocks_128<sse41::vectors, Tables>::take_run>(
      in, left, out, room, stops);
}

} // namespace pairs

#endif
