/*
 * Instantiates the kernel rows for the 2000 edition's tables and wraps them with their count.
 */
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

#include <iterator>

#include "encodings/gb18030/gb18030_tables.h"

namespace pairs {

// Initialized at compile time, so dynamic initializers elsewhere can already use it.
constinit generic_engine::kernel_table utf8_gb18030_kernels{
    utf8_gb18030_kernel_rows<gb18030_2000_tables>,
    std::size(utf8_gb18030_kernel_rows<gb18030_2000_tables>)};

} // namespace pairs
