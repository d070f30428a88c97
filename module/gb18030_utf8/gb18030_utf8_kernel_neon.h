// The NEON kernel of GB18030 to UTF-8, for aarch64 (little-endian): the per-character run with the
// 128-bit blocks of gb18030_utf8_blocks_128.h in NEON's vectors (module/vectors_128_neon.h), which
// store the three bytes of each UTF-8 form interleaved.
#pragma once

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_128.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"
#include "module/vectors_128_neon.h"

namespace pairs {

template <class Tables>
[[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_neon(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run_with<Tables, blocks_128<neon::vectors, Tables>>>(
      in, left, out, room, stops);
}

} // namespace pairs

#endif
