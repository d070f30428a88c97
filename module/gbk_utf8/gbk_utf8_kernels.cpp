#include "module/gbk_utf8/gbk_utf8_kernels.h"

#include <iterator>

#include "encodings/gbk/gbk_tables.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace pairs {

namespace {

namespace isa = generic_engine::isa;

// GB18030's kernels over GBK's tables: GBK text is GB18030 text without four-byte codes, and with
// none in the tables the kernels leave each of them, as every other illegal unit, to the loop.
// The 128-bit blocks of the SSE4.1 and NEON kernels clamp a four-byte position to the last one of
// the table, which an empty table does not have, so those two are left out.
constexpr generic_engine::kernel_row rows[] = {
    {&isa::portable, gb18030_utf8_run_portable<gbk_tables>},
#if defined(__x86_64__)
    {&isa::avx2, gb18030_utf8_run_avx2<gbk_tables>},
    {&isa::avx512, gb18030_utf8_run_avx512<gbk_tables>},
#endif
};

} // namespace

constinit generic_engine::kernel_table gbk_utf8_kernels{rows, std::size(rows)};

} // namespace pairs
