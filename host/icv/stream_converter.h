// Converts one input stream through an open handle, chunk by chunk, with fixed buffers: memory
// stays the same whatever the size of the input.
//
// The handle is opened without policy flags, so the module stops at every illegal unit and
// the converter can tell where it was. The converter then finds the unit's extent from the
// GB18030 byte classes, applies the policy itself (writing exactly what the module's own drop,
// replace and hex flags would write) and goes on behind the unit.
//
// A character split across two chunks makes the module report EINVAL at the end of the first:
// its bytes are carried to the front of the next chunk. At the end of the input the carried
// bytes are an incomplete character, which the policy treats as one illegal unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "byte_stream.h"
#include "gb18030_units.h"

namespace icv_host {
class handle;
}

namespace icv {

enum class illegal_policy {
  stop,    // end the conversion at the first illegal unit
  drop,    // write nothing for it
  replace, // write U+FFFD for it
  hex,     // write "IL--" and two uppercase hexadecimal digits for each of its bytes
};

struct illegal_sequence {
  std::uint64_t offset; // of its first byte in the input
  illegal_kind kind;
  std::array<unsigned char, 4> bytes;
  std::size_t length;

  std::span<const unsigned char> view() const { return {bytes.data(), length}; }
};

// Told about everything the converter meets, in input order.
class conversion_observer {
public:
  virtual ~conversion_observer() = default;
  // Input that was converted as text (whole characters, or escapes with --unhex).
  virtual void text(std::span<const unsigned char> bytes, std::uint64_t offset) = 0;
  // An illegal unit, before the policy acts on it (also the one a stop ends at).
  virtual void illegal(const illegal_sequence &sequence) = 0;
  // After each chunk read: the bytes read from the input so far.
  virtual void progress(std::uint64_t bytes_read) = 0;
};

struct stream_settings {
  illegal_policy policy = illegal_policy::stop;
  std::size_t chunk_size = 256 * 1024;
};

class stream_converter {
public:
  static constexpr std::size_t output_buffer_size = 1024 * 1024;

  stream_converter(icv_host::handle &handle, stream_settings settings, byte_sink &sink);

  // Converts the input to its end, or with the stop policy up to the first illegal unit, which
  // it returns. Everything before that unit has been written to the sink.
  std::optional<illegal_sequence> convert(byte_source &input, conversion_observer &observer);

private:
  struct chunk_outcome {
    std::size_t consumed;
    std::optional<illegal_sequence> stop;
  };

  chunk_outcome convert_chunk(std::span<const unsigned char> chunk, std::uint64_t offset,
                              conversion_observer &observer);
  void write_replacement(std::span<const unsigned char> unit);
  void append(std::span<const char> bytes);
  void reset_handle();
  void flush();

  icv_host::handle &handle_;
  stream_settings settings_;
  byte_sink &sink_;
  std::vector<unsigned char> input_;
  std::vector<char> output_;
  char *output_next_;
  std::size_t output_room_;
};

} // namespace icv
