/*
 * Instantiates the shared kernel rows for gbk_tables; the array and its length must name the same
 * set.
 */
#include "module/gbk_utf8/gbk_utf8_kernels.h"

#include <iterator>

#include "encodings/gbk/gbk_tables.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table gbk_utf8_kernels{
    gb18030_utf8_kernel_rows<gbk_tables>, std::size(gb18030_utf8_kernel_rows<gbk_tables>)};

} // namespace pairs
