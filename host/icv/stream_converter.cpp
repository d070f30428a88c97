#include "stream_converter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "escape_lookalike.h"
#include "host/icv_host.h"
#include "target_codes.h"

namespace icv {

namespace {

// The bytes that stay for the next chunk: a character cut by the end of a chunk, or what the
// classifier's cut left behind it.
constexpr std::size_t max_carried = 32;

const char *as_chars(const unsigned char *p) {
  return reinterpret_cast<const char *>(p);
}

input_unit make_unit(std::span<const unsigned char> bytes, std::optional<illegal_kind> kind,
                     std::uint64_t offset) {
  input_unit unit{offset, kind, {}, bytes.size()};
  std::memcpy(unit.bytes.data(), bytes.data(), std::min(bytes.size(), unit.bytes.size()));
  return unit;
}

bool stops(non_identical_policy policy) {
  return policy == non_identical_policy::stop;
}

} // namespace

stream_converter::stream_converter(conversion_handle &handle, stream_settings settings,
                                   byte_sink &sink)
    : handle_(handle), settings_(std::move(settings)), sink_(sink), output_(output_buffer_size),
      output_next_(output_.data()), output_room_(output_.size()) {
  if (settings_.units != nullptr && settings_.policy == illegal_policy::replace) {
    const unsigned char illegal[] = {settings_.units->illegal_byte()};
    replacement_ = settings_.substitute(illegal);
  }
}

std::optional<input_unit> stream_converter::convert(byte_source &input,
                                                    conversion_observer &observer) {
  std::size_t carried = 0;
  std::uint64_t offset = 0; // of input_[0] in the input
  std::uint64_t bytes_read = 0;
  // While calls that fail are counted again, a chunk ends where the classifier cuts it.
  const bool counted =
      settings_.target_may_lack && settings_.non_identical != non_identical_policy::transliterate;
  const bool cut_chunks = counted && settings_.units != nullptr;
  source_ = &input;
  std::span<const unsigned char> data;
  for (;;) {
    data = input.next(carried, settings_.chunk_size);
    const std::size_t n = data.size() - carried;
    if (n == 0)
      break;
    bytes_read += n;
    observer.progress(bytes_read);
    std::size_t end = cut_chunks ? settings_.units->complete_prefix(data) : data.size();
    // Nor does a chunk end in the start of an escape that the handle would hold (also without
    // a classifier: an earlier cut is never wrong): the probe, which starts anew, could not know
    // it.
    if (counted && settings_.handles_hold_text)
      end = escape_start_at_end(data.first(end));
    const chunk_outcome outcome = convert_chunk(data.first(end), offset, observer);
    if (outcome.stop) {
      flush();
      return outcome.stop;
    }
    carried = data.size() - outcome.consumed;
    if (carried > max_carried)
      throw std::logic_error("the module left more than an incomplete character unconsumed");
    offset += outcome.consumed;
    // Input that comes as it is made (a pipe, a terminal) is written as it comes; the output
    // of a file that is there whole is written as the buffer fills.
    if (n < settings_.chunk_size)
      flush();
  }
  if (carried > 0) {
    // What the cut left behind goes to the module now; what it leaves is cut off by the end.
    const chunk_outcome outcome = convert_chunk(data, offset, observer);
    if (outcome.stop) {
      flush();
      return outcome.stop;
    }
    const std::span<const unsigned char> rest = data.subspan(outcome.consumed);
    if (!rest.empty()) {
      const input_unit tail = make_unit(rest, illegal_kind::truncated, offset + outcome.consumed);
      observer.unit(tail);
      if (settings_.policy == illegal_policy::stop) {
        flush();
        return tail;
      }
      // The whole tail is one unit: one replacement character, like a string conversion's, or
      // an escape for each byte, so that --unhex gives the bytes back.
      write_replacement(rest);
    }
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
  // Transliterated characters are the conversion asked for, not something to count.
  const bool counting = settings_.non_identical != non_identical_policy::transliterate;
  while (left > 0) {
    const std::size_t before = consumed();
    char *const output_before = output_next_;
    const icv_host::call_result r = handle_.convert(&next, &left, &output_next_, &output_room_);
    const std::span<const unsigned char> done = chunk.subspan(before, consumed() - before);
    if (!done.empty()) {
      // A call that fails returns no count: the probe counts what it converted.
      const std::size_t count = !counting                   ? 0
                                : !r.failed()               ? r.value
                                : settings_.target_may_lack ? count_on_probe(done)
                                                            : 0;
      if (auto stop = converted(done, offset + before, count, output_before, observer))
        return {static_cast<std::size_t>(stop->offset - offset), stop};
    }
    if (!r.failed())
      break;
    if (r.error == E2BIG) {
      if (output_next_ == output_.data())
        throw std::logic_error("a character does not fit in an empty output buffer");
      make_room();
    } else if (r.error == EINVAL) {
      break; // a character cut by the end of the chunk
    } else if (r.error == EILSEQ) {
      const std::span<const unsigned char> rest = chunk.subspan(consumed());
      if (settings_.units == nullptr) // the module's flags act on illegal input, except to stop
        return {consumed(),
                make_unit(rest.first(1), illegal_kind::unclassified, offset + consumed())};
      const illegal_unit unit = settings_.units->classify_illegal(rest);
      const input_unit sequence =
          make_unit(rest.first(unit.length), unit.kind, offset + consumed());
      observer.unit(sequence);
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

std::optional<input_unit> stream_converter::converted(std::span<const unsigned char> done,
                                                      std::uint64_t offset, std::size_t count,
                                                      char *output_before,
                                                      conversion_observer &observer) {
  if (count == 0) {
    observer.text(done, offset);
    return std::nullopt;
  }
  if (stops(settings_.non_identical) || settings_.name_each)
    return find_non_identical(done, offset, output_before, observer);
  observer.text(done, offset);
  observer.non_identical(count);
  return std::nullopt;
}

std::optional<input_unit> stream_converter::find_non_identical(std::span<const unsigned char> done,
                                                               std::uint64_t offset,
                                                               char *output_before,
                                                               conversion_observer &observer) {
  return codes_tell() ? find_by_codes(done, offset, output_before, observer)
                      : find_on_probe(done, offset, output_before, observer);
}

// Whether the target's codes tell every character of a call's input: the input is whole
// characters of the classifier's, and each wrote its code alone.
bool stream_converter::codes_tell() const {
  return settings_.codes != nullptr && settings_.units != nullptr && !settings_.handles_hold_text;
}

// The bytes that the module writes for the character; 0 when the target has no code for it.
std::size_t stream_converter::written_for(std::span<const unsigned char> character) const {
  const std::optional<char32_t> code_point = settings_.units->code_point(character);
  if (!code_point)
    throw std::logic_error("the classifier gives no code point of a character");
  return settings_.codes->written_length(*code_point);
}

std::optional<input_unit> stream_converter::find_by_codes(std::span<const unsigned char> done,
                                                          std::uint64_t offset, char *output_before,
                                                          conversion_observer &observer) {
  std::size_t text_start = 0;
  std::size_t written = 0; // what the module wrote for the characters before the first without
  for (std::size_t q = 0; q < done.size();) {
    const std::size_t k = settings_.units->character_length(done.subspan(q));
    const std::size_t length = written_for(done.subspan(q, k));
    if (length == 0) {
      if (q > text_start)
        observer.text(done.subspan(text_start, q - text_start), offset + text_start);
      const input_unit character = non_identical_unit(done.subspan(q, k), offset + q);
      observer.unit(character);
      if (stops(settings_.non_identical)) {
        // The output of the characters before it is what the call wrote first.
        if (written > static_cast<std::size_t>(output_next_ - output_before))
          throw std::logic_error("the module wrote less than the target's codes say");
        output_room_ += static_cast<std::size_t>(output_next_ - output_before) - written;
        output_next_ = output_before + written;
        return character;
      }
      text_start = q + k;
    }
    written += length;
    q += k;
  }
  if (done.size() > text_start)
    observer.text(done.subspan(text_start), offset + text_start);
  return std::nullopt;
}

std::optional<input_unit> stream_converter::find_on_probe(std::span<const unsigned char> done,
                                                          std::uint64_t offset, char *output_before,
                                                          conversion_observer &observer) {
  std::size_t text_start = 0;
  std::size_t q = 0;
  while (q < done.size()) {
    // One character: the shortest piece that the probe converts whole.
    std::size_t k = settings_.units ? settings_.units->character_length(done.subspan(q)) : 1;
    icv_host::call_result r{};
    for (;;) {
      r = probe_call(done.subspan(q, std::min(k, done.size() - q)));
      if (!r.failed())
        break;
      if (r.error != EINVAL || q + k >= done.size())
        throw std::logic_error("the probe refused what the conversion took");
      ++k;
    }
    if (r.value > 0) {
      if (q > text_start)
        observer.text(done.subspan(text_start, q - text_start), offset + text_start);
      const input_unit character = non_identical_unit(done.subspan(q, k), offset + q);
      observer.unit(character);
      if (stops(settings_.non_identical)) {
        // The output of the characters before it, instead of the call's, is the probe's
        // conversion of them, with what a reset writes out after them.
        output_room_ += static_cast<std::size_t>(output_next_ - output_before);
        output_next_ = output_before;
        if (q > 0) {
          if (probe_call(done.first(q)).failed())
            throw std::logic_error("the probe refused what the conversion took");
          append(std::span<const char>(probe_output_.data(), probe_written_));
          char *out = probe_output_.data();
          std::size_t room = probe_output_.size();
          if (probe().reset(&out, &room).failed())
            throw std::logic_error("the probe's reset failed");
          append(std::span<const char>(probe_output_.data(),
                                       static_cast<std::size_t>(out - probe_output_.data())));
        }
        return character;
      }
      text_start = q + k;
    }
    q += k;
  }
  if (done.size() > text_start)
    observer.text(done.subspan(text_start), offset + text_start);
  return std::nullopt;
}

std::size_t stream_converter::count_on_probe(std::span<const unsigned char> done) {
  const icv_host::call_result r = probe_call(done);
  if (r.failed())
    throw std::system_error(r.error, std::generic_category(), "counting call failed");
  return r.value;
}

icv_host::call_result stream_converter::probe_call(std::span<const unsigned char> piece) {
  // The probe starts each piece anew; it writes at most what the conversion wrote for the
  // piece, plus what a reset writes, so a buffer as large as the output's is enough.
  if (probe_output_.empty())
    probe_output_.resize(output_buffer_size + 64);
  for (;;) {
    char *out = probe_output_.data();
    std::size_t room = probe_output_.size();
    static_cast<void>(probe().reset(&out, &room)); // what it held is of no piece of this one
    out = probe_output_.data();
    room = probe_output_.size();
    const char *in = as_chars(piece.data());
    std::size_t left = piece.size();
    const icv_host::call_result r = probe().convert(&in, &left, &out, &room);
    if (r.failed() && r.error == E2BIG) {
      probe_output_.resize(probe_output_.size() * 2);
      continue;
    }
    probe_written_ = static_cast<std::size_t>(out - probe_output_.data());
    return r;
  }
}

conversion_handle &stream_converter::probe() {
  if (!probe_)
    probe_ = settings_.open_probe();
  return *probe_;
}

input_unit stream_converter::non_identical_unit(std::span<const unsigned char> character,
                                                std::uint64_t offset) {
  input_unit unit = make_unit(character, std::nullopt, offset);
  unit.code_point = handle_.code_point(character);
  return unit;
}

void stream_converter::write_replacement(std::span<const unsigned char> unit) {
  switch (settings_.policy) {
  case illegal_policy::stop:
  case illegal_policy::drop:
    break;
  case illegal_policy::replace: {
    const std::string text = settings_.units ? replacement_ : settings_.substitute(unit);
    append(handle_.own_text(text));
    break;
  }
  case illegal_policy::hex: {
    std::string escapes;
    for (const unsigned char b : unit) {
      static constexpr char digits[] = "0123456789ABCDEF";
      escapes.append("IL--").append({digits[b >> 4], digits[b & 0xF]});
    }
    append(handle_.own_text(escapes));
    break;
  }
  }
}

void stream_converter::append(std::span<const char> bytes) {
  while (bytes.size() > output_room_) {
    const std::size_t part = output_room_;
    std::memcpy(output_next_, bytes.data(), part);
    output_next_ += part;
    output_room_ = 0;
    make_room();
    bytes = bytes.subspan(part);
  }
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
  source_->check_intact(); // nothing converted from a stretch that was not the input's
  if (used > 0)
    sink_.write(std::span<const char>(output_.data(), used));
  output_next_ = output_.data();
  output_room_ = output_.size();
}

void stream_converter::make_room() {
  const auto used = static_cast<std::size_t>(output_next_ - output_.data());
  std::size_t written = 0;
  std::size_t preferred = sink_.preferred_write();
  if (preferred == 0 || preferred > used) {
    flush();
    return;
  }
  source_->check_intact();
  for (; preferred != 0 && preferred <= used - written; preferred = sink_.preferred_write()) {
    sink_.write(std::span<const char>(output_.data() + written, preferred));
    written += preferred;
  }
  // Less than a preferred write is left: it goes to the front, for the next.
  std::memmove(output_.data(), output_.data() + written, used - written);
  output_next_ = output_.data() + (used - written);
  output_room_ = output_.size() - (used - written);
}

} // namespace icv
