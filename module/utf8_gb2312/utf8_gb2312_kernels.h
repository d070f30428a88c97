// The kernels of the UTF-8 to GB2312 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h): those of UTF-8 to GB18030 (module/utf8_gb18030/)
// instantiated for GB2312's tables (encodings/gb2312/gb2312_tables.h), and the table that the
// pair's Ops runs them through.
#pragma once

#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels, portable first (utf8_gb2312_kernels.cpp).
extern generic_engine::kernel_table utf8_gb2312_kernels;

} // namespace pairs
