// The kernels of the GB2312 to UTF-8 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h): those of GB18030 to UTF-8 (module/gb18030_utf8/)
// instantiated for GB2312's tables (encodings/gb2312/gb2312_tables.h), and the table that the
// pair's Ops runs them through.
#pragma once

#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels, portable first (gb2312_utf8_kernels.cpp).
extern generic_engine::kernel_table gb2312_utf8_kernels;

} // namespace pairs
