// The processor features that decide which conversion kernels can run, as the operating system
// reports them (/proc/cpuinfo), for the benchmark report.
#pragma once

#include <string>

namespace bench {

// "has ... ; lacks ...": which of the features that the kernels use the processor has, among
// avx512_vbmi2, avx512vbmi, avx512bw, avx2, bmi2, sse4_1 and ssse3 on x86-64 (as Linux names
// them) and asimd on aarch64.
std::string processor_features();

} // namespace bench
