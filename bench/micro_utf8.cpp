// Micro-benchmarks of the UTF-8 side of a conversion: writing one character through the
// descriptor's output_char slot, for code points of one, two and three bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/micro_inputs.h"
#include "encodings/utf8/utf8.h"

namespace {

void output_char(benchmark::State &state) {
  // 4096 code points of the requested UTF-8 length, cycled.
  const int bytes = static_cast<int>(state.range(0));
  const uint32_t first = bytes == 1 ? 0x20 : bytes == 2 ? 0x80 : 0x4E00;
  std::vector<uint32_t> codes(4096);
  for (size_t i = 0; i < codes.size(); ++i)
    codes[i] = first + static_cast<uint32_t>(i % (bytes == 1 ? 95 : 1024));
  std::vector<unsigned char> out(codes.size() * 3);
  generic_state st{};
  for (auto _ : state) {
    size_t at = 0;
    for (uint32_t inc : codes)
      at += static_cast<size_t>(utf8_desc.output_char(&st, inc, out.data() + at, out.size() - at));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(bench::total(state, codes.size()));
}

BENCHMARK(output_char)->ArgName("bytes")->Arg(1)->Arg(2)->Arg(3);

} // namespace
