// The pair UTF-8 to GBK (icv_add_pair, cmake/icv_module.cmake): its sides, the strict UTF-8 source
// (RFC 3629: no over-long forms, surrogates or values above U+10FFFF) and the GBK target, which
// writes a character as its one- or two-byte code and has no code for the others, its Ops,
// composed of them with the pair's kernel table, and the engine's loop specialised for it, which
// the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gbk/gbk_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/utf8_gbk/utf8_gbk_kernels.h"

using utf8_gbk_source = utf8_strict_source;
using utf8_gbk_target = gbk_target;
using utf8_gbk_ops =
    generic_engine::composed_ops<utf8_gbk_source, utf8_gbk_target, &pairs::utf8_gbk_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is gbk_desc.
size_t utf8_gbk_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                      size_t *outbytesleft);
