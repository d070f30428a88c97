#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

#include <iterator>

namespace pairs {

namespace {

namespace isa = generic_engine::isa;

constexpr generic_engine::kernel_row rows[] = {
    {&isa::portable, utf8_gb18030_run_portable},
#if defined(__x86_64__)
    {&isa::avx512, utf8_gb18030_run_avx512},
#endif
};

} // namespace

constinit generic_engine::kernel_table utf8_gb18030_kernels{rows, std::size(rows)};

} // namespace pairs
