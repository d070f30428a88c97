// Line and column of a place in GB18030 input, for reports. Lines and columns count from 1;
// a column counts characters, and an illegal unit counts as one. 0x0A ends a line: it never
// occurs inside a multi-byte character, whose trail bytes are 0x30 and above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace icv {

class text_position {
public:
  // Moves over input that the module converted: whole, well-formed characters.
  void advance_text(std::span<const unsigned char> bytes);
  // Moves over one illegal unit.
  void advance_illegal() { ++column_; }

  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return column_; }

private:
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
};

} // namespace icv
