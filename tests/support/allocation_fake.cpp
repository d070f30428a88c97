// The bookkeeping of allocation_fake.h. Nothing here may allocate: the live blocks are kept in a
// fixed table, and the allocator forwarded to does the work.
#include "tests/support/allocation_fake.h"

#include <link.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "tests/support/allocation_fake_calls.h"

namespace {

// The watched object's address range, from its lowest loaded segment to the end of its highest.
uintptr_t watched_begin;
uintptr_t watched_end;
bool watching;

size_t allocation_count;
size_t failing_number; // the watched allocation that fails, counting from 1; 0: none
bool failing_all;

// The code under test holds a handful of blocks per handle; room for many handles at once.
std::array<void *, 1024> live_blocks;
size_t live_count;

bool watched_caller(const void *caller) {
  const auto address = reinterpret_cast<uintptr_t>(caller);
  return watching && address >= watched_begin && address < watched_end;
}

// Counts a watched allocation; true when it is to fail.
bool watched_allocation_fails() {
  ++allocation_count;
  return failing_all || allocation_count == failing_number;
}

void *record(void *block) {
  if (block == nullptr)
    return block;
  if (live_count == live_blocks.size())
    __builtin_trap(); // more live blocks than any test makes
  live_blocks[live_count++] = block;
  return block;
}

// Takes block out of the live ones; false when it was not among them.
bool forget(void *block) {
  for (size_t i = 0; i < live_count; ++i) {
    if (live_blocks[i] == block) {
      live_blocks[i] = live_blocks[--live_count];
      return true;
    }
  }
  return false;
}

void arm(size_t number, bool all) {
  allocation_count = 0;
  failing_number = number;
  failing_all = all;
}

struct object_search {
  uintptr_t address;
  uintptr_t begin;
  uintptr_t end;
};

int find_object(dl_phdr_info *info, size_t, void *data) {
  auto *search = static_cast<object_search *>(data);
  uintptr_t begin = UINTPTR_MAX;
  uintptr_t end = 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD)
      continue;
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    begin = std::min(begin, start);
    end = std::max(end, start + segment.p_memsz);
  }
  if (search->address < begin || search->address >= end)
    return 0;
  search->begin = begin;
  search->end = end;
  return 1;
}

} // namespace

namespace allocation_fake {

bool watch_object_containing(const void *address) {
  object_search search{reinterpret_cast<uintptr_t>(address), 0, 0};
  watching = dl_iterate_phdr(find_object, &search) != 0;
  watched_begin = search.begin;
  watched_end = search.end;
  arm(0, false);
  return watching;
}

void stop() {
  watching = false;
  arm(0, false);
}

void fail_nth(size_t n) {
  arm(n, false);
}

void fail_all() {
  arm(0, true);
}

void fail_none() {
  arm(0, false);
}

size_t allocations() {
  return allocation_count;
}

size_t live() {
  return live_count;
}

} // namespace allocation_fake

namespace allocation_fake::detail {

void *malloc(const forward_allocator &to, const void *caller, size_t size) {
  if (!watched_caller(caller))
    return to.malloc(size);
  return watched_allocation_fails() ? nullptr : record(to.malloc(size));
}

void *calloc(const forward_allocator &to, const void *caller, size_t count, size_t size) {
  if (!watched_caller(caller))
    return to.calloc(count, size);
  return watched_allocation_fails() ? nullptr : record(to.calloc(count, size));
}

// A live block that anyone moves stays live under its new address; one that a watched call
// moves or makes becomes live.
void *realloc(const forward_allocator &to, const void *caller, void *block, size_t size) {
  const bool watched = watched_caller(caller);
  if (watched && watched_allocation_fails())
    return nullptr;
  void *moved = to.realloc(block, size);
  if (moved == nullptr && size != 0)
    return nullptr; // the block is left as it was
  const bool was_live = block != nullptr && forget(block);
  return watched || was_live ? record(moved) : moved;
}

void free(const forward_allocator &to, void *block) {
  if (block != nullptr)
    forget(block);
  to.free(block);
}

} // namespace allocation_fake::detail
