// The test program's own malloc, calloc, realloc and free, which the dynamically loaded module
// resolves to (the program exports them). They forward to the C library's allocator and, for the
// calls made from inside the module's code, count what the module allocates and still holds, and
// can make one of those calls fail as if memory had run out.
#pragma once

#include <cstddef>

namespace counting_allocator {

// From now on, calls whose return address lies in [begin, end) are the module's.
void watch_code_range(const void *begin, const void *end);

// Number of the module's allocations so far (successful or failed), and of those still held.
size_t module_allocations();
size_t module_live_allocations();

// Makes the module's allocation with this number (counting from 0 at the call) fail with
// ENOMEM; fail_none() turns that off. Also resets the count of allocations.
void fail_allocation(size_t index);
void fail_none();

} // namespace counting_allocator
