#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

#include <iterator>

namespace pairs {

namespace {

namespace isa = generic_engine::isa;

constexpr generic_engine::kernel_row rows[] = {
    {&isa::portable, gb18030_utf8_run_portable},
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {&isa::neon, gb18030_utf8_run_neon},
#endif
#if defined(__x86_64__)
    // Slower than the portable kernel on Chinese and on mostly-ASCII text (bench/RESULTS.md), so
    // a processor without AVX2 runs the portable kernel unless this one is named.
    {&isa::sse41, gb18030_utf8_run_sse41, generic_engine::kernel_choice::only_when_named},
    {&isa::avx2, gb18030_utf8_run_avx2},
    {&isa::avx512, gb18030_utf8_run_avx512},
#endif
};

} // namespace

constinit generic_engine::kernel_table gb18030_utf8_kernels{rows, std::size(rows)};

} // namespace pairs
