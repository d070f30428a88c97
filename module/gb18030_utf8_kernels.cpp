/*
 * Pairs each kernel with its test for running here, in the table that gb18030_utf8_ops::plain_run
 * calls through.
 */
#include "module/gb18030_utf8_kernels.h"

#include <iterator>

namespace detail {

namespace {

// The guards match those around the NEON and SSE4.1 definitions; a wider one would name an
// undefined function.
constexpr generic_engine::kernel_row rows[] = {
    {"portable", generic_engine::kernel_runs_everywhere, gb18030_utf8_run_portable},
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {"neon", generic_engine::kernel_runs_everywhere, gb18030_utf8_run_neon},
#endif
#if defined(__x86_64__)
    {"sse41", sse41_supported, gb18030_utf8_run_sse41},
    {"avx2", avx2_supported, gb18030_utf8_run_avx2},
    {"avx512", avx512_supported, gb18030_utf8_run_avx512},
#endif
};

} // namespace

constinit generic_engine::kernel_table gb18030_utf8_kernels{rows, std::size(rows)};

} // namespace detail
