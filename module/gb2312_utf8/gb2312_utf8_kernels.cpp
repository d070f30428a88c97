#include "module/gb2312_utf8/gb2312_utf8_kernels.h"

#include <iterator>

#include "encodings/gb2312/gb2312_sides.h"
#include "module/gbk_utf8/two_byte_utf8_run.h"

namespace pairs {

namespace {

// The per-character run over the whole input.
generic_engine::plain_run_taken gb2312_utf8_run_portable(const unsigned char *in, size_t left,
                                                         unsigned char *out, size_t room,
                                                         const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_two_byte_run<gb2312_set>>(in, left, out, room, stops);
}

constexpr generic_engine::kernel_row rows[] = {
    {&generic_engine::isa::portable, gb2312_utf8_run_portable},
};

} // namespace

constinit generic_engine::kernel_table gb2312_utf8_kernels{rows, std::size(rows)};

} // namespace pairs
