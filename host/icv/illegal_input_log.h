// Watches the conversion of the inputs: counts the illegal sequences for the summary, writes a
// line for each with --report and --check, warns with --hex about text that already reads as an
// escape, and moves the progress line.
#pragma once

#include <cstdint>
#include <string>

#include "escape_lookalike.h"
#include "stream_converter.h"
#include "text_position.h"

namespace icv {

class diagnostics;
class progress_meter;

struct log_settings {
  bool report = false;         // a line per illegal sequence
  bool warn_lookalikes = false; // --hex without --unhex, and not silent
};

class illegal_input_log : public conversion_observer {
public:
  illegal_input_log(diagnostics &diag, progress_meter &progress, log_settings settings)
      : diag_(diag), progress_(progress), settings_(settings) {}

  // Starts on the next input; offsets, lines and columns count from its start.
  void start_input(const std::string &name);

  void text(std::span<const unsigned char> bytes, std::uint64_t offset) override;
  void illegal(const illegal_sequence &sequence) override;
  void progress(std::uint64_t bytes_read) override;

  std::uint64_t sequences() const { return sequences_; }
  std::uint64_t bytes() const { return bytes_; }

private:
  diagnostics &diag_;
  progress_meter &progress_;
  log_settings settings_;
  std::string name_;
  text_position position_;
  escape_lookalike_finder lookalikes_;
  bool warned_ = false;
  std::uint64_t sequences_ = 0;
  std::uint64_t bytes_ = 0;
};

// "<file>:<line>:<column>: position <offset>: <bytes in hex>: <kind>"
std::string report_line(const std::string &name, std::uint64_t line, std::uint64_t column,
                        const illegal_sequence &sequence);

// "3 illegal input sequences (5 bytes) dropped", with the last word chosen by the caller.
std::string summary_text(std::uint64_t sequences, std::uint64_t bytes, const std::string &what);

} // namespace icv
