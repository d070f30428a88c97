// The 128-bit kernel of GB18030 to UTF-8 (SSSE3 and SSE4.1), for x86-64 processors without AVX2:
// the per-character run with the 128-bit blocks (gb18030_utf8_blocks_128.h) in the vectors of
// gb18030_utf8_blocks_sse41.h. Built only for x86-64 and
// run only where the processor has the instructions of isa::sse41.
#pragma once

#if defined(__x86_64__)

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_sse41.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

template <class Tables>
ICV_TARGET_SSE41 [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run_with<Tables, sse41::blocks<Tables>>>(
      in, left, out, room, stops);
}

} // namespace pairs

#endif
