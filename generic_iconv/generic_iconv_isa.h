// The instruction sets that plain-run kernels are written for, and the processor features that
// each one needs, written once: as the target attribute that its code is compiled with, and as
// the features that the processor must have for a kernel table to run it
// (generic_iconv_kernels.h). The processor's features are detected once per process.
//
// A feature list is a macro of a string literal (ICV_FEATURES_...), so that the compiler's target
// attribute takes it as it is (ICV_TARGET_...); the same literal, parsed at compile time, gives
// the instruction set's feature bits, which a kernel row compares with the processor's.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

// The features of each instruction set, in the target attribute's spelling.
#define ICV_FEATURES_SSE41 "ssse3,sse4.1,popcnt"
#define ICV_FEATURES_AVX2 "avx2,bmi,bmi2,ssse3,sse4.1,popcnt"
#define ICV_FEATURES_AVX512 "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// The attribute that compiles a function for an instruction set's features.
#define ICV_TARGET_SSE41 [[gnu::target(ICV_FEATURES_SSE41)]]
#define ICV_TARGET_AVX2 [[gnu::target(ICV_FEATURES_AVX2)]]
#define ICV_TARGET_AVX512 [[gnu::target(ICV_FEATURES_AVX512)]]

namespace generic_engine {

// The processor features that a feature list may name, in the target attribute's spelling. Each
// is a bit of a feature set: feature f is bit f.
#define ICV_CPU_FEATURES(X)                                                                        \
  X("ssse3")                                                                                       \
  X("sse4.1")                                                                                      \
  X("popcnt")                                                                                      \
  X("avx2")                                                                                        \
  X("bmi")                                                                                         \
  X("bmi2")                                                                                        \
  X("avx512f")                                                                                     \
  X("avx512bw")                                                                                    \
  X("avx512vl")                                                                                    \
  X("avx512vbmi")                                                                                  \
  X("avx512vbmi2")

#define ICV_FEATURE_NAME(name) name,
inline constexpr std::string_view cpu_feature_names[] = {ICV_CPU_FEATURES(ICV_FEATURE_NAME)};
#undef ICV_FEATURE_NAME
inline constexpr uint32_t cpu_feature_count = std::size(cpu_feature_names);

// Called by feature_bits for a name that is no feature, which stops the compilation there.
void not_a_processor_feature();

// The bits of the features of a comma-separated list. A name that is not a feature makes the
// call no constant expression, so that an instruction set that names one does not compile.
consteval uint32_t feature_bits(std::string_view list) {
  uint32_t bits = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    uint32_t bit = 0;
    for (uint32_t f = 0; f < cpu_feature_count; ++f)
      if (cpu_feature_names[f] == name)
        bit = uint32_t{1} << f;
    if (bit == 0)
      not_a_processor_feature();
    bits |= bit;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return bits;
}

// An instruction set of kernels: its name, which is also the name of its kernels in a table, and
// the features that the processor must have to run them.
struct instruction_set {
  const char *name;
  uint32_t features;
};

namespace isa {

// Every processor runs it.
inline constexpr instruction_set portable{"portable", 0};
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Every aarch64 processor has NEON, and the compiler's baseline includes it.
inline constexpr instruction_set neon{"neon", 0};
#endif
#if defined(__x86_64__)
inline constexpr instruction_set sse41{"sse41", feature_bits(ICV_FEATURES_SSE41)};
inline constexpr instruction_set avx2{"avx2", feature_bits(ICV_FEATURES_AVX2)};
inline constexpr instruction_set avx512{"avx512", feature_bits(ICV_FEATURES_AVX512)};
#endif

} // namespace isa

// The features of cpu_feature that this processor and its operating system support, detected on
// the first call (once per process; threads that race on it detect the same).
[[nodiscard]] uint32_t processor_features();

// Whether this processor runs the instruction set's code.
[[nodiscard]] inline bool processor_runs(const instruction_set &set) {
  return (processor_features() & set.features) == set.features;
}

} // namespace generic_engine
