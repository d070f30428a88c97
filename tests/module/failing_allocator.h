// An allocator interposed on the C library's malloc, calloc and free in the test program, which
// exports them so that a loaded shared object resolves its allocations to them. It watches the
// allocations whose caller lies in one shared object: it counts those still live, and it can make
// the n-th of them fail, as an exhausted heap would.
#pragma once

namespace failing_allocator {

// Watches the shared object that contains address, from now on with no failure armed.
void watch_object_containing(const void *address);
// The n-th watched allocation from now on (1 for the next one) returns null; 0 disarms.
void fail_nth(int n);
// Watched allocations that have not been freed.
int live();
// Stops watching; the allocations still live stay counted until they are freed.
void stop();

} // namespace failing_allocator
