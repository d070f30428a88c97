#include "module/utf8_gbk/utf8_gbk_kernels.h"

#include <iterator>

#include "encodings/gbk/gbk_sides.h"
#include "module/utf8_gbk/utf8_two_byte_run.h"

namespace pairs {

namespace {

// The per-character run over the whole input.
generic_engine::plain_run_taken utf8_gbk_run_portable(const unsigned char *in, size_t left,
                                                      unsigned char *out, size_t room,
                                                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_utf8_to_two_byte_run<gbk_set>>(in, left, out, room, stops);
}

constexpr generic_engine::kernel_row rows[] = {
    {&generic_engine::isa::portable, utf8_gbk_run_portable},
};

} // namespace

constinit generic_engine::kernel_table utf8_gbk_kernels{rows, std::size(rows)};

} // namespace pairs
