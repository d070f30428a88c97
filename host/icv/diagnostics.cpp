#include "diagnostics.h"

#include <cstdio>

namespace icv {

namespace {

// Lines are written when this much has gathered.
constexpr std::size_t block_size = 64 * 1024;

} // namespace

void diagnostics::message(std::string_view text) {
  erase_progress();
  pending_.append("icv: ").append(text).push_back('\n');
  flush();
}

void diagnostics::line(std::string_view text) {
  erase_progress();
  pending_.append(text).push_back('\n');
  if (pending_.size() >= block_size)
    flush();
}

void diagnostics::progress(std::string_view text) {
  // Carriage return, the text, then erase to the end of the line (the terminal's EL sequence).
  pending_.append("\r").append(text).append("\033[K");
  flush();
  progress_shown_ = true;
}

void diagnostics::clear_progress() {
  erase_progress();
  flush();
}

void diagnostics::erase_progress() {
  if (!progress_shown_)
    return;
  pending_.append("\r\033[K");
  progress_shown_ = false;
}

void diagnostics::flush() {
  // Standard error is unbuffered: one fwrite is one write, and a failure to say something has
  // nowhere to be reported.
  if (!pending_.empty())
    static_cast<void>(std::fwrite(pending_.data(), 1, pending_.size(), stderr));
  pending_.clear();
}

} // namespace icv
