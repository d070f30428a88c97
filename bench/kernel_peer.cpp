/*
 * Runs the conversion instances linked into the benchmark through the same converter interface as
 * a loaded module, with a kernel chosen by name. A converter wraps static entry points that open,
 * run and close an engine state, and forces its kernel in the direction's table before each run.
 * That table is shared by the whole process, so converters of one direction must not run
 * concurrently with different kernels. The remaining functions query the same tables.
 */
#include "bench/kernel_peer.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv.h"
#include "icv/descriptors.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace bench {

namespace {

generic_engine::kernel_table &kernels(direction d) {
  return d == direction::forward ? pairs::gb18030_utf8_kernels : pairs::utf8_gb18030_kernels;
}

// Entry points over a linked instance, as the module's open, conversion and close make them: a
// state of the pair's descriptors that runs its specialised instance.
template <const encoding_desc *From, const encoding_desc *To, auto Conversion>
void *open_attr(int flags, void * /*reserved*/) {
  auto *st = static_cast<generic_state *>(std::calloc(1, sizeof(generic_state)));
  if (st == nullptr)
    throw std::bad_alloc();
  // The descriptors and the conversion are in place before the engine's open runs, while the flags
  // are stored after it, so open sees them as zero.
  st->from_enc = From;
  st->to_enc = To;
  st->conversion = Conversion;
  if (_generic_iconv_open(st) == 0)
    throw std::runtime_error("the linked instance's open failed");
  st->flags = flags;
  return st;
}

size_t convert(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
               size_t *outbytesleft) {
  return _generic_iconv(static_cast<generic_state *>(cd), inbuf, inbytesleft, outbuf, outbytesleft);
}

// The engine's close comes first because it still reads the state; the memory came from calloc, so
// free releases it, not delete.
void close(void *cd) {
  _generic_iconv_close(static_cast<generic_state *>(cd));
  std::free(cd);
}

const icv_host::entry_points forward_instance = {
    nullptr, open_attr<&gb18030_desc, &utf8_desc, gb18030_utf8_iconv>, convert, close, nullptr,
    nullptr};
// Here the UTF-8 side is the source and uses the strict descriptor, unlike the forward target.
const icv_host::entry_points reverse_instance = {
    nullptr, open_attr<&utf8_strict_desc, &gb18030_desc, utf8_gb18030_iconv>,
    convert, close,
    nullptr, nullptr};

class kernel_handle final : public converter {
public:
  // The kernel name is not checked here: an unknown or unsupported one throws only at the first
  // run.
  kernel_handle(std::string kernel, int flags, direction d)
      : kernel_(std::move(kernel)), table_(kernels(d)),
        handle_(module_converter(d == direction::forward ? forward_instance : reverse_instance,
                                 flags)) {}
  kernel_handle(const kernel_handle &) = delete;
  kernel_handle &operator=(const kernel_handle &) = delete;
  ~kernel_handle() override { table_.choose_best(); }

  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    // Another converter's run or destruction may have changed the table since the last call: with
    // A and B alive, B's run leaves B's kernel in place for A.
    if (!table_.force(kernel_.c_str()))
      throw std::runtime_error("this processor does not run the kernel " + kernel_);
    return handle_->run(in, out, window);
  }

private:
  std::string kernel_;
  generic_engine::kernel_table &table_;
  std::unique_ptr<converter> handle_;
};

} // namespace

std::vector<std::string> runnable_kernels(direction d) {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : kernels(d).rows())
    if (row.supported())
      names.emplace_back(row.name());
  return names;
}

std::vector<std::string> all_kernels(direction d) {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : kernels(d).rows())
    names.emplace_back(row.name());
  return names;
}

std::string named_kernel() {
  const char *named = generic_engine::named_kernel();
  return named == nullptr ? std::string() : named;
}

// Asking has a side effect: choose_best replaces a forced kernel, which a converter restores at
// its next run.
std::string default_kernel(direction d) {
  return kernels(d).choose_best()->name();
}

// A name that the table does not hold gives false.
bool chosen_by_default(const std::string &kernel, bool reverse) {
  const generic_engine::kernel_table &table =
      reverse ? pairs::utf8_gb18030_kernels : pairs::gb18030_utf8_kernels;
  for (const generic_engine::kernel_row &row : table.rows())
    if (row.name() == kernel)
      return row.chosen_by_default();
  return false;
}

std::unique_ptr<converter> kernel_converter(const std::string &kernel, int flags, direction d) {
  return std::make_unique<kernel_handle>(kernel, flags, d);
}

} // namespace bench
