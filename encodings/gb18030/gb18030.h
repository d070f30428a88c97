// The GB18030 encoding: its descriptor and the byte-side reader and writer.
//
// A character is one, two or four bytes:
//   one byte    0x00-0x7F
//   two bytes   0x81-0xFE, then 0x40-0x7E or 0x80-0xFE
//   four bytes  0x81-0xFE, 0x30-0x39, 0x81-0xFE, 0x30-0x39
// 0x80 and 0xFF never begin a character, and the second byte alone tells a two-byte from a
// four-byte character. The internal code is the character's bytes packed big-endian, so its
// length follows from its highest non-zero byte. The encoding has no shift states and the
// descriptor no private data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/icv_export.h"

// The replacement written for an illegal or non-identical character when GB18030 is the target.
inline constexpr uint32_t GENERIC_UCS4_NON_ID_CHARS[1] = {'?'};

// Declared extern so that the const definition gets external linkage.
extern "C" {
ICV_EXPORT extern const encoding_desc gb18030_desc;
}

namespace detail {

// read_char of the GB18030 descriptor. Returns the bytes of the character read (1, 2 or 4) with
// its internal code stored. EILSEQ: returns the position (1-4) of the first byte that cannot
// continue the character, the bytes before it counted in; nothing after it is examined.
// EINVAL: the input ends inside a character; returns 0. Nothing is stored on either failure.
[[nodiscard]] int read_gb18030_char(generic_state *st, const unsigned char *inbuf,
                                    size_t inbytesleft, uint32_t *inc);

// output_char of the GB18030 descriptor: writes the code's significant bytes (one 0x00 for 0)
// without validating them. E2BIG, nothing written and 0 when they do not fit.
[[nodiscard]] int output_gb18030_char(generic_state *st, uint32_t inc, unsigned char *outbuf,
                                      size_t outbytesleft);

} // namespace detail
