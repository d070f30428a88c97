// The engine's loop specialised for the UTF-8 to GB18030 descriptor pair: the conversion function
// that the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv.h"

// _generic_iconv's contract and results, for a state whose from_enc is utf8_strict_desc and whose
// to_enc is gb18030_desc.
size_t utf8_gb18030_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                          size_t *outbytesleft);
