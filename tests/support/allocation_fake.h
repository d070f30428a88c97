// A test allocator in the place of malloc, calloc, realloc and free. It counts the allocations
// made by the code of one loaded object (a module that the test loads, or the test program with
// the code under test linked in), keeps track of those still live, and makes the n-th of them, or
// every one, fail as an exhausted heap would. A failed allocation returns null and leaves errno as
// it was, so that a test sees the code under test report ENOMEM itself. Meant for single-threaded
// tests: the bookkeeping takes no lock and never allocates.
//
// One bookkeeping, two ways in; a test program links one of them:
// - allocation_fake_interposed: the program defines and exports the four functions, so that every
//   object in the process, a module loaded with dlopen too, resolves to them; they forward to the
//   C library's own allocator. The sanitizers bring allocators of their own that take the same
//   place, so programs that use it are built only without them.
// - allocation_fake_wrapped: the program is linked with --wrap for the four functions, so that the
//   calls made by its own code come here and go on to the allocator that would have served them,
//   a sanitizer's one included. It serves code linked into the program, in every build.
#pragma once

#include <cstddef>

namespace allocation_fake {

// Watches the allocations whose caller lies in the loaded object that contains address (a
// function of it), counting from zero, with no failure armed. False when no loaded object
// contains it: then nothing is watched.
[[nodiscard]] bool watch_object_containing(const void *address);
// Stops watching and disarms; the allocations still live stay counted until they are freed.
void stop();

// The n-th watched allocation from now on fails (1: the next one), and no other.
void fail_nth(size_t n);
// Every watched allocation from now on fails.
void fail_all();
// No watched allocation fails.
void fail_none();

// Watched allocations since the last call of one of the five functions above, failed ones too.
size_t allocations();
// Watched allocations that succeeded and have not been freed.
size_t live();

} // namespace allocation_fake
