// The timed cases of the comparison and their reports: a case is a converter with its window;
// the cases of one corpus run in interleaved rounds after a warm-up, their outputs are
// checksummed and compared, and their figures and the targets between them print as Markdown
// tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peers.h"

namespace bench {

// One timed case. Cases with the same `text` name must write the same output, after `normalize`
// where one is given (it runs outside the timing). The `baseline` case of a corpus is the one
// that the figures' last column compares every case with.
struct bench_case {
  bench_case(std::string label_, std::unique_ptr<converter> conv_, size_t window_,
             std::string text_, std::function<std::string(std::string_view)> normalize_ = {},
             bool baseline_ = false)
      : label(std::move(label_)), conv(std::move(conv_)), window(window_), text(std::move(text_)),
        normalize(std::move(normalize_)), baseline(baseline_) {}

  std::string label;
  std::unique_ptr<converter> conv;
  size_t window;
  std::string text;
  std::function<std::string(std::string_view)> normalize;
  bool baseline;
  std::vector<double> seconds;
  uint64_t sum = 0;
  size_t written = 0;
};

struct corpus_result {
  std::string name;
  size_t bytes;
  std::vector<bench_case> cases;
};

// The text of hex-replaced output without its "IL--XX" groups: what the dropping cases write.
std::string strip_hex_escapes(std::string_view s);

std::string read_file(const std::filesystem::path &path);

// Warms every case up once, checks that the cases of each text agree (throwing, with both
// outputs' sizes and checksums, where they do not), then runs the rounds; out has room for the
// largest output.
void run_cases(const std::string &name, std::string_view in, std::vector<bench_case> &cases,
               std::vector<char> &out, int rounds);

std::string fixed(double v, int digits);

double megabytes_per_second(size_t bytes, double seconds);

const bench_case &find_case(const corpus_result &r, const std::string &label);

// Ratio of medians: how many times faster a is than b.
double speedup(const bench_case &a, const bench_case &b);

// The figures of every case of every corpus, each against its corpus's baseline case, whose
// name heads the last column ("vs glibc").
void print_figures(const std::vector<corpus_result> &results, const std::string &against = "glibc");

// One target: on a corpus, the row `faster` at least `goal` times as fast as the row `slower`
// (a ratio of medians).
struct target {
  std::string what;
  std::string faster;
  std::string slower;
  double goal;
};

// The head of a targets table.
void print_targets_head();

// A row of a targets table: the target, its rows, the ratio measured and whether it was met.
void print_target(const corpus_result &r, const target &t);

// The processor, the CPU the run is pinned to, the compiler, glibc, ICU and the load average.
std::string machine_line(int cpu);

} // namespace bench
