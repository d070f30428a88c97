// The kernels of the GBK to UTF-8 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h, what a run takes in module/gbk_utf8/two_byte_utf8_run.h)
// and the table that the pair's Ops runs them through.
#pragma once

#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels: the portable one alone (gbk_utf8_kernels.cpp).
extern generic_engine::kernel_table gbk_utf8_kernels;

} // namespace pairs
