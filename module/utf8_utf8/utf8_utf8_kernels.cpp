/*
 * Builds the kernel table for copying plain runs of strict UTF-8, whose single row leads through
 * run_kernel to take_whole_utf8_run.
 */
#include "module/utf8_utf8/utf8_utf8_kernels.h"

#include <iterator>

#include "module/utf8_utf8/utf8_utf8_run.h"

namespace pairs {

namespace {

// The per-character run over the whole input.
generic_engine::plain_run_taken utf8_utf8_run_portable(const unsigned char *in, size_t left,
                                                       unsigned char *out, size_t room,
                                                       const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_whole_utf8_run>(in, left, out, room, stops);
}

constexpr generic_engine::kernel_row rows[] = {
    {&generic_engine::isa::portable, utf8_utf8_run_portable},
};

} // namespace

// constinit has the table filled before any dynamic initialisation, so a static object elsewhere
// cannot find it empty.
constinit generic_engine::kernel_table utf8_utf8_kernels{rows, std::size(rows)};

} // namespace pairs
