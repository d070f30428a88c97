// A peer that shows what the module's tables give without the module's engineering: the
// straightforward conversion loop a developer would write over the same tables, one character at
// a time, with no vector code and no word-at-a-time tricks. The portable kernel is judged against
// it.
#pragma once

#include <memory>

#include "bench/peers.h"

namespace bench {

// GB18030 to UTF-8 by the plain table loop: the first byte read; ASCII copied; a two-byte code's
// value read at its position in the 16-bit two-byte value array, a four-byte code's at its
// position in the four-byte one; the UTF-8 form written byte by byte. It converts legal text only
// and throws std::runtime_error at a character it does not take (illegal, unmapped, or cut off at
// the end of the input), and only in one call: a window other than 0 throws std::logic_error.
std::unique_ptr<converter> plain_table_loop_converter();

// UTF-8 to GB18030 by the flat-table loop: one table of 64K whole codes, the GB18030 code of
// every code point of the plane (its bytes packed big-endian, the code point itself below 0x80, 0
// for a surrogate), made from the module's tables when the converter is made; the strict UTF-8
// form of one to three bytes decoded; its code read at the code point; one, two or four bytes
// written by the code's size. The same limits as the plain table loop: legal text (no four-byte
// UTF-8, no surrogate) in one call.
std::unique_ptr<converter> flat_table_loop_converter();

} // namespace bench
