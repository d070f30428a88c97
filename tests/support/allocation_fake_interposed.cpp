// The way into allocation_fake.h for code that the test program loads: the program's own malloc,
// calloc, realloc and free, exported so that a loaded module resolves to them, forwarding to the
// C library's allocator under the other names it exports them by.
#include <cstddef>

#include "tests/support/allocation_fake_calls.h"

extern "C" {
void *__libc_malloc(size_t size) noexcept;
void *__libc_calloc(size_t count, size_t size) noexcept;
void *__libc_realloc(void *block, size_t size) noexcept;
void __libc_free(void *block) noexcept;
}

namespace {

constexpr allocation_fake::detail::forward_allocator c_library{__libc_malloc, __libc_calloc,
                                                               __libc_realloc, __libc_free};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void *malloc(size_t size) noexcept {
  return allocation_fake::detail::malloc(c_library, __builtin_return_address(0), size);
}

__attribute__((visibility("default"))) void *calloc(size_t count, size_t size) noexcept {
  return allocation_fake::detail::calloc(c_library, __builtin_return_address(0), count, size);
}

__attribute__((visibility("default"))) void *realloc(void *block, size_t size) noexcept {
  return allocation_fake::detail::realloc(c_library, __builtin_return_address(0), block, size);
}

__attribute__((visibility("default"))) void free(void *block) noexcept {
  allocation_fake::detail::free(c_library, block);
}

} // extern "C"
