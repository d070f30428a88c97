// The NEON kernel of UTF-8 to GB18030, for aarch64 (little-endian): the 128-bit blocks
// (utf8_gb18030_blocks_128.h) in NEON's vectors (module/vectors_128_neon.h), and the
// per-character run where they stop.
#pragma once

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/utf8_gb18030/utf8_gb18030_blocks_128.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "module/vectors_128_neon.h"

namespace pairs {

template <class Tables>
[[gnu::flatten]] generic_engine::plain_run_taken
utf8_gb18030_run_neon(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<utf8_gb18030_blocks_128<neon::vectors, Tables>::take_run>(
      in, left, out, room, stops);
}

} // namespace pairs

#endif
