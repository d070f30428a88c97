/*
 * Lists the kernels of UTF-8 to GB18030, portable first, then on x86-64 an AVX-512 one paired with
 * its avx512_supported check.
 */
#include "module/utf8_gb18030_kernels.h"

#include <iterator>

namespace detail {

namespace {

constexpr generic_engine::kernel_row rows[] = {
    {"portable", generic_engine::kernel_runs_everywhere, utf8_gb18030_run_portable},
#if defined(__x86_64__)
    {"avx512", avx512_supported, utf8_gb18030_run_avx512},
#endif
};

} // namespace

constinit generic_engine::kernel_table utf8_gb18030_kernels{rows, std::size(rows)};

} // namespace detail
