// Strict UTF-8 (RFC 3629) as a source: a descriptor of its own, utf8_strict_desc, that differs
// from utf8_desc only in its byte reader. utf8_desc and read_utf8_char keep accepting every RFC
// 2279 form, since callers of the exported descriptor may rely on that; a conversion that must
// not let a disguised character past a filter that checked the UTF-8 text reads with this one.
//
// Well-formed sequences are exactly these (first byte, then the ranges of the bytes after it):
//   00-7F
//   C2-DF  80-BF
//   E0     A0-BF  80-BF        (E0 80-9F would be an over-long form)
//   E1-EC  80-BF  80-BF
//   ED     80-9F  80-BF        (ED A0-BF would be a surrogate, U+D800-U+DFFF)
//   EE-EF  80-BF  80-BF
//   F0     90-BF  80-BF  80-BF (F0 80-8F would be an over-long form)
//   F1-F3  80-BF  80-BF  80-BF
//   F4     80-8F  80-BF  80-BF (F4 90 and above would be above U+10FFFF)
// C0, C1 and F5-FF begin nothing, and neither does a continuation byte: over-long forms,
// surrogates, values above U+10FFFF and the old five- and six-byte forms are all illegal.
//
// The illegal unit is the maximal subpart: the longest start of a well-formed sequence, or the
// one byte when no well-formed sequence starts with it. The byte that cannot continue the
// sequence is not part of the unit, so a broken lead byte never takes a following ASCII byte
// with it (E4 41 is the illegal unit E4, then the letter A), and E0 80 AF, which a lenient reader
// takes as "/", is three illegal units of one byte.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "encodings/utf8/utf8_bytes.h"

#include "generic_iconv/generic_iconv.h"

namespace encodings {

// read_char of utf8_strict_desc, whose precondition (a state without a code, input left) the
// descriptor's slot checks. Returns the length of the character read (1 to 4) with its value
// stored. EILSEQ: returns the length of the maximal subpart (1 to 3), the byte that cannot continue
// it not counted. EINVAL: the input ends inside a well-formed start; returns 0. Nothing is stored
// on either failure. Inline so that a conversion loop can inline it per character. The unit is
// read by the grammar of utf8_bytes.h; running out of input inside a well-formed start consumes
// nothing, since the caller presents these bytes again with more behind them.
[[nodiscard]] inline int read_strict_utf8(generic_state *st, const unsigned char *inbuf,
                                          size_t inbytesleft, uint32_t *inc) {
  const unsigned char b1 = inbuf[0];
  if (b1 < 0x80) {
    *inc = b1;
    return 1;
  }
  const utf8_strict_unit unit = utf8_strict_unit_at(inbuf, inbytesleft);
  switch (unit.kind) {
  case utf8_unit_kind::character:
    break;
  case utf8_unit_kind::illegal:
    st->_errno = EILSEQ;
    return static_cast<int>(unit.length);
  case utf8_unit_kind::cut_off:
    st->_errno = EINVAL;
    return 0;
  }
  *inc = unit.value;
  return static_cast<int>(unit.length);
}

} // namespace encodings

// UTF-8 read strictly: utf8_desc with read_strict_utf8 as its byte reader. Not exported: a module
// that reads strict UTF-8 names it in its _icv_open.
extern const encoding_desc utf8_strict_desc;
