// The processor features that the ISA layer detects, against what the operating system reports
// (/proc/cpuinfo), and how feature lists become feature bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "generic_iconv/generic_iconv_isa.h"

using generic_engine::feature_bits;
using generic_engine::processor_features;

namespace {

// Bit f is feature f of the list; lists name their features in any order.
static_assert(feature_bits("ssse3") == 1u);
static_assert(feature_bits("popcnt,ssse3") == feature_bits("ssse3,popcnt"));
static_assert(feature_bits("") == 0u);

#if defined(__x86_64__)
// An AVX-512 processor of these kernels also runs the others: each set's features include those
// of the blocks that it calls (the AVX-512 kernel takes the AVX2 four-byte blocks, which take the
// SSE4.1 forms), as far as the compiler implies them.
static_assert((generic_engine::isa::avx2.features & generic_engine::isa::sse41.features) ==
              generic_engine::isa::sse41.features);

// The flags of the first processor in /proc/cpuinfo.
std::set<std::string> cpuinfo_flags() {
  std::ifstream f("/proc/cpuinfo");
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("flags", 0) != 0 || line.find(':') == std::string::npos)
      continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  return {};
}

TEST(isa, each_feature_detected_as_the_operating_system_reports_it) {
  const std::set<std::string> flags = cpuinfo_flags();
  if (flags.empty())
    GTEST_SKIP() << "no flags in /proc/cpuinfo";
  // Linux's names of the features, in the order of ICV_CPU_FEATURES.
  const char *const linux_names[] = {"ssse3",    "sse4_1",     "popcnt",      "avx2",
                                     "bmi1",     "bmi2",       "avx512f",     "avx512bw",
                                     "avx512vl", "avx512vbmi", "avx512_vbmi2"};
  static_assert(std::size(linux_names) == generic_engine::cpu_feature_count);
  for (uint32_t f = 0; f < generic_engine::cpu_feature_count; ++f)
    EXPECT_EQ((processor_features() >> f) & 1u, flags.contains(linux_names[f]) ? 1u : 0u)
        << generic_engine::cpu_feature_names[f];
}
#endif

} // namespace
