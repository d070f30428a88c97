// The kernels of the UTF-8 to GB2312 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h, what a run takes in module/utf8_gbk/utf8_two_byte_run.h)
// and the table that the pair's Ops runs them through.
#pragma once

#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels: the portable one alone (utf8_gb2312_kernels.cpp).
extern generic_engine::kernel_table utf8_gb2312_kernels;

} // namespace pairs
