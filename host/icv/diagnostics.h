// Everything the converter says on standard error. A progress line is drawn in place and
// cleared before any other line, so messages never run into it. The lines of --report and
// --check are gathered and written in blocks (one write for many lines, not one per line);
// anything else said, the progress line and the end of the program write them out first.
#pragma once

#include <string>
#include <string_view>

namespace icv {

class diagnostics {
public:
  diagnostics() = default;
  diagnostics(const diagnostics &) = delete;
  diagnostics &operator=(const diagnostics &) = delete;
  ~diagnostics() { flush(); }

  // "icv: <text>"
  void message(std::string_view text);
  // A line as it stands (the lines of --report and --check), kept until a block is full.
  void line(std::string_view text);
  // Draws the progress line over the previous one.
  void progress(std::string_view text);
  // Removes the progress line, if one is drawn, and writes out the lines kept so far.
  void clear_progress();
  // Writes out the lines kept so far.
  void flush();

private:
  // Puts the sequence that removes the progress line among the pending text.
  void erase_progress();

  bool progress_shown_ = false;
  std::string pending_; // lines not yet written
};

} // namespace icv
