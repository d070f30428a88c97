// The units of the sources of the GB18030 family whose illegal units never take an ASCII byte
// along: GB18030-2005 and GB18030-2022 (the GB18030 grammar with the lead alone as the unit where
// the byte after it is below 0x80 or a four-byte form fails at its third or fourth byte), GBK
// and GB2312 (their own grammars of one- and two-byte codes, which spare ASCII the same way).
// Each grammar comes from its encoding's header, which its modules read by too, so that a unit
// reported here is the unit that the module refused.
#pragma once

#include "source_classifier.h"

namespace icv {

// GB18030-2005 and GB18030-2022, which map the same codes (every plane) and differ only in
// characters: a four-byte code is no character from 0x8431A530 to 0x8F39FE39 and beyond
// 0xE3329A35. A cut is made after a byte below 0x30.
const source_classifier &gb18030_edition_classifier();

// GBK: the one- and two-byte codes of the 2000 edition, each a character. A cut is made after a
// byte below 0x40, which is no trail byte.
const source_classifier &gbk_classifier();

// GB2312: two bytes of 0xA1-0xFE, a code of an empty cell or of another row no character. A cut is
// made after a byte below 0x80.
const source_classifier &gb2312_classifier();

} // namespace icv
