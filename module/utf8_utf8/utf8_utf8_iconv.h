// The pair strict UTF-8 to UTF-8 (icv_add_pair, cmake/icv_module.cmake): its sides, the strict
// UTF-8 source (RFC 3629: no over-long forms, surrogates or values above U+10FFFF) and the UTF-8
// target, which writes every such character as it was read, its Ops, composed of them
// with the pair's kernel table, and the engine's loop specialised for it, which the module's
// handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/utf8/utf8_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/utf8_utf8/utf8_utf8_kernels.h"

using utf8_utf8_source = utf8_strict_source;
using utf8_utf8_target = utf8_target;
using utf8_utf8_ops =
    generic_engine::composed_ops<utf8_utf8_source, utf8_utf8_target, &pairs::utf8_utf8_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is utf8_desc.
size_t utf8_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                       size_t *outbytesleft);
