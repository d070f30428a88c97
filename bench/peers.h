// The converters that the comparison times side by side, each behind the same call: convert a
// whole input that is in memory into an output buffer large enough for all of it, either in one
// call or fed in input windows of a fixed size, and return the number of bytes written. Every
// conversion that fails in a way its mode does not allow throws std::runtime_error, so a broken
// converter stops the run instead of producing figures.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/icv_host.h"

namespace bench {

class converter {
public:
  virtual ~converter() = default;
  // Converts all of in into out and returns the bytes written. A window of 0 hands the whole
  // input to one call; otherwise each call sees at most window bytes, starting where the last
  // one stopped (a character cut by the window's end is left for the next call).
  virtual size_t run(std::string_view in, std::span<char> out, size_t window) = 0;
};

// A handle of the module with the given behaviour flags, opened once and reset before each run.
std::unique_ptr<converter> module_converter(const icv_host::module &m, int flags);

// The same through entry points of another origin (which must outlive the converter).
std::unique_ptr<converter> module_converter(const icv_host::entry_points &entry, int flags);

// glibc's iconv(3) from "GB18030" (or another source name) to the given target name ("UTF-8" or
// "UTF-8//IGNORE"). With //IGNORE, the EILSEQ that glibc reports after skipping illegal input
// does not stop the run.
std::unique_ptr<converter> glibc_converter(const std::string &to,
                                           const std::string &from = "GB18030");

// ICU: the GB18030 converter into UTF-16 and the UTF-8 converter out of it (ucnv_toUnicode, then
// ucnv_fromUnicode, a window at a time); stops with an error at illegal input.
std::unique_ptr<converter> icu_converter();

} // namespace bench
