// The portable kernel of GB18030 to UTF-8: the per-character run over the whole input.
#pragma once

#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

template <class Tables>
generic_engine::plain_run_taken
gb18030_utf8_run_portable(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                          const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs
