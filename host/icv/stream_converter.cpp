#include "stream_converter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "host/icv_host.h"

namespace icv {

namespace {

// The bytes of an incomplete character that the module leaves unconsumed: a four-byte
// character cut after its third byte at most.
constexpr std::size_t max_carried = 3;

constexpr char replacement_character[] = {'\xEF', '\xBF', '\xBD'};

const char *as_chars(const unsigned char *p) { return reinterpret_cast<const char *>(p); }

illegal_sequence make_sequence(std::span<const unsigned char> bytes, illegal_kind kind,
                               std::uint64_t offset) {
  illegal_sequence sequence{offset, kind, {}, bytes.size()};
  std::memcpy(sequence.bytes.data(), bytes.data(), bytes.size());
  return sequence;
}

} // namespace

stream_converter::stream_converter(icv_host::handle &handle, stream_settings settings,
                                   byte_sink &sink)
    : handle_(handle), settings_(settings), sink_(sink),
      input_(settings.chunk_size + max_carried), output_(output_buffer_size),
      output_next_(output_.data()), output_room_(output_.size()) {}

std::optional<illegal_sequence> stream_converter::convert(byte_source &input,
                                                          conversion_observer &observer) {
  std::size_t carried = 0;
  std::uint64_t offset = 0; // of input_[0] in the input
  std::uint64_t bytes_read = 0;
  for (;;) {
    const std::size_t n = input.read(std::span(input_).subspan(carried, settings_.chunk_size));
    if (n == 0)
      break;
    bytes_read += n;
    observer.progress(bytes_read);
    const chunk_outcome outcome =
        convert_chunk(std::span(input_).first(carried + n), offset, observer);
    if (outcome.stop) {
      flush();
      return outcome.stop;
    }
    carried = carried + n - outcome.consumed;
    if (carried > max_carried)
      throw std::logic_error("the module left more than an incomplete character unconsumed");
    std::memmove(input_.data(), input_.data() + outcome.consumed, carried);
    offset += outcome.consumed;
    flush();
  }
  if (carried > 0) {
    const illegal_sequence tail = make_sequence(std::span(input_).first(carried),
                                                illegal_kind::truncated, offset);
    observer.illegal(tail);
    if (settings_.policy == illegal_policy::stop) {
      flush();
      return tail;
    }
    // The whole tail is one unit: one replacement character, like a string conversion's, or
    // an escape for each byte, so that --unhex gives the bytes back.
    write_replacement(tail.view());
  }
  reset_handle();
  flush();
  return std::nullopt;
}

stream_converter::chunk_outcome
stream_converter::convert_chunk(std::span<const unsigned char> chunk, std::uint64_t offset,
                                conversion_observer &observer) {
  const char *next = as_chars(chunk.data());
  std::size_t left = chunk.size();
  const auto consumed = [&] { return chunk.size() - left; };
  while (left > 0) {
    const std::size_t before = consumed();
    const icv_host::call_result r = handle_.convert(&next, &left, &output_next_, &output_room_);
    if (consumed() != before)
      observer.text(chunk.subspan(before, consumed() - before), offset + before);
    if (!r.failed())
      break;
    if (r.error == E2BIG) {
      if (output_next_ == output_.data())
        throw std::logic_error("a character does not fit in an empty output buffer");
      flush();
    } else if (r.error == EINVAL) {
      break; // a character cut by the end of the chunk
    } else if (r.error == EILSEQ) {
      const std::span<const unsigned char> rest = chunk.subspan(consumed());
      const illegal_unit unit = classify_illegal(rest);
      const illegal_sequence sequence =
          make_sequence(rest.first(unit.length), unit.kind, offset + consumed());
      observer.illegal(sequence);
      if (settings_.policy == illegal_policy::stop)
        return {consumed(), sequence};
      write_replacement(sequence.view());
      next += unit.length;
      left -= unit.length;
    } else {
      throw std::system_error(r.error, std::generic_category(), "conversion call failed");
    }
  }
  return {consumed(), std::nullopt};
}

void stream_converter::write_replacement(std::span<const unsigned char> unit) {
  switch (settings_.policy) {
  case illegal_policy::stop:
  case illegal_policy::drop:
    break;
  case illegal_policy::replace:
    append(replacement_character);
    break;
  case illegal_policy::hex:
    for (const unsigned char b : unit) {
      static constexpr char digits[] = "0123456789ABCDEF";
      const char escape[] = {'I', 'L', '-', '-', digits[b >> 4], digits[b & 0xF]};
      append(escape);
    }
    break;
  }
}

void stream_converter::append(std::span<const char> bytes) {
  if (bytes.size() > output_room_)
    flush();
  std::memcpy(output_next_, bytes.data(), bytes.size());
  output_next_ += bytes.size();
  output_room_ -= bytes.size();
}

void stream_converter::reset_handle() {
  for (;;) {
    const icv_host::call_result r = handle_.reset(&output_next_, &output_room_);
    if (!r.failed())
      return;
    if (r.error != E2BIG || output_next_ == output_.data())
      throw std::system_error(r.error, std::generic_category(), "reset call failed");
    flush();
  }
}

void stream_converter::flush() {
  const auto used = static_cast<std::size_t>(output_next_ - output_.data());
  if (used > 0)
    sink_.write(std::span<const char>(output_.data(), used));
  output_next_ = output_.data();
  output_room_ = output_.size();
}

} // namespace icv
