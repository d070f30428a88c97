// The conversion module of every pair as a host sees it (fuzz/module_under_test.h), each loaded
// once per process, before libFuzzer starts so that the coverage of each counts from the first
// input, and kept loaded.
#pragma once

#include <cstddef>
#include <vector>

#include "fuzz/module_under_test.h"
#include "fuzz/pairs_under_fuzz.h"

namespace fuzz {

// The entry points of every pair's module, in the order of pairs_under_fuzz().
inline const std::vector<module_entry_points> &every_module() {
  static const std::vector<module_entry_points> modules = [] {
    std::vector<module_entry_points> loaded;
    keep_transliteration_loaded();
    for (const pair_under_fuzz &p : pairs_under_fuzz())
      loaded.push_back(load_entry_points(p.file));
    return loaded;
  }();
  return modules;
}

inline const bool every_module_loaded_at_start = (every_module(), true);

} // namespace fuzz

// The entry points of the pair's module.
inline const module_entry_points &module_of(const pair_under_fuzz &p) {
  const std::vector<pair_under_fuzz> &pairs = pairs_under_fuzz();
  return fuzz::every_module()[static_cast<size_t>(&p - pairs.data())];
}
