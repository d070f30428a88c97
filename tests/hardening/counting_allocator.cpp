// See counting_allocator.h. Nothing here may allocate: the bookkeeping is a fixed table, and the
// C library's own allocator functions do the work.
#include "tests/hardening/counting_allocator.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
void __libc_free(void *ptr);
}

namespace {

uintptr_t watched_begin = 0;
uintptr_t watched_end = 0;
size_t allocations = 0;
constexpr size_t no_failure = SIZE_MAX;
size_t failing_index = no_failure;

// The module holds a handful of records per handle; room for many handles at once.
constexpr size_t live_capacity = 1024;
void *live[live_capacity];

bool from_module(const void *caller) {
  const auto at = reinterpret_cast<uintptr_t>(caller);
  return at >= watched_begin && at < watched_end;
}

void remember(void *ptr) {
  for (void *&slot : live)
    if (slot == nullptr) {
      slot = ptr;
      return;
    }
  __builtin_trap(); // more live records than any test makes
}

void forget(void *ptr) {
  for (void *&slot : live)
    if (slot == ptr) {
      slot = nullptr;
      return;
    }
}

// Counts one allocation of the module; true when it is the one to fail.
bool module_allocation_fails() { return allocations++ == failing_index; }

} // namespace

namespace counting_allocator {

void watch_code_range(const void *begin, const void *end) {
  watched_begin = reinterpret_cast<uintptr_t>(begin);
  watched_end = reinterpret_cast<uintptr_t>(end);
}

size_t module_allocations() { return allocations; }

size_t module_live_allocations() {
  size_t n = 0;
  for (void *slot : live)
    n += slot != nullptr ? 1 : 0;
  return n;
}

void fail_allocation(size_t index) {
  allocations = 0;
  failing_index = index;
}

void fail_none() {
  allocations = 0;
  failing_index = no_failure;
}

} // namespace counting_allocator

extern "C" {

__attribute__((visibility("default"))) void *malloc(size_t size) {
  if (!from_module(__builtin_return_address(0)))
    return __libc_malloc(size);
  if (module_allocation_fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  void *ptr = __libc_malloc(size);
  if (ptr != nullptr)
    remember(ptr);
  return ptr;
}

__attribute__((visibility("default"))) void *calloc(size_t count, size_t size) {
  if (!from_module(__builtin_return_address(0)))
    return __libc_calloc(count, size);
  if (module_allocation_fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  void *ptr = __libc_calloc(count, size);
  if (ptr != nullptr)
    remember(ptr);
  return ptr;
}

__attribute__((visibility("default"))) void *realloc(void *ptr, size_t size) {
  if (!from_module(__builtin_return_address(0)))
    return __libc_realloc(ptr, size);
  if (module_allocation_fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  void *moved = __libc_realloc(ptr, size);
  if (moved != nullptr) {
    forget(ptr);
    remember(moved);
  }
  return moved;
}

__attribute__((visibility("default"))) void free(void *ptr) {
  if (ptr != nullptr)
    forget(ptr);
  __libc_free(ptr);
}

} // extern "C"
