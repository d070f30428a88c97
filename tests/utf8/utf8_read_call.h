// One call of a UTF-8 byte reader, as the reader tests make it.
#pragma once

#include <cstdint>
#include <vector>

#include "generic_iconv/generic_iconv.h"

using bytes = std::vector<unsigned char>;

inline constexpr uint32_t UNSET = 0xDEADBEEF; // the internal code before a read

struct read_result {
  int consumed;
  int state_code;
  uint32_t inc;

  bool operator==(const read_result &) const = default;
};

// Reads with reader from a buffer of exactly the given bytes, so that a read past the input is
// caught by the sanitizers.
inline read_result read_with(read_char_fn reader, const bytes &input) {
  generic_state st{};
  const std::vector<unsigned char> exact(input);
  uint32_t inc = UNSET;
  const int consumed = reader(&st, exact.data(), exact.size(), &inc);
  return {consumed, st._errno, inc};
}
