#include "generic_iconv/generic_iconv_kernels.h"

#include <cstring>

namespace generic_engine {

const char *kernel_table::active_name() {
  const kernel_row *row = active_.load(std::memory_order_relaxed);
  return (row != nullptr ? row : choose_best())->name();
}

bool kernel_table::force(const char *name) {
  for (const kernel_row &row : rows()) {
    if (std::strcmp(row.name(), name) == 0) {
      if (!row.supported())
        return false;
      active_.store(&row, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

const kernel_row *kernel_table::choose_best() {
  const kernel_row *best = &rows_[0];
  for (const kernel_row &row : rows())
    if (row.supported())
      best = &row;
  active_.store(best, std::memory_order_relaxed);
  return best;
}

} // namespace generic_engine
