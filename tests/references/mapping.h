// What a converter makes of the whole code space (code_space.h), both ways, read from the texts
// it wrote for every code and every scalar value, and where two converters differ.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace references {

// The value of a code that has no scalar value, or of a scalar value that has no code.
inline constexpr uint32_t no_value = 0xFFFFFFFF;

struct mapping {
  // By position in every_code(): the code's scalar value, or no_value.
  std::vector<uint32_t> forward;
  // By scalar value, scalar_limit of them: its code packed big-endian, or no_value (also at the
  // surrogates, which no text carries).
  std::vector<uint32_t> reverse;
};

// Reads the UTF-8 that a converter wrote for every_code_text(), where it wrote each byte of a
// code without a scalar value as "IL--" and two uppercase hexadecimal digits. Throws
// std::runtime_error, naming the code, where the text is neither.
std::vector<uint32_t> read_forward(const std::string &utf8);

// Reads the GB18030 that a converter wrote for every_scalar_text(), where it wrote each byte of
// the UTF-8 form of a scalar value without a code as "NI--" and two uppercase hexadecimal
// digits. Throws std::runtime_error, naming the scalar value, where the text is neither.
std::vector<uint32_t> read_reverse(const std::string &gb18030);

// One code (forward) or scalar value (reverse) that two mappings take to different values.
struct difference {
  enum class way { forward, reverse };
  way direction;
  uint32_t key;
  uint32_t ours;
  uint32_t theirs;
  friend bool operator==(const difference &, const difference &) = default;
};

// "A8BC: U+E7C7 against U+1E3F", "U+1E3F: 8135F437 against A8BC", "90308130: none against U+10000".
void PrintTo(const difference &d, std::ostream *os);

// Every code, in ascending order, whose scalar values differ; then the same of the scalar values.
std::vector<difference> forward_differences(const mapping &ours, const mapping &theirs);
std::vector<difference> reverse_differences(const mapping &ours, const mapping &theirs);

// Empty when the differences found are those expected (both in ascending order of key); otherwise
// the first of those found that were not expected and of those expected that were not found.
std::string unexpected_differences(const std::vector<difference> &found,
                                   const std::vector<difference> &expected);

} // namespace references
