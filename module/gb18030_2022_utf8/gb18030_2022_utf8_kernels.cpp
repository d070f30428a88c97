/*
 * Instantiates the GB18030 to UTF-8 kernel rows with the 2022 edition's tables.
 */
#include "module/gb18030_2022_utf8/gb18030_2022_utf8_iconv.h"

#include <iterator>

#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace pairs {

// Initialised at compile time, so conversions during static initialisation already find the rows.
constinit generic_engine::kernel_table gb18030_2022_utf8_kernels{
    gb18030_utf8_kernel_rows<gb18030_2022_tables>,
    std::size(gb18030_utf8_kernel_rows<gb18030_2022_tables>)};

} // namespace pairs
