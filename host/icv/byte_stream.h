// Where the converter takes its input from and puts its output to.
#pragma once

#include <cstddef>
#include <span>

namespace icv {

class byte_source {
public:
  virtual ~byte_source() = default;
  // Reads at most into.size() bytes; 0 at the end of the input. Throws fatal_error.
  virtual std::size_t read(std::span<unsigned char> into) = 0;
};

class byte_sink {
public:
  virtual ~byte_sink() = default;
  // Writes all of bytes. Throws fatal_error.
  virtual void write(std::span<const char> bytes) = 0;
};

} // namespace icv
