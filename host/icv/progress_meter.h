// The progress line of long conversions: bytes done, percent of the size when it is known, and
// the rate. It appears once a file has taken a second and is redrawn at most twice a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace icv {

class diagnostics;

class progress_meter {
public:
  // A meter that is not enabled draws nothing.
  progress_meter(diagnostics &diag, bool enabled) : diag_(diag), enabled_(enabled) {}

  void start(const std::string &name, std::optional<std::uint64_t> size);
  void update(std::uint64_t done);
  void finish();

private:
  using clock = std::chrono::steady_clock;

  diagnostics &diag_;
  bool enabled_;
  std::string name_;
  std::optional<std::uint64_t> size_;
  clock::time_point started_;
  clock::time_point drawn_;
};

// Whether a conversion shows the progress line: not with -s, only on a terminal, and not when
// the converted text goes to a terminal too, which the line would run into.
bool progress_wanted(bool silent, bool output_is_terminal);

// The text of the line, e.g. "icv: big.txt: 12.6 MB (42%), 95.1 MB/s", within one column less
// than the terminal has (80 when it does not say): a long name is shortened to its end
// ("icv: ...ong/name.txt: ..."), or left out on a narrow terminal.
std::string progress_text(const std::string &name, std::uint64_t done,
                          std::optional<std::uint64_t> size, double seconds, std::size_t columns);

} // namespace icv
