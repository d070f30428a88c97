// The conversion module as a host sees it: the shared object loaded from its file with dlopen and
// its entry points resolved by name, with the types that the module's header declares for them.
// Where the build names one module's path as ICV_MODULE_FILE, module_under_test() is that module,
// loaded once per process and kept loaded.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "icv/entry_points.h"

// Every behaviour flag of the module.
inline constexpr int every_flag = CONV_SKIP_NUL | CONV_SUBST_INVALID | CONV_DROP_ILLEGAL |
                                  CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL | CONV_DROP_NON_ID |
                                  CONV_HEX_NON_ID | CONV_UNHEX_NON_ID | CONV_TRANSLIT_NON_ID;

struct module_entry_points {
  decltype(&_icv_open_attr) open_attr;
  decltype(&_icv_iconv) iconv;
  decltype(&_icv_close) close;
  decltype(&_icv_iconvstr) iconvstr;
};

namespace fuzz {

template <typename F> F resolve_entry_point(void *dl, const char *name) {
  void *sym = dlsym(dl, name);
  if (sym == nullptr) {
    std::fprintf(stderr, "module has no entry point %s\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(sym);
}

inline module_entry_points load_entry_points(const char *file) {
  void *dl = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", file, dlerror());
    std::abort();
  }
  module_entry_points e{};
  e.open_attr = resolve_entry_point<decltype(e.open_attr)>(dl, "_icv_open_attr");
  e.iconv = resolve_entry_point<decltype(e.iconv)>(dl, "_icv_iconv");
  e.close = resolve_entry_point<decltype(e.close)>(dl, "_icv_close");
  e.iconvstr = resolve_entry_point<decltype(e.iconvstr)>(dl, "_icv_iconvstr");
  return e;
}

} // namespace fuzz

#ifdef ICV_MODULE_FILE
// The entry points of the module, loading it on first use.
inline const module_entry_points &module_under_test() {
  static const module_entry_points entry = fuzz::load_entry_points(ICV_MODULE_FILE);
  return entry;
}
#endif
