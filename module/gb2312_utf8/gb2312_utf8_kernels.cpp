/*
 * Builds the table from rows instantiated for gb2312_tables, by constant initialisation, so
 * dynamic initialisers can already use it.
 */
#include "module/gb2312_utf8/gb2312_utf8_kernels.h"

#include <iterator>

#include "encodings/gb2312/gb2312_tables.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace pairs {

constinit generic_engine::kernel_table gb2312_utf8_kernels{
    gb18030_utf8_kernel_rows<gb2312_tables>, std::size(gb18030_utf8_kernel_rows<gb2312_tables>)};

} // namespace pairs
