// The pair GBK to UTF-8 (icv_add_pair, cmake/icv_module.cmake): its sides, the GBK source, which
// reads the one- and two-byte codes of GB18030's 2000 edition and no four-byte codes, and the UTF-8
// target, its Ops, composed of them with the pair's kernel table, and the engine's loop
// specialised for it, which the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gbk/gbk_sides.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/gbk_utf8/gbk_utf8_kernels.h"

using gbk_utf8_source = gbk_source;
using gbk_utf8_target = utf8_target;
using gbk_utf8_ops =
    generic_engine::composed_ops<gbk_utf8_source, gbk_utf8_target, &pairs::gbk_utf8_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is gbk_desc and whose to_enc is
// utf8_desc.
size_t gbk_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                      size_t *outbytesleft);
