/*
 * Draws a throttled status line for a running conversion through diagnostics. start() sets the
 * time from which the rate and the delays are counted, so it must come before the first update()
 * of each input. progress_text() depends on its arguments alone, apart from the 80 columns it
 * assumes when given 0.
 */
#include "progress_meter.h"

#include <cstdio>
#include <unistd.h>

#include "diagnostics.h"
#include "terminal_text.h"

namespace icv {

namespace {

constexpr auto first_draw = std::chrono::seconds(1);
constexpr auto redraw = std::chrono::milliseconds(500);

} // namespace

bool progress_wanted(bool silent, bool output_is_terminal) {
  return !silent && !output_is_terminal && ::isatty(STDERR_FILENO) == 1;
}

void progress_meter::start(const std::string &name, std::optional<std::uint64_t> size) {
  name_ = name;
  size_ = size;
  started_ = clock::now();
  drawn_ = started_;
}

void progress_meter::update(std::uint64_t done) {
  if (!enabled_)
    return;
  const clock::time_point now = clock::now();
  // Updates at 0.9, 1.0, 1.3 and 1.5 seconds draw at 1.0 and 1.5 only.
  if (now - started_ < first_draw || now - drawn_ < redraw)
    return;
  drawn_ = now;
  diag_.progress(progress_text(name_, done, size_,
                               std::chrono::duration<double>(now - started_).count(),
                               terminal_columns(STDERR_FILENO)));
}

void progress_meter::finish() {
  diag_.clear_progress();
}

std::string progress_text(const std::string &name, std::uint64_t done,
                          std::optional<std::uint64_t> size, double seconds, std::size_t columns) {
  const double megabytes = static_cast<double>(done) / 1e6;
  char text[128];
  // A size of 0 goes without a percentage, which would divide by zero.
  if (size && *size > 0)
    std::snprintf(text, sizeof text, "%.1f MB (%.0f%%), %.1f MB/s", megabytes,
                  100.0 * static_cast<double>(done) / static_cast<double>(*size),
                  seconds > 0 ? megabytes / seconds : 0.0);
  else
    std::snprintf(text, sizeof text, "%.1f MB, %.1f MB/s", megabytes,
                  seconds > 0 ? megabytes / seconds : 0.0);
  const std::string numbers = text;
  // The line keeps off the last column, where a terminal wraps; the name gives way first, then
  // goes, then the numbers are cut.
  const std::size_t room = (columns > 0 ? columns : 80) - 1;
  const std::string prefix = "icv: ";
  // The 2 is for the ": " after the name. With 80 columns and 24 characters of numbers, this is 5
  // + 2 + 24 = 31, which leaves the name 48 of 79.
  const std::size_t around_name = prefix.size() + 2 + numbers.size();
  // A name that would get fewer than 4 columns is left out.
  if (around_name + 4 <= room)
    return prefix + fit_tail(name, room - around_name) + ": " + numbers;
  return (prefix + numbers).substr(0, room);
}

} // namespace icv
