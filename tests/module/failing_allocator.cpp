#include "tests/module/failing_allocator.h"

#include <link.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The C library's own allocator, under the names it exports besides malloc, calloc and free.
extern "C" void *__libc_malloc(size_t size) noexcept;
extern "C" void *__libc_calloc(size_t count, size_t size) noexcept;
extern "C" void __libc_free(void *p) noexcept;

namespace {

// The watched object's address range, its loaded segments from lowest to highest.
uintptr_t watched_begin;
uintptr_t watched_end;
bool watching;
int countdown; // the watched allocation that fails, counting down to it; 0: none

// Allocations from the watched object that are still live. Fixed room: the allocator itself must
// not allocate.
std::array<void *, 256> live_blocks;
size_t live_count;

bool from_watched_object(const void *caller) {
  const auto address = reinterpret_cast<uintptr_t>(caller);
  return watching && address >= watched_begin && address < watched_end;
}

// Whether the watched allocation about to be made is the one that fails.
bool next_watched_fails() {
  if (countdown == 0)
    return false;
  return --countdown == 0;
}

void *record(void *p) {
  if (p != nullptr && live_count < live_blocks.size())
    live_blocks[live_count++] = p;
  return p;
}

void forget(void *p) {
  for (size_t i = 0; i < live_count; ++i) {
    if (live_blocks[i] == p) {
      live_blocks[i] = live_blocks[--live_count];
      return;
    }
  }
}

struct range_search {
  uintptr_t address;
  uintptr_t begin;
  uintptr_t end;
};

int find_object(dl_phdr_info *info, size_t, void *data) {
  auto *search = static_cast<range_search *>(data);
  uintptr_t begin = UINTPTR_MAX;
  uintptr_t end = 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD)
      continue;
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    begin = start < begin ? start : begin;
    end = start + segment.p_memsz > end ? start + segment.p_memsz : end;
  }
  if (search->address < begin || search->address >= end)
    return 0;
  search->begin = begin;
  search->end = end;
  return 1;
}

} // namespace

namespace failing_allocator {

void watch_object_containing(const void *address) {
  range_search search{reinterpret_cast<uintptr_t>(address), 0, 0};
  dl_iterate_phdr(find_object, &search);
  watched_begin = search.begin;
  watched_end = search.end;
  countdown = 0;
  watching = search.end != 0;
}

void fail_nth(int n) {
  countdown = n;
}

int live() {
  return static_cast<int>(live_count);
}

void stop() {
  watching = false;
  countdown = 0;
}

} // namespace failing_allocator

extern "C" void *malloc(size_t size) noexcept {
  if (!from_watched_object(__builtin_return_address(0)))
    return __libc_malloc(size);
  return next_watched_fails() ? nullptr : record(__libc_malloc(size));
}

extern "C" void *calloc(size_t count, size_t size) noexcept {
  if (!from_watched_object(__builtin_return_address(0)))
    return __libc_calloc(count, size);
  return next_watched_fails() ? nullptr : record(__libc_calloc(count, size));
}

extern "C" void free(void *p) noexcept {
  if (p != nullptr && live_count > 0)
    forget(p);
  __libc_free(p);
}
