// A test-only allocator for the test executable that links failing_malloc.cpp with
// -Wl,--wrap=malloc: every malloc call of the code under test goes through it, is counted, and
// fails on request.
#pragma once

#include <cstddef>

namespace failing_malloc {

// Makes the next malloc call return null without touching errno.
void fail_next();
// The number of malloc calls so far, failed ones included.
size_t calls();

} // namespace failing_malloc
