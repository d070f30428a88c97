#include "bench/kernel_peer.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "generic_iconv/generic_iconv.h"
#include "icv/descriptors.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace bench {

namespace {

generic_engine::kernel_table &kernels() {
  return detail::gb18030_utf8_kernels;
}

// Entry points over the linked instance, as the module's open, conversion and close make them:
// a GB18030 to UTF-8 state that runs the specialised instance.
void *open_attr(int flags, void * /*reserved*/) {
  auto *st = static_cast<generic_state *>(std::calloc(1, sizeof(generic_state)));
  if (st == nullptr)
    throw std::bad_alloc();
  st->from_enc = &gb18030_desc;
  st->to_enc = &utf8_desc;
  st->conversion = gb18030_utf8_iconv;
  if (_generic_iconv_open(st) == 0)
    throw std::runtime_error("the linked instance's open failed");
  st->flags = flags;
  return st;
}

size_t convert(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
               size_t *outbytesleft) {
  return _generic_iconv(static_cast<generic_state *>(cd), inbuf, inbytesleft, outbuf, outbytesleft);
}

void close(void *cd) {
  _generic_iconv_close(static_cast<generic_state *>(cd));
  std::free(cd);
}

const icv_host::entry_points linked_instance = {nullptr, open_attr, convert,
                                                close,   nullptr,   nullptr};

class kernel_handle final : public converter {
public:
  kernel_handle(std::string kernel, int flags)
      : kernel_(std::move(kernel)), handle_(module_converter(linked_instance, flags)) {}
  kernel_handle(const kernel_handle &) = delete;
  kernel_handle &operator=(const kernel_handle &) = delete;
  ~kernel_handle() override { kernels().choose_best(); }

  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    if (!kernels().force(kernel_.c_str()))
      throw std::runtime_error("this processor does not run the kernel " + kernel_);
    return handle_->run(in, out, window);
  }

private:
  std::string kernel_;
  std::unique_ptr<converter> handle_;
};

} // namespace

std::vector<std::string> runnable_kernels() {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : kernels().rows())
    if (row.supported())
      names.emplace_back(row.name());
  return names;
}

std::vector<std::string> all_kernels() {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : kernels().rows())
    names.emplace_back(row.name());
  return names;
}

std::string named_kernel() {
  const char *named = generic_engine::named_kernel();
  return named == nullptr ? std::string() : named;
}

std::string default_kernel() {
  return kernels().choose_best()->name();
}

bool chosen_by_default(const std::string &kernel, bool reverse) {
  const generic_engine::kernel_table &table =
      reverse ? detail::utf8_gb18030_kernels : detail::gb18030_utf8_kernels;
  for (const generic_engine::kernel_row &row : table.rows())
    if (row.name() == kernel)
      return row.chosen_by_default();
  return false;
}

std::unique_ptr<converter> kernel_converter(const std::string &kernel, int flags) {
  return std::make_unique<kernel_handle>(kernel, flags);
}

} // namespace bench
