/*
 * Collects the words of one /proc/cpuinfo line into a set and sorts a fixed per-architecture
 * feature list into present and absent ones, joined into one line of text.
 */
#include "bench/processor_features.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

namespace bench {

namespace {

// The words of the first line of /proc/cpuinfo that starts with key, after its colon.
std::set<std::string> cpuinfo_words(const std::string &key) {
  std::ifstream f("/proc/cpuinfo");
  for (std::string line; std::getline(f, line);) {
    if (line.rfind(key, 0) != 0 || line.find(':') == std::string::npos)
      continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  // An unreadable file or a missing key ends here with an empty set, and the report then lists
  // each wanted feature as lacking.
  return {};
}

} // namespace

std::string processor_features() {
#if defined(__x86_64__)
  const std::set<std::string> flags = cpuinfo_words("flags");
  const std::vector<std::string> wanted = {"avx512_vbmi2", "avx512vbmi", "avx512bw", "avx2",
                                           "bmi2",         "sse4_1",     "ssse3"};
#elif defined(__aarch64__)
  const std::set<std::string> flags = cpuinfo_words("Features");
  const std::vector<std::string> wanted = {"asimd"};
#else
  const std::set<std::string> flags;
  const std::vector<std::string> wanted;
#endif
  std::string has;
  std::string lacks;
  // Each name brings its own leading space, so the pieces join directly, as in "has avx2 bmi2;
  // lacks avx512bw". Names keep the order of wanted.
  for (const std::string &feature : wanted)
    (flags.contains(feature) ? has : lacks) += " " + feature;
  return "has" + (has.empty() ? std::string(" none of those the kernels use") : has) +
         (lacks.empty() ? "" : "; lacks" + lacks);
}

} // namespace bench
