// The pair GB2312 to UTF-8 (icv_add_pair, cmake/icv_module.cmake): its sides, the GB2312 source,
// which reads the 7,445 characters of GB 2312 and takes every other code as illegal input, and the
// UTF-8 target, its Ops, composed of them with the pair's kernel table, and the engine's loop
// specialised for it, which the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb2312/gb2312_sides.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/gb2312_utf8/gb2312_utf8_kernels.h"

using gb2312_utf8_source = gb2312_source;
using gb2312_utf8_target = utf8_target;
using gb2312_utf8_ops = generic_engine::composed_ops<gb2312_utf8_source, gb2312_utf8_target,
                                                     &pairs::gb2312_utf8_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is gb2312_desc and whose to_enc
// is utf8_desc.
size_t gb2312_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                         size_t *outbytesleft);
