// Reading a file through a memory mapping has one hazard that read(2) does not: when the file
// shrinks meanwhile (another program truncates it), touching a mapped page past its new end
// raises SIGBUS, which would end the program with its temporary output file left behind. The
// guard's handler puts zeroed memory in place of the rest of the mapped window instead and
// records that it did, so that the conversion goes on to a point where the reader reports the
// loss, and nothing converted from the zeros is written.
#pragma once

#include <cstddef>

namespace icv {

// The window that is read now (null for none); installs the handler on first use.
void guard_mapped_window(const unsigned char *begin, std::size_t length);
// Whether a window has lost pages.
[[nodiscard]] bool mapped_window_lost();

} // namespace icv
