// The whole code space of GB18030 and of Unicode, laid out as texts that carry every code through
// a converter in one pass: every code of the byte grammar in ascending order of its bytes, and
// every Unicode scalar value in ascending order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace references {

// Every code of GB18030's byte grammar, packed big-endian as the internal code packs it, in
// ascending order: the single bytes 0x00-0x80 and 0xFF (the bytes that begin no longer code),
// the 23,940 two-byte codes (first byte 0x81-0xFE, second 0x40-0x7E or 0x80-0xFE) and the
// 1,587,600 four-byte codes 0x81308130-0xFE39FE39 (bytes 81-FE, 30-39, 81-FE, 30-39).
const std::vector<uint32_t> &every_code();

// The position of a code in every_code(); the code must be one of them.
size_t code_position(uint32_t code);

// The number of bytes of a packed code: 1, 2 or 4.
size_t code_length(uint32_t code);

// The bytes of a packed code.
std::string code_bytes(uint32_t code);

// The linear index of a four-byte code, 0 for 0x81308130, counting the last byte fastest, and the
// code of an index.
uint32_t four_byte_index(uint32_t code);
uint32_t four_byte_code(uint32_t index);

// The bytes of every code, one after another.
const std::string &every_code_text();

// The scalar values U+0000-U+10FFFF without the surrogates U+D800-U+DFFF: 1,112,064.
inline constexpr uint32_t scalar_limit = 0x110000;
inline bool is_scalar(uint32_t c) {
  return c < scalar_limit && (c < 0xD800 || c > 0xDFFF);
}

// The scalar values from first up to limit (not included) in ascending order, in UTF-8, one after
// another.
std::string scalars_text(uint32_t first, uint32_t limit);

// Every scalar value so, made once for the whole test program.
const std::string &every_scalar_text();

} // namespace references
