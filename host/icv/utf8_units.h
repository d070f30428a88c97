// Strict UTF-8 (RFC 3629) as the converter reads it: the illegal units of a strict reader are
// the maximal subparts, as Unicode recommends. A unit is the longest start of a well-formed
// sequence, or one byte when no well-formed sequence starts with it; the byte that cannot
// continue the sequence is not part of the unit, so E4 41 is the unit E4, then the letter A, and
// E0 80 AF (an over-long "/") is three units of one byte.
#pragma once

#include "source_classifier.h"

namespace icv {

const source_classifier &utf8_classifier();

} // namespace icv
