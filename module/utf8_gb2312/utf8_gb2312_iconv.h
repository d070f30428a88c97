// The pair UTF-8 to GB2312 (icv_add_pair, cmake/icv_module.cmake): its sides, the strict UTF-8
// source (RFC 3629: no over-long forms, surrogates or values above U+10FFFF) and the GB2312 target,
// which has codes for the 7,445 characters of GB 2312 alone, its Ops, composed of them with the
// pair's kernel table, and the engine's loop specialised for it, which the module's handles run
// (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb2312/gb2312_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/utf8_gb2312/utf8_gb2312_kernels.h"

using utf8_gb2312_source = utf8_strict_source;
using utf8_gb2312_target = gb2312_target;
using utf8_gb2312_ops = generic_engine::composed_ops<utf8_gb2312_source, utf8_gb2312_target,
                                                     &pairs::utf8_gb2312_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is gb2312_desc.
size_t utf8_gb2312_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                         size_t *outbytesleft);
