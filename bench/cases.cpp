/*
 * Runs the conversion cases of a corpus and turns their timings into Markdown rows. run_cases
 * first makes an untimed pass that stores each case's checksum and byte count, then compares cases
 * sharing a text name, and only then starts the timed rounds, which append to seconds and must
 * reproduce the stored values. The cases share one output buffer, so just the checksum and size
 * outlive a run. The reporting functions work on medians of seconds and therefore need at least
 * one timed round.
 */
#include "bench/cases.h"

#include <gnu/libc-version.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "bench/timing.h"

namespace bench {

namespace {

// One run of a case: converts, then checksums what it wrote (normalized where the case says so).
void run_once(bench_case &c, std::string_view in, std::vector<char> &out, bool timed) {
  const double start = now_seconds();
  const size_t written = c.conv->run(in, out, c.window);
  const double elapsed = now_seconds() - start;
  const std::string_view text(out.data(), written);
  // The sum covers the normalized text but written counts the raw output, so two agreeing cases
  // may differ in written.
  const uint64_t sum = c.normalize ? checksum(c.normalize(text)) : checksum(text);
  if (timed) {
    c.seconds.push_back(elapsed);
    if (sum != c.sum || written != c.written)
      throw std::runtime_error(c.label + ": output changed between runs");
  } else {
    // The untimed pass sets the reference that timed runs are checked against, so it has to come
    // first.
    c.sum = sum;
    c.written = written;
  }
}

void check_agreement(const std::string &corpus, const std::vector<bench_case> &cases) {
  std::map<std::string, const bench_case *> first;
  for (const bench_case &c : cases) {
    // emplace leaves an existing entry alone, so the first case of each text stays the reference
    // for the later ones.
    auto [it, fresh] = first.emplace(c.text, &c);
    if (!fresh && it->second->sum != c.sum) {
      std::ostringstream msg;
      msg << corpus << ": outputs differ: '" << it->second->label << "' wrote "
          << it->second->written << " bytes (checksum " << std::hex << it->second->sum << "), '"
          << c.label << "' wrote " << std::dec << c.written << " bytes (checksum " << std::hex
          << c.sum << ")";
      throw std::runtime_error(msg.str());
    }
  }
}

// Finds the first line starting with key and returns what follows its colon and blanks: "model
// name : X" gives "X". A file that cannot be opened yields no lines and so "unknown".
std::string first_line_of(const std::filesystem::path &path, const std::string &key) {
  std::ifstream f(path);
  for (std::string line; std::getline(f, line);)
    if (line.rfind(key, 0) == 0) {
      const size_t colon = line.find(':');
      return colon == std::string::npos ? line
                                        : line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  return "unknown";
}

// The one-minute load average: other work on the machine widens the min-max ranges.
std::string load_average() {
  std::ifstream f("/proc/loadavg");
  std::string one;
  return f >> one ? one : "unknown";
}

} // namespace

std::string strip_hex_escapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // A group is six characters, the marker and two more, so "aIL--80b" becomes "ab". A group cut
    // short by the end of the text is copied as it is.
    if (s.compare(i, 4, "IL--") == 0 && i + 6 <= s.size()) {
      i += 6;
    } else {
      out += s[i];
      ++i;
    }
  }
  return out;
}

std::string read_file(const std::filesystem::path &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f)
    throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void run_cases(const std::string &name, std::string_view in, std::vector<bench_case> &cases,
               std::vector<char> &out, int rounds) {
  std::cerr << name << ": " << in.size() << " bytes, warming up\n";
  for (bench_case &c : cases)
    run_once(c, in, out, false);
  // Disagreement throws here, before time is spent on the rounds.
  check_agreement(name, cases);
  for (int r = 0; r < rounds; ++r) {
    std::cerr << name << ": round " << r + 1 << " of " << rounds << "\n";
    for (bench_case &c : cases)
      run_once(c, in, out, true);
  }
}

std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

double megabytes_per_second(size_t bytes, double seconds) {
  return double(bytes) / seconds / 1e6;
}

const bench_case &find_case(const corpus_result &r, const std::string &label) {
  for (const bench_case &c : r.cases)
    if (c.label == label)
      return c;
  throw std::logic_error("no case " + label);
}

// Takes times, not rates, so b is on top: medians of 0.05 s for a and 0.2 s for b give 4.
double speedup(const bench_case &a, const bench_case &b) {
  return summarize(b.seconds).median / summarize(a.seconds).median;
}

void print_figures(const std::vector<corpus_result> &results, const std::string &against) {
  std::cout << "| corpus | converter | median MB/s | min-max MB/s | vs " << against << " |\n"
            << "| --- | --- | ---: | ---: | ---: |\n";
  for (const corpus_result &r : results) {
    // Each corpus needs a case marked baseline, as the last column dereferences base; with
    // several, the last one counts.
    const bench_case *base = nullptr;
    for (const bench_case &c : r.cases)
      if (c.baseline)
        base = &c;
    for (const bench_case &c : r.cases) {
      const summary s = summarize(c.seconds);
      std::cout << "| " << r.name << " | " << c.label << " | "
                << fixed(megabytes_per_second(r.bytes, s.median), 0) << " | "
                << fixed(megabytes_per_second(r.bytes, s.max), 0) << "-"
                << fixed(megabytes_per_second(r.bytes, s.min), 0) << " | "
                << fixed(speedup(c, *base), 2) << "x |\n";
    }
  }
}

void print_targets_head() {
  std::cout << "| target | rows | measured | met |\n| --- | --- | ---: | --- |\n";
}

void print_target(const corpus_result &r, const target &t) {
  // The unrounded ratio is judged: 1.996 against a goal of 2 prints as 2.00x but "no".
  const double measured = speedup(find_case(r, t.faster), find_case(r, t.slower));
  std::cout << "| " << r.name << ": " << t.what << ", >= " << fixed(t.goal, 2) << "x | " << t.faster
            << " / " << t.slower << " | " << fixed(measured, 2) << "x | "
            << (measured >= t.goal ? "yes" : "no") << " |\n";
}

std::string machine_line(int cpu) {
  std::ostringstream s;
  s << first_line_of("/proc/cpuinfo", "model name") << ", " << std::thread::hardware_concurrency()
    << " logical CPUs (pinned to CPU " << cpu << "); g++ " << __VERSION__ << "; glibc "
    << gnu_get_libc_version() << "; ICU " << U_ICU_VERSION << "; load average " << load_average();
  return s.str();
}

} // namespace bench
