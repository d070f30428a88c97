// Where an input may be cut into pieces that are converted apart, each on a fresh handle, with
// the same result as one conversion of the whole: no character, illegal unit or escape spans the
// cut, and nothing before it depends on the bytes after it.
//
// The GB18030 family: after a byte below the source's unit-ending bound, 0x30 in every edition of
// GB18030, 0x40 in GBK, 0x80 in GB2312. Such a byte is a character of its own or the last byte of
// an illegal unit (in the 2000 edition a lead byte followed by a space is one unit of two bytes),
// never the first or a middle byte of a multi-byte code, whose trail bytes are at the bound and
// above.
//
// UTF-8: after an ASCII byte, or after a lead byte and exactly as many bytes of continuation as
// the lead announces. A shorter sequence is cut off by the byte that follows, which tells what
// kind of unit it is, so it must stay with that byte.
//
// With escapes restored (--unhex), never after the start of an escape ("IL--4"), which a handle
// would hold at the end of its piece.
#pragma once

#include <cstddef>
#include <span>

#include "source_classifier.h"

namespace icv {

// Whether the classifier's source has a rule for cuts.
bool has_cut_rule(const source_classifier &units);

// The largest cut c, first <= c <= bytes.size(), after bytes[0..c), judged from bytes[0..c)
// alone; 0 when there is none. first must leave the few bytes before c that the rule looks at
// (eight are enough) unless bytes start the input.
std::size_t last_cut(std::span<const unsigned char> bytes, std::size_t first,
                     const source_classifier &units, bool escapes);

} // namespace icv
