// The four allocation functions of allocation_fake.h, as its two ways in call them: each passes
// the allocator it forwards to and the return address of its own caller.
#pragma once

#include <cstddef>

namespace allocation_fake::detail {

struct forward_allocator {
  void *(*malloc)(size_t size);
  void *(*calloc)(size_t count, size_t size);
  void *(*realloc)(void *block, size_t size);
  void (*free)(void *block);
};

void *malloc(const forward_allocator &to, const void *caller, size_t size);
void *calloc(const forward_allocator &to, const void *caller, size_t count, size_t size);
void *realloc(const forward_allocator &to, const void *caller, void *block, size_t size);
void free(const forward_allocator &to, void *block);

} // namespace allocation_fake::detail
