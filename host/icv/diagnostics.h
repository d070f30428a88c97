// Everything the converter says on standard error. A progress line is drawn in place and
// cleared before any other line, so messages never run into it.
#pragma once

#include <string>
#include <string_view>

namespace icv {

class diagnostics {
public:
  // "icv: <text>"
  void message(std::string_view text);
  // A line as it stands (the lines of --report and --check).
  void line(std::string_view text);
  // Draws the progress line over the previous one.
  void progress(std::string_view text);
  // Removes the progress line, if one is drawn.
  void clear_progress();

private:
  bool progress_shown_ = false;
};

} // namespace icv
