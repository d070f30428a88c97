/*
 * Enumerates the one-, two- and four-byte codes of the GB18030 grammar in ascending numeric order,
 * and converts between a code, its bytes, its place in that list and, for four-byte codes, a
 * linear index. The list and the long texts are built on first use and then shared by reference.
 * The texts join the codes' bytes, or the UTF-8 forms of a range of scalars, in order.
 */
#include "tests/references/code_space.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/support/utf8_form.h"

namespace references {

namespace {

std::vector<uint32_t> make_every_code() {
  std::vector<uint32_t> codes;
  for (uint32_t b = 0; b <= 0x80; ++b)
    codes.push_back(b);
  codes.push_back(0xFF);
  for (uint32_t lead = 0x81; lead <= 0xFE; ++lead)
    for (uint32_t trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F)
        codes.push_back(lead << 8 | trail);
  // Four-byte codes grow with their index, from 0x81308130 up, so appending them last keeps the
  // list sorted for the binary search in code_position.
  for (uint32_t index = 0; index < 126 * 10 * 126 * 10; ++index)
    codes.push_back(four_byte_code(index));
  return codes;
}

} // namespace

const std::vector<uint32_t> &every_code() {
  static const std::vector<uint32_t> codes = make_every_code();
  return codes;
}

// The 130 single-byte codes come first, so 0x8140 is at position 130. A number missing from the
// list, such as 0x817F, throws.
size_t code_position(uint32_t code) {
  const std::vector<uint32_t> &codes = every_code();
  const auto it = std::lower_bound(codes.begin(), codes.end(), code);
  if (it == codes.end() || *it != code)
    throw std::invalid_argument("not a code of the grammar: " + std::to_string(code));
  return static_cast<size_t>(it - codes.begin());
}

size_t code_length(uint32_t code) {
  return code <= 0xFF ? 1 : code <= 0xFFFF ? 2 : 4;
}

std::string code_bytes(uint32_t code) {
  std::string bytes;
  // Highest byte first: 0x8140 gives 81 40.
  for (size_t i = code_length(code); i-- > 0;)
    bytes += static_cast<char>((code >> (8 * i)) & 0xFF);
  return bytes;
}

// Inverse of four_byte_code, with digits of radix 10, 126 and 10 below the first byte: 0x90308130
// gives 15 * 12600 = 189000. The bytes are not range-checked.
uint32_t four_byte_index(uint32_t code) {
  const uint32_t b1 = code >> 24, b2 = (code >> 16) & 0xFF, b3 = (code >> 8) & 0xFF,
                 b4 = code & 0xFF;
  return (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

uint32_t four_byte_code(uint32_t index) {
  const uint32_t b4 = 0x30 + index % 10;
  const uint32_t b3 = 0x81 + index / 10 % 126;
  const uint32_t b2 = 0x30 + index / 1260 % 10;
  const uint32_t b1 = 0x81 + index / 12600;
  return b1 << 24 | b2 << 16 | b3 << 8 | b4;
}

const std::string &every_code_text() {
  static const std::string text = [] {
    std::string t;
    for (const uint32_t code : every_code())
      t += code_bytes(code);
    return t;
  }();
  return text;
}

// The limit is exclusive, and code points that is_scalar rejects are skipped.
std::string scalars_text(uint32_t first, uint32_t limit) {
  std::string text;
  for (uint32_t c = first; c < limit; ++c)
    if (is_scalar(c))
      text += utf8_form(c);
  return text;
}

const std::string &every_scalar_text() {
  static const std::string text = scalars_text(0, scalar_limit);
  return text;
}

} // namespace references
