// The engine's loop specialised for the GB18030 to UTF-8 descriptor pair: its Ops, composed of the
// GB18030 source side and the UTF-8 target side with the pair's kernel table, and the conversion
// function that the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

using gb18030_utf8_ops =
    generic_engine::composed_ops<gb18030_source, utf8_target, &detail::gb18030_utf8_kernels>;

// _generic_iconv's contract and results, for a state whose from_enc is gb18030_desc and whose
// to_enc is utf8_desc.
size_t gb18030_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                          size_t *outbytesleft);
