// Micro-benchmarks of the GB18030 side of a conversion: reading one character, and turning its
// internal code into UCS-4 by binary search, by computed index, and through the descriptor slot.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/micro_inputs.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "tests/support/map_binsearch.h"

namespace {

constexpr size_t input_bytes = 64 * 1024;

bench::char_width width_of(const benchmark::State &state) {
  return static_cast<bench::char_width>(state.range(0));
}

// The internal codes of the characters of an input, as the reader produces them.
std::vector<uint32_t> codes_of(const std::string &in) {
  generic_state st{};
  std::vector<uint32_t> codes;
  const auto *p = reinterpret_cast<const unsigned char *>(in.data());
  for (size_t at = 0; at < in.size();) {
    uint32_t inc = 0;
    const int n = gb18030_desc.read_char(&st, p + at, in.size() - at, &inc);
    at += static_cast<size_t>(n);
    codes.push_back(inc);
  }
  return codes;
}

void read_char(benchmark::State &state) {
  const std::string in = bench::make_input(width_of(state), input_bytes);
  const auto *p = reinterpret_cast<const unsigned char *>(in.data());
  generic_state st{};
  size_t chars = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < in.size(); ++chars) {
      uint32_t inc = 0;
      const int n = gb18030_desc.read_char(&st, p + at, in.size() - at, &inc);
      benchmark::DoNotOptimize(inc);
      at += static_cast<size_t>(n);
    }
  }
  state.SetBytesProcessed(bench::total(state, in.size()));
  state.SetItemsProcessed(static_cast<int64_t>(chars));
}

// Lookup of two- and four-byte codes with the search that the descriptor's mapping specifies.
void lookup_binsearch(benchmark::State &state) {
  const std::vector<uint32_t> codes = codes_of(bench::make_input(width_of(state), input_bytes));
  for (auto _ : state)
    for (uint32_t inc : codes) {
      const bool two = inc <= 0xFFFF;
      const int32_t i = map_reference::binsearch(inc, two ? gbk_unicode_tab : gbk4_unicode_tab,
                                                 two ? GBK_UNICODE_TAB_LEN : GBK4_UNICODE_TAB_LEN);
      benchmark::DoNotOptimize(i);
    }
  state.SetItemsProcessed(bench::total(state, codes.size()));
}

// The same answers by one probe at the computed index.
void lookup_indexed(benchmark::State &state) {
  const std::vector<uint32_t> codes = codes_of(bench::make_input(width_of(state), input_bytes));
  for (auto _ : state)
    for (uint32_t inc : codes) {
      uint32_t ucs4 = 0;
      benchmark::DoNotOptimize(encodings::gb18030_to_ucs4_fast(inc, &ucs4));
      benchmark::DoNotOptimize(ucs4);
    }
  state.SetItemsProcessed(bench::total(state, codes.size()));
}

// What the engine calls per character: the descriptor's inc_to_ucs4 slot.
void inc_to_ucs4_slot(benchmark::State &state) {
  const std::vector<uint32_t> codes = codes_of(bench::make_input(width_of(state), input_bytes));
  for (auto _ : state)
    for (uint32_t inc : codes) {
      uint32_t ucs4 = 0;
      size_t len = 0;
      benchmark::DoNotOptimize(gb18030_desc.inc_to_ucs4(&ucs4, &len, inc));
      benchmark::DoNotOptimize(ucs4);
    }
  state.SetItemsProcessed(bench::total(state, codes.size()));
}

void widths(benchmark::internal::Benchmark *b) {
  b->ArgName("width")->Arg(1)->Arg(2)->Arg(4)->Arg(0);
}

BENCHMARK(read_char)->Apply(widths);
BENCHMARK(lookup_binsearch)->ArgName("width")->Arg(2)->Arg(4);
BENCHMARK(lookup_indexed)->ArgName("width")->Arg(2)->Arg(4);
BENCHMARK(inc_to_ucs4_slot)->Apply(widths);

} // namespace
