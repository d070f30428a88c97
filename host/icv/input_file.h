// An input of the converter: a file, or standard input for "-".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_stream.h"

namespace icv {

class input_file : public byte_source {
public:
  // Opens the file; "-" is standard input. Throws fatal_error ("cannot open input file").
  explicit input_file(const std::string &path);
  input_file(const input_file &) = delete;
  input_file &operator=(const input_file &) = delete;
  ~input_file() override;

  // Throws fatal_error ("cannot read input file").
  std::size_t read(std::span<unsigned char> into) override;

  // How messages name it: the path, or "(standard input)".
  const std::string &name() const { return name_; }
  // The size in bytes when it is a regular file.
  std::optional<std::uint64_t> size() const { return size_; }

private:
  int fd_;
  bool owned_;
  std::string name_;
  std::optional<std::uint64_t> size_;
};

} // namespace icv
