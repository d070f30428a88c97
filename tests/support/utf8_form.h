// The UTF-8 form of a scalar value, written from the bit layout of RFC 3629 alone, for tests that
// spell UTF-8 input. Header-only.
#pragma once

#include <cstdint>
#include <string>

// The shortest UTF-8 form of c (up to U+10FFFF).
inline std::string utf8_form(uint32_t c) {
  std::string s;
  const auto put = [&s](uint32_t byte) { s += static_cast<char>(byte); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return s;
}
