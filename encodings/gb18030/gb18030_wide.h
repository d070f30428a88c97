// The wide side of the GB18030 descriptor: a stream of 32-bit dense codes (host byte order, not
// necessarily aligned), each one GB18030 character, converted through the dense-code functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

namespace encodings {

// read_wchar of the GB18030 descriptor. Reads one dense code and stores the internal code of its
// character (code 0 is NUL, internal code 0); returns 4. EINVAL and 0 with fewer than 4 bytes
// left; EILSEQ and 4 for a code that no character has. Does not require st->_errno to be 0.
[[nodiscard]] int read_gb18030_wchar(generic_state *st, const unsigned char *inbuf,
                                     size_t inbytesleft, uint32_t *inc);

// output_wchar of the GB18030 descriptor. Writes the dense code of a complete character's
// internal code as 4 bytes and returns 4. E2BIG and 0 with less than 4 bytes of room; EILSEQ and
// 0, nothing written, for a value that is no complete GB18030 character.
[[nodiscard]] int output_gb18030_wchar(generic_state *st, uint32_t inc, unsigned char *outbuf,
                                       size_t outbytesleft);

// The dense code of mb[0..len): __mbtowc_dense_gb18030 with a null handle.
[[nodiscard]] int gb18030_to_wc(int32_t *wc, const unsigned char *mb, size_t len);

// The bytes of a dense code into mb: __wctomb_dense_gb18030 with a null handle.
[[nodiscard]] int wc_to_gb18030(unsigned char mb[4], int32_t wc);

} // namespace encodings
