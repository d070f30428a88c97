/*
 * Binds the kernel row template to the 2000 edition's tables in one shared, mutable table.
 */
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

#include <iterator>

#include "encodings/gb18030/gb18030_tables.h"

namespace pairs {

// Constant-initialized, so static initializers elsewhere can use it in any order.
constinit generic_engine::kernel_table gb18030_utf8_kernels{
    gb18030_utf8_kernel_rows<gb18030_2000_tables>,
    std::size(gb18030_utf8_kernel_rows<gb18030_2000_tables>)};

} // namespace pairs
