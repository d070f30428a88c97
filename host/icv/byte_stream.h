// Where the converter takes its input from and puts its output to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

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
  // Whether write_at() and skip() may be used: the sink is a file of the converter's own.
  virtual bool writes_at() const { return false; }
  // Writes all of bytes `ahead` bytes past the place of the next write(), which stays where it
  // is; several threads may call it at once. Throws fatal_error.
  virtual void write_at(std::span<const char>, std::uint64_t) const {
    throw std::logic_error("the sink takes no writes at a place");
  }
  // Moves the place of the next write() past the bytes that write_at() put there.
  virtual void skip(std::uint64_t) {
    throw std::logic_error("the sink takes no writes at a place");
  }
};

} // namespace icv
