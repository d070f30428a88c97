// The engine's loop specialised for the UTF-8 to GB18030 descriptor pair: its Ops, composed of the
// strict UTF-8 source side and the GB18030 target side with the pair's kernel table, and the
// conversion function that the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

using utf8_gb18030_ops =
    generic_engine::composed_ops<utf8_strict_source, gb18030_target, &detail::utf8_gb18030_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is gb18030_desc.
size_t utf8_gb18030_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                          size_t *outbytesleft);
