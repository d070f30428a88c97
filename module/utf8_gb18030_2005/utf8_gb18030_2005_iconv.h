// The pair UTF-8 to GB18030-2005 (icv_add_pair, cmake/icv_module.cmake): its sides, the strict
// UTF-8 source (RFC 3629: no over-long forms, surrogates or values above U+10FFFF) and the target
// of the 2005 edition, which writes every scalar value as its code, its Ops, composed of them with
// the pair's kernel table, and the engine's loop specialised for it, which the module's handles run
// (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb18030/gb18030_editions.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels of the UTF-8 to GB18030 pair for the edition's tables, portable first
// (utf8_gb18030_2005_kernels.cpp).
extern generic_engine::kernel_table utf8_gb18030_2005_kernels;

} // namespace pairs

using utf8_gb18030_2005_source = utf8_strict_source;
using utf8_gb18030_2005_target = gb18030_2005_target;
using utf8_gb18030_2005_ops =
    generic_engine::composed_ops<utf8_gb18030_2005_source, utf8_gb18030_2005_target,
                                 &pairs::utf8_gb18030_2005_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is gb18030_2005_desc.
size_t utf8_gb18030_2005_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft,
                               char **outbuf, size_t *outbytesleft);
