// What the stream converter converts through: a module's handle, or a chain of a module and
// iconv(3) (iconv_chain.h) that behaves as a module's handle would.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/icv_host.h"

namespace icv {

class conversion_handle {
public:
  virtual ~conversion_handle() = default;
  // One conversion call, with the results of _icv_iconv: the characters without a code in the
  // target that were converted by the handle's flags, or -1 and E2BIG, EILSEQ (*in at the unit)
  // or EINVAL (*in at a character cut off by the end of the input).
  virtual icv_host::call_result convert(const char **in, std::size_t *inleft, char **out,
                                        std::size_t *outleft) = 0;
  // Writes out what the handle holds and starts anew.
  virtual icv_host::call_result reset(char **out, std::size_t *outleft) = 0;
  // A text that the converter writes itself (an escape, a replacement character), given as the
  // module's target writes it, in the bytes of the handle's target.
  virtual std::string own_text(std::string_view text) { return std::string(text); }
  // The code point of a character of the source that the target has no code for, where the
  // handle can tell it.
  virtual std::optional<char32_t> code_point(std::span<const unsigned char>) const {
    return std::nullopt;
  }
};

// A module's handle as it stands.
class module_handle : public conversion_handle {
public:
  explicit module_handle(icv_host::handle handle) : handle_(std::move(handle)) {}

  icv_host::call_result convert(const char **in, std::size_t *inleft, char **out,
                                std::size_t *outleft) override {
    return handle_.convert(in, inleft, out, outleft);
  }
  icv_host::call_result reset(char **out, std::size_t *outleft) override {
    return handle_.reset(out, outleft);
  }

private:
  icv_host::handle handle_;
};

} // namespace icv
