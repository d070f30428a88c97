// The GB18030 encoding: its descriptor and the byte-side reader and writer (its sides, which make
// the descriptor, are in gb18030_sides.h).
//
// A character is one, two or four bytes, of the byte classes of gb18030_bytes.h. The internal code
// is the character's bytes packed big-endian, so its length follows from its highest non-zero byte.
// The encoding has no shift states and the descriptor no private data.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "generic_iconv/generic_iconv.h"
#include "icv/descriptors.h"

namespace encodings {

// read_char of the GB18030 descriptors, whose precondition (a state without a code, input left)
// the descriptor's slot checks (gb18030_desc.cpp). Returns the bytes of the character read (1, 2
// or 4) with its internal code stored. EILSEQ: returns the length of the illegal unit by the rule
// of the edition: with ending_byte_taken (the 2000 edition's) the position (1-4) of the first byte
// that cannot continue the character, the bytes before it counted in; with lead_alone 1 where the
// lead byte stands alone, so that the bytes after it are read again. Nothing after the byte that
// cannot continue the character is examined. EINVAL: the input ends inside a character; returns
// 0. Nothing is stored on either failure. Inline so that a conversion loop can inline it per
// character. The unit is read by the grammar of gb18030_bytes.h, and a text that ends inside a
// character consumes nothing. The internal code is the unit's code: the bytes packed big-endian.
[[nodiscard]] inline int
read_gb18030(generic_state *st, const unsigned char *inbuf, size_t inbytesleft, uint32_t *inc,
             gb18030::unit_rule rule = gb18030::unit_rule::ending_byte_taken) {
  const gb18030::unit unit = gb18030::read_unit(inbuf, inbytesleft, rule);
  switch (unit.kind) {
  case gb18030::unit_kind::character:
    break;
  case gb18030::unit_kind::illegal:
    st->_errno = EILSEQ;
    return static_cast<int>(unit.length);
  case gb18030::unit_kind::cut_off:
    st->_errno = EINVAL;
    return 0;
  }
  *inc = unit.code;
  return static_cast<int>(unit.length);
}

// output_char of the GB18030 descriptor: writes the code's significant bytes (one 0x00 for 0)
// without validating them. E2BIG, nothing written and 0 when they do not fit.
[[nodiscard]] int output_gb18030_char(generic_state *st, uint32_t inc, unsigned char *outbuf,
                                      size_t outbytesleft);

} // namespace encodings
