// A module's conversion with each kernel of its plain-run table: the pair's specialised instance
// linked into the comparison (the code of the module's file, built from the same libraries),
// with one kernel forced through the table's test hook, so that every kernel that this processor
// runs gets a row of its own beside the module loaded from its file, which runs the default one.
// Both directions have them: GB18030 to UTF-8 (forward) and UTF-8 to GB18030 (reverse).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/peers.h"

namespace bench {

// The pair whose kernels a call means.
enum class direction { forward, reverse };

// The kernels of the pair's table that this processor runs, portable first.
std::vector<std::string> runnable_kernels(direction d = direction::forward);

// Every kernel of the pair's table, runnable or not.
std::vector<std::string> all_kernels(direction d = direction::forward);

// The kernel that the pair's table picks on this processor: the one that its module's handles
// run (the one that ICV_KERNEL names, where the processor runs it).
std::string default_kernel(direction d = direction::forward);

// The value of ICV_KERNEL as the tables read it, empty when it is not set.
std::string named_kernel();

// Whether the table of the direction (GB18030 to UTF-8, or with reverse UTF-8 to GB18030) picks
// the named kernel by itself when the processor runs it, rather than only when it is named.
bool chosen_by_default(const std::string &kernel, bool reverse);

// A handle of the pair's linked instance with the given flags that runs the named kernel. The
// choice is the process's: each run forces the kernel again before it converts, and the
// converter's destruction leaves the table to choose the best kernel again.
std::unique_ptr<converter> kernel_converter(const std::string &kernel, int flags,
                                            direction d = direction::forward);

} // namespace bench
