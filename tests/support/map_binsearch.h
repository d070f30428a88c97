// The binary search of a sorted mapping table, the lookup that the mapping tables are specified
// with: the reference that the tests check the module's one-probe lookups against, and that the
// micro-benchmarks measure them against. Header-only, like gb18030_reference.h, for builds without
// the tests.
#pragma once

#include <cstdint>

#include "icv/gb18030_tables.h"

namespace map_reference {

// Index of the record of tab[0..count) whose key is `key`, or -1 (also for a count of 0 or less).
[[nodiscard]] inline int32_t binsearch(uint32_t key, const map_entry *tab, int32_t count) {
  int32_t lo = 0;
  int32_t hi = count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (key < tab[mid].key)
      hi = mid - 1;
    else if (key > tab[mid].key)
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

} // namespace map_reference
