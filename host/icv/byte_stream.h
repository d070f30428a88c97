// Where the converter takes its input from and puts its output to.
#pragma once

#include <cstddef>
#include <span>

namespace icv {

class byte_source {
public:
  virtual ~byte_source() = default;
  // The next stretch of the input: the last `kept` bytes of the stretch before (no more than it
  // had), then at most `most` bytes that follow them; no more than the kept bytes at the end of
  // the input. The stretch stays valid until the next call. Throws fatal_error.
  virtual std::span<const unsigned char> next(std::size_t kept, std::size_t most) = 0;
  // Throws fatal_error when a stretch handed out did not hold what the input holds there (a
  // mapped file that shrank while it was read), so that nothing converted from it is written.
  virtual void check_intact() const {}
};

class byte_sink {
public:
  virtual ~byte_sink() = default;
  // Writes all of bytes. Throws fatal_error.
  virtual void write(std::span<const char> bytes) = 0;
  // How many bytes the next write should have to end where the sink takes writes best (a
  // regular file: at the end of one of its large aligned blocks), or 0 where any write is as
  // good as another (a pipe, a terminal).
  virtual std::size_t preferred_write() const { return 0; }
};

} // namespace icv
