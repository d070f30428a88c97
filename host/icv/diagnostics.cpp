#include "diagnostics.h"

#include <cstdio>

namespace icv {

void diagnostics::message(std::string_view text) {
  clear_progress();
  std::fprintf(stderr, "icv: %.*s\n", static_cast<int>(text.size()), text.data());
}

void diagnostics::line(std::string_view text) {
  clear_progress();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void diagnostics::progress(std::string_view text) {
  // Carriage return, the text, then erase to the end of the line (the terminal's EL sequence).
  std::fprintf(stderr, "\r%.*s\033[K", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  progress_shown_ = true;
}

void diagnostics::clear_progress() {
  if (!progress_shown_)
    return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = false;
}

} // namespace icv
