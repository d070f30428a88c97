/*
 * Keeps the totals of a run and, where asked, writes a line for each unit that could not be
 * converted. Text and units must arrive in input order, after start_input, because the line and
 * column come from advancing over both. The totals and the lookalike warning's flag carry over
 * from one input to the next, while the position and the lookalike finder start afresh.
 */
#include "illegal_input_log.h"

#include <cstdio>

#include "diagnostics.h"
#include "progress_meter.h"
#include "translation.h"

namespace icv {

illegal_input_log::illegal_input_log(diagnostics &diag, progress_meter &progress,
                                     log_settings settings, const source_classifier *units,
                                     std::string target)
    : diag_(diag), progress_(progress), settings_(settings), units_(units),
      target_(std::move(target)) {
  // Clearing the settings lets the later code use position_ and lookalikes_ on the strength of a
  // setting alone, since start_input fills them just when there is a classifier.
  if (units_ == nullptr)
    settings_ = log_settings{};
}

void illegal_input_log::start_input(const std::string &name) {
  name_ = name;
  if (units_ != nullptr) {
    position_.emplace(*units_);
    lookalikes_.emplace(*units_);
  }
}

void illegal_input_log::text(std::span<const unsigned char> bytes, std::uint64_t offset) {
  if (settings_.report)
    position_->advance_text(bytes);
  // One warning serves the whole run: once it is out, the text of later inputs is not searched
  // either.
  if (settings_.warn_lookalikes && !warned_) {
    if (const auto found = lookalikes_->advance_text(bytes, offset)) {
      warned_ = true;
      diag_.message(_("warning: ") + name_ + _(": text at position ") + std::to_string(*found) +
                    _(" already reads as an escape (") + std::string(lookalikes_->found_prefix()) +
                    _(" and two hexadecimal digits); ") +
                    _("--unhex could not tell it from the escapes written by --hex"));
    }
  }
}

void illegal_input_log::unit(const input_unit &unit) {
  if (unit.illegal) {
    ++sequences_;
    bytes_ += unit.length;
  } else {
    // Adds to the same total as non_identical(), so a character announced through both would count
    // twice.
    ++non_identical_;
  }
  if (settings_.report) {
    // Written before the position advances, so that the line and column are those of the unit's
    // start.
    diag_.line(report_line(name_, position_->line(), position_->column(), unit, describe(unit)));
    position_->advance_illegal();
  }
  if (lookalikes_)
    lookalikes_->advance_illegal();
}

void illegal_input_log::progress(std::uint64_t bytes_read) {
  progress_.update(bytes_read);
}

std::string illegal_input_log::describe(const input_unit &unit) const {
  if (unit.illegal)
    return units_ != nullptr ? units_->describe(*unit.illegal, unit.view()) : _("illegal sequence");
  const std::optional<char32_t> code_point = code_point_of(unit);
  if (!code_point)
    return _("no ") + target_ + _(" code for the character");
  char text[16];
  // At least four digits, as in U+00E9, and more where needed, as in U+1F600. Even eight digits
  // fit: 11 bytes with the prefix and the final null.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(*code_point));
  return _("no ") + target_ + _(" code for ") + text;
}

std::optional<char32_t> illegal_input_log::code_point_of(const input_unit &unit) const {
  // A code point that came with the unit goes first; otherwise the classifier decodes the unit's
  // bytes, and without a classifier there is none.
  if (unit.code_point)
    return unit.code_point;
  return units_ != nullptr ? units_->code_point(unit.view()) : std::nullopt;
}

std::string report_line(const std::string &name, std::uint64_t line, std::uint64_t column,
                        const input_unit &unit, const std::string &description) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char b : unit.view()) {
    // A space goes before each byte but the first, so the bytes 0x81 0xFF read "81 FF".
    if (!hex.empty())
      hex += ' ';
    hex += digits[b >> 4];
    hex += digits[b & 0xF];
  }
  return name + ":" + std::to_string(line) + ":" + std::to_string(column) + _(": position ") +
         std::to_string(unit.offset) + ": " + hex + ": " + description;
}

std::string summary_text(std::uint64_t sequences, std::uint64_t bytes, const std::string &what) {
  // The two numbers choose singular or plural separately: 1 and 2 give "1 illegal input sequence
  // (2 bytes) " and then the caller's word.
  return std::to_string(sequences) +
         (sequences == 1 ? _(" illegal input sequence (") : _(" illegal input sequences (")) +
         std::to_string(bytes) + (bytes == 1 ? _(" byte) ") : _(" bytes) ")) + what;
}

std::string non_identical_summary(std::uint64_t characters, const std::string &target,
                                  const std::string &what) {
  return std::to_string(characters) + (characters == 1 ? _(" character") : _(" characters")) +
         _(" without a code in ") + target + " " + what;
}

} // namespace icv
