/*
 * Finds a key's index by repeatedly halving a table that must be sorted by ascending key.
 */
#include "encodings/gb18030/gb18030_tables.h"

namespace detail {

int32_t binsearch(uint32_t key, const map_entry *tab, int32_t count) {
  int32_t lo = 0;
  // An empty table makes this -1, so the loop is skipped.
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

} // namespace detail
