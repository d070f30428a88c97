/*
 * Binds the shared UTF-8 to GB18030 kernel rows to the 2022 edition's tables, as constant data.
 */
#include "module/utf8_gb18030_2022/utf8_gb18030_2022_iconv.h"

#include <iterator>

#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table utf8_gb18030_2022_kernels{
    utf8_gb18030_kernel_rows<gb18030_2022_tables>,
    std::size(utf8_gb18030_kernel_rows<gb18030_2022_tables>)};

} // namespace pairs
