/*
 * Binds the kernel rows shared by the UTF-8 to GB18030 family to the 2005 edition's tables.
 */
#include "module/utf8_gb18030_2005/utf8_gb18030_2005_iconv.h"

#include <iterator>

#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table utf8_gb18030_2005_kernels{
    utf8_gb18030_kernel_rows<gb18030_2005_tables>,
    std::size(utf8_gb18030_kernel_rows<gb18030_2005_tables>)};

} // namespace pairs
