#include "illegal_input_log.h"

#include "diagnostics.h"
#include "progress_meter.h"

namespace icv {

void illegal_input_log::start_input(const std::string &name) {
  name_ = name;
  position_ = text_position();
  lookalikes_ = escape_lookalike_finder();
}

void illegal_input_log::text(std::span<const unsigned char> bytes, std::uint64_t offset) {
  if (settings_.report)
    position_.advance_text(bytes);
  if (settings_.warn_lookalikes && !warned_) {
    if (const auto found = lookalikes_.advance_text(bytes, offset)) {
      warned_ = true;
      diag_.message("warning: " + name_ + ": text at position " + std::to_string(*found) +
                    " already reads as an escape (IL-- and two hexadecimal digits); " +
                    "--unhex could not tell it from the escapes written by --hex");
    }
  }
}

void illegal_input_log::illegal(const illegal_sequence &sequence) {
  ++sequences_;
  bytes_ += sequence.length;
  if (settings_.report) {
    diag_.line(report_line(name_, position_.line(), position_.column(), sequence));
    position_.advance_illegal();
  }
  lookalikes_.advance_illegal();
}

void illegal_input_log::progress(std::uint64_t bytes_read) { progress_.update(bytes_read); }

std::string report_line(const std::string &name, std::uint64_t line, std::uint64_t column,
                        const illegal_sequence &sequence) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char b : sequence.view()) {
    if (!hex.empty())
      hex += ' ';
    hex += digits[b >> 4];
    hex += digits[b & 0xF];
  }
  return name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": position " +
         std::to_string(sequence.offset) + ": " + hex + ": " +
         describe(sequence.kind, sequence.view());
}

std::string summary_text(std::uint64_t sequences, std::uint64_t bytes, const std::string &what) {
  return std::to_string(sequences) +
         (sequences == 1 ? " illegal input sequence (" : " illegal input sequences (") +
         std::to_string(bytes) + (bytes == 1 ? " byte) " : " bytes) ") + what;
}

} // namespace icv
