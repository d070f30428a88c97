// The blocks of gb18030_utf8_blocks_128.h in the 128-bit vectors of SSSE3 and SSE4.1
// (module/vectors_128_sse41.h), which the SSE4.1 kernel takes inside the per-character loop
// (gb18030_utf8_run.h). x86-64 only.
#pragma once

#if defined(__x86_64__)

#include "module/gb18030_utf8/gb18030_utf8_blocks_128.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"
#include "module/vectors_128_sse41.h"

namespace pairs::sse41 {

template <class Tables> using blocks = blocks_128<vectors, Tables>;

} // namespace pairs::sse41

#endif
