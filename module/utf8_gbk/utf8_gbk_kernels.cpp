/*
 * Fills GBK's kernel table with the UTF-8 to GB18030 kernel rows, instantiated for GBK's own
 * tables.
 */
#include "module/utf8_gbk/utf8_gbk_kernels.h"

#include <iterator>

#include "encodings/gbk/gbk_tables.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table utf8_gbk_kernels{
    utf8_gb18030_kernel_rows<gbk_tables>, std::size(utf8_gb18030_kernel_rows<gbk_tables>)};

} // namespace pairs
