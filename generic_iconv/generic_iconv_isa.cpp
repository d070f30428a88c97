#include "generic_iconv/generic_iconv_isa.h"

#include <atomic>

namespace generic_engine {

namespace {

// Set beside the features once they are detected, so that 0 means "not yet".
constexpr uint32_t detected = uint32_t{1} << 31;
static_assert(cpu_feature_count < 31);

std::atomic<uint32_t> features_seen{0};

uint32_t detect_features() {
  uint32_t bits = 0;
#if defined(__x86_64__)
  // __builtin_cpu_supports takes only a literal: one test per feature of ICV_CPU_FEATURES. It also
  // asks the operating system whether it saves the vector registers that a feature uses.
  __builtin_cpu_init();
#define ICV_FEATURE_TEST(name) __builtin_cpu_supports(name) != 0,
  const bool has[cpu_feature_count] = {ICV_CPU_FEATURES(ICV_FEATURE_TEST)};
#undef ICV_FEATURE_TEST
  for (uint32_t f = 0; f < cpu_feature_count; ++f)
    if (has[f])
      bits |= uint32_t{1} << f;
#endif
  return bits;
}

} // namespace

uint32_t processor_features() {
  uint32_t seen = features_seen.load(std::memory_order_relaxed);
  if (seen == 0) {
    seen = detect_features() | detected;
    features_seen.store(seen, std::memory_order_relaxed);
  }
  return seen & ~detected;
}

} // namespace generic_engine
