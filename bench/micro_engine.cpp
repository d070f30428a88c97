// Micro-benchmarks of the whole path: a 64 KiB buffer through the engine's _generic_iconv on a
// GB18030 -> UTF-8 state, and, for comparison, the same characters through the four descriptor
// slots called in a plain loop (read, to UCS-4, to the target code, write). The difference between
// the two is what the engine's loop adds per character. The module's specialised instance runs
// the same buffers with each kernel of its table that the processor supports.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/micro_inputs.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/generic_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace {

constexpr size_t input_bytes = 64 * 1024;

bench::char_width width_of(const benchmark::State &state) {
  return static_cast<bench::char_width>(state.range(0));
}

// A GB18030 -> UTF-8 state opened in the engine, with the given flags and conversion function
// (null: the generic instance); closed on destruction.
class engine_state {
public:
  explicit engine_state(int flags, conversion_fn_t conversion = nullptr) {
    st_ = static_cast<generic_state *>(std::calloc(1, sizeof(generic_state)));
    if (st_ == nullptr)
      std::abort();
    st_->from_enc = &gb18030_desc;
    st_->to_enc = &utf8_desc;
    if (_generic_iconv_open(st_) == 0)
      std::abort();
    st_->flags = flags;
    st_->conversion = conversion;
  }
  engine_state(const engine_state &) = delete;
  engine_state &operator=(const engine_state &) = delete;
  ~engine_state() {
    _generic_iconv_close(st_);
    std::free(st_);
  }
  generic_state *get() const { return st_; }

private:
  generic_state *st_;
};

void convert(benchmark::State &state, int flags, conversion_fn_t conversion = nullptr) {
  const std::string in = bench::make_input(width_of(state), input_bytes);
  std::vector<char> out(in.size() * 3);
  engine_state st(flags, conversion);
  for (auto _ : state) {
    const char *next = in.data();
    size_t left = in.size();
    char *put = out.data();
    size_t room = out.size();
    if (_generic_iconv(st.get(), &next, &left, &put, &room) != 0 || left != 0)
      state.SkipWithError("conversion failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(bench::total(state, in.size()));
}

void generic_iconv(benchmark::State &state) {
  convert(state, 0);
}
void generic_iconv_unhex(benchmark::State &state) {
  convert(state, CONV_UNHEX_ILLEGAL);
}

void specialised_iconv(benchmark::State &state, const generic_engine::kernel_row *kernel) {
  if (!pairs::gb18030_utf8_kernels.force(kernel->name())) {
    state.SkipWithError(
        (std::string("this processor does not run the kernel ") + kernel->name()).c_str());
    return;
  }
  convert(state, 0, gb18030_utf8_iconv);
  pairs::gb18030_utf8_kernels.choose_best();
}

void descriptor_slots(benchmark::State &state) {
  const std::string in = bench::make_input(width_of(state), input_bytes);
  std::vector<unsigned char> out(in.size() * 3);
  const auto *p = reinterpret_cast<const unsigned char *>(in.data());
  engine_state st(0);
  for (auto _ : state) {
    size_t put = 0;
    for (size_t at = 0; at < in.size();) {
      uint32_t inc = 0;
      uint32_t ucs4[1];
      size_t ucs4_len = 0;
      uint32_t target = 0;
      at += static_cast<size_t>(gb18030_desc.read_char(st.get(), p + at, in.size() - at, &inc));
      if (gb18030_desc.inc_to_ucs4(ucs4, &ucs4_len, inc) <= 0 ||
          utf8_desc.ucs4_to_inc(&target, ucs4, ucs4_len) <= 0)
        state.SkipWithError("no mapping");
      put += static_cast<size_t>(
          utf8_desc.output_char(st.get(), target, out.data() + put, out.size() - put));
    }
    benchmark::DoNotOptimize(put);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(bench::total(state, in.size()));
}

void widths(benchmark::internal::Benchmark *b) {
  b->ArgName("width")->Arg(1)->Arg(2)->Arg(4)->Arg(0);
}

BENCHMARK(generic_iconv)->Apply(widths);
BENCHMARK(generic_iconv_unhex)->Apply(widths);
// specialised_iconv/KERNEL for each kernel of the table.
const bool specialised_registered = [] {
  for (const generic_engine::kernel_row &kernel : pairs::gb18030_utf8_kernels.rows())
    benchmark::RegisterBenchmark((std::string("specialised_iconv/") + kernel.name()).c_str(),
                                 specialised_iconv, &kernel)
        ->Apply(widths);
  return true;
}();
BENCHMARK(descriptor_slots)->Apply(widths);

} // namespace
