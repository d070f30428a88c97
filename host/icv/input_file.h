// An input of the converter: a file, or standard input for "-".
//
// A regular file is read through windows mapped into memory, which the conversion reads in
// place: the kernel copies nothing. Stretches are handed out of a window until one would run
// past its end; the next window then starts at the page of the first byte kept. Anything else (a
// pipe, a terminal, a file that the kernel does not map) is read with read(2) into a buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  std::span<const unsigned char> next(std::size_t kept, std::size_t most) override;
  // Throws fatal_error ("cannot read input file") when a mapped window lost pages.
  void check_intact() const override;

  // Fills into with the bytes of a regular file from offset on, as the file stands, wherever
  // next() is. Throws fatal_error ("cannot read input file") when the file holds fewer.
  void read_at(std::uint64_t offset, std::span<unsigned char> into) const;

  // How messages name it: the path (shown_name), or "(standard input)".
  const std::string &name() const { return name_; }
  // The size in bytes when it is a regular file.
  std::optional<std::uint64_t> size() const { return size_; }

private:
  std::span<const unsigned char> next_mapped(std::size_t kept, std::size_t most);
  std::span<const unsigned char> next_read(std::size_t kept, std::size_t most);
  [[noreturn]] void fail_read(const std::string &reason) const;
  void unmap();

  int fd_;
  bool owned_;
  std::string path_; // or "(standard input)"
  std::string name_; // path_ as messages show it
  std::optional<std::uint64_t> size_;
  bool mapping_ = false;        // whether windows are mapped, or the file is read
  std::uint64_t file_size_ = 0; // as last seen, while mapping
  std::uint64_t end_ = 0;       // the file offset just past the stretch
  std::span<const unsigned char> stretch_;
  unsigned char *window_ = nullptr;
  std::size_t window_length_ = 0;
  std::uint64_t window_offset_ = 0; // of window_[0] in the file
  std::vector<unsigned char> buffer_;
};

} // namespace icv
