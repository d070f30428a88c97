// Converts one input stream through an open handle, chunk by chunk, with fixed buffers: memory
// stays the same whatever the size of the input.
//
// With a classifier of the source, the handle is opened without illegal-input flags, so the
// module stops at every illegal unit and the converter can tell where it was. The converter
// then finds the unit's extent from the classifier, applies the policy itself (writing exactly
// what the module's own drop, replace and hex flags would write: the replacement is the one the
// module writes for the source's illegal byte) and goes on behind the unit. Without one, the
// handle carries the module's own illegal-input flags and the converter only learns where a
// conversion stopped.
//
// A character that the target cannot represent is converted by the module as its non-identical
// flags say and counted in the call's result. Nothing in the module's interface has it stop
// there instead, nor says where such a character was: the flags that are not listed have no
// effect, request numbers other than the seven fail with ENOTSUP and the open's second argument
// is ignored, so the stop that hosts built with the engine ask of its state is out of reach of a
// host that loads modules by file. A call that fails while the target may lack characters
// returns no count, so its input is converted again in one call on a second handle, the probe
// (opened at its first use), to count them. The characters of a call whose count is not zero are
// found, where they must be named (to stop there, or to report them), through what the interface
// does give: the target's descriptor, where the module exports it. The target's codes
// (target_codes.h) tell which characters of the call's input have none, and how many bytes the
// module wrote for those before the first, without converting anything again. Where they cannot
// tell (no codes of the target, no classifier, or handles that restore escapes, whose output is
// no character's alone), the probe converts the call's input again a character at a time.
//
// A character split across two chunks makes the module report EINVAL at the end of the first:
// its bytes are carried to the front of the next chunk. While non-identical characters are
// counted, the classifier cuts each chunk where no character is cut, so that calls end whole.
// At the end of the input the carried bytes that remain are an incomplete character, which the
// policy treats as one illegal unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "conversion_handle.h"
#include "source_classifier.h"

namespace icv {

class target_codes;

enum class illegal_policy {
  stop,    // end the conversion at the first illegal unit
  drop,    // write nothing for it
  replace, // write the target's replacement character for it
  hex,     // write "IL--" and two uppercase hexadecimal digits for each of its bytes
};

// What becomes of a character that the target cannot represent.
enum class non_identical_policy {
  stop,          // end the conversion there
  drop,          // the module drops it (CONV_DROP_NON_ID)
  replace,       // the module writes the target's replacement for it (no flag)
  hex,           // the module writes "NI--" escapes of its bytes (CONV_HEX_NON_ID)
  transliterate, // the module transliterates it (CONV_TRANSLIT_NON_ID), uncounted
};

// A unit of the input that did not go over as it stands: an illegal unit, or a character that
// the target cannot represent.
struct input_unit {
  std::uint64_t offset;                // of its first byte in the input
  std::optional<illegal_kind> illegal; // none for a character the target cannot represent
  std::array<unsigned char, 8> bytes;  // the first of them, for a longer unit
  std::size_t length;
  // Of a character that the target cannot represent, where the handle tells it.
  std::optional<char32_t> code_point = std::nullopt;

  std::span<const unsigned char> view() const {
    return {bytes.data(), length < bytes.size() ? length : bytes.size()};
  }
};

// Told about everything the converter meets, in input order.
class conversion_observer {
public:
  virtual ~conversion_observer() = default;
  // Input that was converted as text (whole characters, or escapes with --unhex).
  virtual void text(std::span<const unsigned char> bytes, std::uint64_t offset) = 0;
  // A unit, before the policy acts on it (also the one a stop ends at).
  virtual void unit(const input_unit &unit) = 0;
  // Characters that the target cannot represent and that were not looked for one by one.
  virtual void non_identical(std::size_t count) = 0;
  // After each chunk read: the bytes read from the input so far.
  virtual void progress(std::uint64_t bytes_read) = 0;
};

struct stream_settings {
  illegal_policy policy = illegal_policy::stop;
  non_identical_policy non_identical = non_identical_policy::stop;
  std::size_t chunk_size = 256 * 1024;
  // The source's classifier, or null: the module's flags then act on illegal input.
  const source_classifier *units = nullptr;
  // Whether the target may lack characters, so that calls that fail are counted again.
  bool target_may_lack = true;
  // Whether each character the target cannot represent is named (for --report and --check).
  bool name_each = false;
  // Whether the handles restore escapes, so that one may hold the start of an escape between
  // calls.
  bool handles_hold_text = false;
  // What the module writes for these bytes under CONV_SUBST_INVALID in a string conversion.
  std::function<std::string(std::span<const unsigned char>)> substitute;
  // The codes of the target, or null. The classifier must then give the code point of every
  // character.
  const target_codes *codes = nullptr;
  // Opens the probe: a second handle with the flags of the converter's.
  std::function<std::unique_ptr<conversion_handle>()> open_probe;
};

class stream_converter {
public:
  // Room for a few of a sink's preferred writes of up to 512 KiB, and a little over, so that a
  // full buffer is written in preferred writes with little left to move to its front.
  static constexpr std::size_t output_buffer_size = 1024 * 1024 + 4096;

  stream_converter(conversion_handle &handle, stream_settings settings, byte_sink &sink);

  // Converts the input to its end, or with a stop policy up to the first unit it stops at, which
  // it returns. Everything before that unit has been written to the sink.
  std::optional<input_unit> convert(byte_source &input, conversion_observer &observer);

private:
  struct chunk_outcome {
    std::size_t consumed;
    std::optional<input_unit> stop;
  };

  chunk_outcome convert_chunk(std::span<const unsigned char> chunk, std::uint64_t offset,
                              conversion_observer &observer);
  std::optional<input_unit> converted(std::span<const unsigned char> done, std::uint64_t offset,
                                      std::size_t count, char *output_before,
                                      conversion_observer &observer);
  std::optional<input_unit> find_non_identical(std::span<const unsigned char> done,
                                               std::uint64_t offset, char *output_before,
                                               conversion_observer &observer);
  std::optional<input_unit> find_by_codes(std::span<const unsigned char> done, std::uint64_t offset,
                                          char *output_before, conversion_observer &observer);
  std::optional<input_unit> find_on_probe(std::span<const unsigned char> done, std::uint64_t offset,
                                          char *output_before, conversion_observer &observer);
  bool codes_tell() const;
  std::size_t written_for(std::span<const unsigned char> character) const;
  std::size_t count_on_probe(std::span<const unsigned char> done);
  conversion_handle &probe();
  input_unit non_identical_unit(std::span<const unsigned char> character, std::uint64_t offset);
  icv_host::call_result probe_call(std::span<const unsigned char> piece);
  void write_replacement(std::span<const unsigned char> unit);
  void append(std::span<const char> bytes);
  void reset_handle();
  void flush();
  void make_room();

  conversion_handle &handle_;
  std::unique_ptr<conversion_handle> probe_;
  stream_settings settings_;
  byte_sink &sink_;
  std::string replacement_;       // for a unit, when the classifier gives the module's
  byte_source *source_ = nullptr; // the input being converted
  std::vector<char> output_;
  char *output_next_;
  std::size_t output_room_;
  std::vector<char> probe_output_;
  std::size_t probe_written_ = 0;
};

} // namespace icv
