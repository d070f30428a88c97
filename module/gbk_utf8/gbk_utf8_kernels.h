// The kernels of the GBK to UTF-8 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h): those of GB18030 to UTF-8 (module/gb18030_utf8/)
// instantiated for GBK's tables (encodings/gbk/gbk_tables.h), and the table that the pair's Ops
// runs them through.
#pragma once

#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels, portable first (gbk_utf8_kernels.cpp).
extern generic_engine::kernel_table gbk_utf8_kernels;

} // namespace pairs
