// The byte classes of GB18030 as the converter needs them: how long a well-formed character is,
// and how far an illegal unit reaches when the module refuses the bytes at some position.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "source_classifier.h"

namespace icv {

// What a unit of the kind with these bytes is called in reports: "byte that begins no
// character", or for a supplementary-plane code "character U+21D53 outside the Basic
// Multilingual Plane, which this conversion does not map".
std::string describe(illegal_kind kind, std::span<const unsigned char> bytes);

// The code point of the supplementary-plane character whose four-byte code is bytes.
char32_t supplementary_code_point(std::span<const unsigned char> bytes);

// The illegal unit at the start of bytes, which the module refused: it runs from the first byte
// up to and including the offending byte, or over the whole character when the bytes are well
// formed but unmapped. A lead byte followed by a space gives two bytes: the space belongs to the
// illegal unit. Throws std::logic_error when the bytes are incomplete or form a character that
// the module maps, since the module never refuses those.
illegal_unit classify_illegal(std::span<const unsigned char> bytes);

// The length of the well-formed character at the start of bytes, which the module has accepted:
// 1 below 0x80, otherwise 4 when the second byte is a digit (0x30-0x39), else 2.
std::size_t character_length(std::span<const unsigned char> bytes);

// The length up to the last byte below bound among the last 16 bytes, or bytes.size(): a
// complete_prefix for a source whose bytes below bound end their units.
std::size_t prefix_ending_below(std::span<const unsigned char> bytes, unsigned char bound);

// The functions above as a classifier; a cut is made after a byte below 0x30, which no
// multi-byte character or illegal unit goes on after.
const source_classifier &gb18030_classifier();

} // namespace icv
