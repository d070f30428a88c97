// The way into allocation_fake.h for code linked into the test program: with --wrap=malloc (and
// calloc, realloc, free) the linker sends the program's calls to the __wrap_ functions here, and
// resolves the __real_ names to the allocator that would otherwise have served them: the C
// library's, or a sanitizer's interceptor in a sanitized build.
#include <cstddef>

#include "tests/support/allocation_fake_calls.h"

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);
}

namespace {

constexpr allocation_fake::detail::forward_allocator unwrapped{__real_malloc, __real_calloc,
                                                               __real_realloc, __real_free};

} // namespace

extern "C" {

void *__wrap_malloc(size_t size) {
  return allocation_fake::detail::malloc(unwrapped, __builtin_return_address(0), size);
}

void *__wrap_calloc(size_t count, size_t size) {
  return allocation_fake::detail::calloc(unwrapped, __builtin_return_address(0), count, size);
}

void *__wrap_realloc(void *block, size_t size) {
  return allocation_fake::detail::realloc(unwrapped, __builtin_return_address(0), block, size);
}

void __wrap_free(void *block) {
  allocation_fake::detail::free(unwrapped, block);
}

} // extern "C"
