// The portable kernel of UTF-8 to GB18030: the per-character run over the whole input.
#pragma once

#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_run.h"

namespace pairs {

template <class Tables>
generic_engine::plain_run_taken
utf8_gb18030_run_portable(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                          const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs
