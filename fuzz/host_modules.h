// The modules of every pair, loaded from their files through the host layer as a host loads them,
// once per process and before libFuzzer starts, so that their coverage counts from the first
// input; and the two modules of each source, there through UTF-8 and back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz/pairs_under_fuzz.h"
#include "host/icv_host.h"

namespace fuzz {

inline const std::vector<icv_host::module> &every_host_module() {
  static const std::vector<icv_host::module> modules = [] {
    std::vector<icv_host::module> loaded;
    keep_transliteration_loaded();
    for (const pair_under_fuzz &p : pairs_under_fuzz())
      loaded.push_back(icv_host::module::load_file(p.file));
    return loaded;
  }();
  return modules;
}

inline const bool every_host_module_loaded_at_start = (every_host_module(), true);

} // namespace fuzz

// The module of the pair.
inline const icv_host::module &host_module_of(const pair_under_fuzz &p) {
  const std::vector<pair_under_fuzz> &pairs = pairs_under_fuzz();
  return fuzz::every_host_module()[static_cast<size_t>(&p - pairs.data())];
}

// The pair from one charset to another, which the build must make.
inline const pair_under_fuzz &pair_between(std::string_view from, std::string_view to) {
  for (const pair_under_fuzz &p : pairs_under_fuzz())
    if (from == p.from && to == p.to)
      return p;
  std::fprintf(stderr, "the build makes no pair from %.*s to %.*s\n", static_cast<int>(from.size()),
               from.data(), static_cast<int>(to.size()), to.data());
  std::abort();
}
