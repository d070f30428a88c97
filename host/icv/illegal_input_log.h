// Watches the conversion of the inputs: counts the illegal sequences and the characters that the
// target cannot represent for the summary, writes a line for each with --report and --check,
// warns with --hex about text that already reads as an escape, and moves the progress line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "escape_lookalike.h"
#include "source_classifier.h"
#include "stream_converter.h"
#include "text_position.h"

namespace icv {

class diagnostics;
class progress_meter;

struct log_settings {
  bool report = false;          // a line per unit (needs a classifier)
  bool warn_lookalikes = false; // --hex without --unhex, and not silent (needs a classifier)
};

class illegal_input_log : public conversion_observer {
public:
  // units: the source's classifier, or null; target: the name of the target's set.
  illegal_input_log(diagnostics &diag, progress_meter &progress, log_settings settings,
                    const source_classifier *units, std::string target);

  // Starts on the next input; offsets, lines and columns count from its start.
  void start_input(const std::string &name);

  void text(std::span<const unsigned char> bytes, std::uint64_t offset) override;
  void unit(const input_unit &unit) override;
  void non_identical(std::size_t count) override { non_identical_ += count; }
  void progress(std::uint64_t bytes_read) override;

  // What a unit is called: "byte that begins no character", "no GB18030 code for U+1F600".
  std::string describe(const input_unit &unit) const;
  // The code point of a character without a code in the target, where it is known.
  std::optional<char32_t> code_point_of(const input_unit &unit) const;

  std::uint64_t sequences() const { return sequences_; }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t non_identical_characters() const { return non_identical_; }

private:
  diagnostics &diag_;
  progress_meter &progress_;
  log_settings settings_;
  const source_classifier *units_;
  std::string target_;
  std::string name_;
  std::optional<text_position> position_;
  std::optional<escape_lookalike_finder> lookalikes_;
  bool warned_ = false;
  std::uint64_t sequences_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t non_identical_ = 0;
};

// "<file>:<line>:<column>: position <offset>: <bytes in hex>: <description>"
std::string report_line(const std::string &name, std::uint64_t line, std::uint64_t column,
                        const input_unit &unit, const std::string &description);

// "3 illegal input sequences (5 bytes) dropped", with the last word chosen by the caller.
std::string summary_text(std::uint64_t sequences, std::uint64_t bytes, const std::string &what);

// "2 characters without a code in GB18030 replaced", with the last word chosen by the caller.
std::string non_identical_summary(std::uint64_t characters, const std::string &target,
                                  const std::string &what);

} // namespace icv
