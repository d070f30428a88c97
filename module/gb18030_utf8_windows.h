// Plain runs of GB18030 to UTF-8 taken 64 input bytes at a time with the vector unit (AVX-512 with
// byte permutes and compression), on machines that have it; gb18030_utf8_run.h uses them where a
// run has at least 64 bytes of input and room for what a window can write.
//
// A window is the 64 bytes at a character boundary. It takes the characters that the per-character
// run would take there, in the same order and with the same output, and stops before the first
// one it cannot prove plain; it never takes a character that begins at offset 63 or ends past the
// window. It writes only the output it reports.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"

namespace detail {

// A window's input, and the most output it writes (32 two-byte characters of three bytes each).
inline constexpr size_t window_input = 64;
inline constexpr size_t window_most_output = 96;

// Whether the windows run: the processor and the operating system support the instructions, and
// windows_allowed has not turned them off.
[[nodiscard]] bool windows_usable() noexcept;

// Lets windows run (the default) or keeps them off, so that the per-character run can be checked
// on the same machine; the return value is the previous setting.
bool windows_allowed(bool allowed) noexcept;

// Takes windows, and ASCII blocks and lone four-byte codes between them, from p on while there is
// input and room for a window (window_input and window_most_output), advancing p, o and last
// (the last character taken) as a plain run does. Returns true when it stopped at a character
// that it does not take, which the per-character run then looks at; false when there is no
// longer input or room for a window, which stays so for the rest of the run. A byte of stops
// ends the windows as a character. Call it only when windows_usable().
bool take_windows(const unsigned char *&p, const unsigned char *end, unsigned char *&o,
                  unsigned char *out_end, const unsigned char *&last,
                  const generic_engine::ascii_stops &stops);

} // namespace detail
