// An independent check of UTF-8 as RFC 3629 defines it: shortest forms only, no surrogates, nothing
// above U+10FFFF, no sequence cut short. Written from the RFC's byte table, not from the module.
#pragma once

#include <cstddef>
#include <cstdint>

// True when all of s[0..n) is well-formed UTF-8.
[[nodiscard]] inline bool is_valid_utf8(const unsigned char *s, size_t n) {
  size_t i = 0;
  while (i < n) {
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    // The range allowed for the second byte depends on the first: it is what rules out over-long
    // forms (E0, F0), the surrogates (ED) and values above U+10FFFF (F4).
    size_t len = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      if (b0 == 0xE0)
        lo = 0xA0;
      if (b0 == 0xED)
        hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      if (b0 == 0xF0)
        lo = 0x90;
      if (b0 == 0xF4)
        hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < len)
      return false;
    if (s[i + 1] < lo || s[i + 1] > hi)
      return false;
    for (size_t k = 2; k < len; ++k)
      if (s[i + k] < 0x80 || s[i + k] > 0xBF)
        return false;
    i += len;
  }
  return true;
}
