// The engine's loop specialised for the GB18030 to UTF-8 descriptor pair: the conversion function
// that the module's handles run (generic_state::conversion).
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv.h"

// _generic_iconv's contract and results, for a state whose from_enc is gb18030_desc and whose
// to_enc is utf8_desc.
size_t gb18030_utf8_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                          size_t *outbytesleft);
