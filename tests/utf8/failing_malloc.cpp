#include "tests/utf8/failing_malloc.h"

#include <atomic>

namespace {
std::atomic<bool> fail_next_call{false};
std::atomic<size_t> call_count{0};
} // namespace

// The linker resolves __real_malloc to the allocator that would otherwise have been called: the
// C library's, or the sanitizer's interceptor in a sanitized build.
extern "C" void *__real_malloc(size_t size);

extern "C" void *__wrap_malloc(size_t size) {
  call_count.fetch_add(1);
  if (fail_next_call.exchange(false))
    return nullptr;
  return __real_malloc(size);
}

namespace failing_malloc {

void fail_next() {
  fail_next_call.store(true);
}

size_t calls() {
  return call_count.load();
}

} // namespace failing_malloc
