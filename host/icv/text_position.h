// Line and column of a place in the input, for reports. Lines and columns count from 1; a
// column counts characters, as the source's classifier measures them, and an illegal unit
// counts as one. The classifier tells which character ends a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "source_classifier.h"

namespace icv {

class text_position {
public:
  explicit text_position(const source_classifier &units) : units_(&units) {}

  // Moves over input that the module converted: whole, well-formed characters.
  void advance_text(std::span<const unsigned char> bytes);
  // Moves over one illegal unit.
  void advance_illegal() { ++column_; }

  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return column_; }

private:
  const source_classifier *units_;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
};

} // namespace icv
