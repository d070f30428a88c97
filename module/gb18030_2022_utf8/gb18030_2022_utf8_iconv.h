// The pair GB18030-2022 to UTF-8 (icv_add_pair, cmake/icv_module.cmake): its sides, the source of
// the 2022 edition (every plane, illegal units that spare ASCII) and the UTF-8 target, its Ops,
// composed of them with the pair's kernel table, and the engine's loop specialised for it, which
// the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb18030/gb18030_editions.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels of the GB18030 to UTF-8 pair for the edition's tables, portable first
// (gb18030_2022_utf8_kernels.cpp).
extern generic_engine::kernel_table gb18030_2022_utf8_kernels;

} // namespace pairs

using gb18030_2022_utf8_source = gb18030_2022_source;
using gb18030_2022_utf8_target = utf8_target;
using gb18030_2022_utf8_ops =
    generic_engine::composed_ops<gb18030_2022_utf8_source, gb18030_2022_utf8_target,
                                 &pairs::gb18030_2022_utf8_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is gb18030_2022_desc and whose
// to_enc is utf8_desc.
size_t gb18030_2022_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft,
                               char **outbuf, size_t *outbytesleft);
