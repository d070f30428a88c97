// The UTF-8 to GB18030 module as the tests use it: loaded from the module directory by its file
// name through the host layer, beside the GB18030 to UTF-8 module of tests/module/loaded_module.h,
// with helpers that spell the inputs and outputs.
#pragma once

#include <cstdint>
#include <string>

#include "host/icv_host.h"
#include "tests/module/loaded_module.h"
#include "tests/support/utf8_form.h"

// The module, loaded once for the whole test program.
inline const icv_host::module &utf8_gb18030() {
  static const icv_host::module m = icv_host::module::load(ICV_TEST_MODULE_DIR, "UTF-8", "GB18030");
  return m;
}

// The UTF-8 form of a code point (up to U+10FFFF).
inline std::string utf8(uint32_t c) {
  return utf8_form(c);
}

// The hexadecimal replacement of some bytes: prefix ("IL--" or "NI--") and two uppercase digits
// per byte.
inline std::string escaped(const char *prefix, const std::string &unit) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : unit) {
    const auto b = static_cast<unsigned char>(c);
    text += prefix;
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

// Everything one call makes of input on a new handle with the given flags, with ample room; the
// call must consume all of it.
std::string convert_whole(const icv_host::module &m, int flags, const std::string &input);
