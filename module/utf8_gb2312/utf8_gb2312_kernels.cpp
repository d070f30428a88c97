/*
 * Fills GB2312's kernel table with the UTF-8 to GB18030 kernel rows, instantiated here for
 * GB2312's own tables.
 */
#include "module/utf8_gb2312/utf8_gb2312_kernels.h"

#include <iterator>

#include "encodings/gb2312/gb2312_tables.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table utf8_gb2312_kernels{
    utf8_gb18030_kernel_rows<gb2312_tables>, std::size(utf8_gb18030_kernel_rows<gb2312_tables>)};

} // namespace pairs
