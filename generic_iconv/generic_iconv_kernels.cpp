/*
 * Settles which row a table runs and keeps it in active_, which stays null until the first choice.
 * The environment is read through one process-wide cache, so every table sees the same name, while
 * force overwrites one table's choice directly.
 */
#include "generic_iconv/generic_iconv_kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace generic_engine {

namespace {

// Stands for "not read yet" in named_kernel_seen, since secure_getenv returns null for a variable
// that is not set.
constexpr char not_read[] = "";

std::atomic<const char *> named_kernel_seen{not_read};

} // namespace

const char *named_kernel() {
  const char *named = named_kernel_seen.load(std::memory_order_relaxed);
  // Compares addresses, not text, so a cached null counts as read and the environment is not asked
  // again.
  if (named == not_read) {
    named = secure_getenv("ICV_KERNEL");
    named_kernel_seen.store(named, std::memory_order_relaxed);
  }
  return named;
}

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

const kernel_row *kernel_table::choice_for(const char *named) const {
  // Row 0 is the fallback without a support check, so a table needs at least one row.
  const kernel_row *best = &rows_[0];
  for (const kernel_row &row : rows()) {
    if (!row.supported())
      continue;
    // A named row wins even if only_when_named; an unsupported one was skipped above, leaving the
    // default choice.
    if (named != nullptr && std::strcmp(row.name(), named) == 0)
      return &row;
    if (row.chosen_by_default())
      best = &row;
  }
  return best;
}

const kernel_row *kernel_table::choose_best() {
  const kernel_row *chosen = choice_for(named_kernel());
  active_.store(chosen, std::memory_order_relaxed);
  return chosen;
}

} // namespace generic_engine
