// The lead bytes of strict UTF-8 (RFC 3629), written once for the strict reader and the
// converter's report of UTF-8 input: the length of the sequence a byte starts and the range its
// second byte must have. Includes nothing, so that any layer may use it.
#pragma once

#include <cstdint>

namespace detail {

// The length of a well-formed sequence that starts with this byte (1 to 4), with the range of
// its second byte; length 0 for a byte that begins none.
struct utf8_strict_lead {
  uint8_t length;
  uint8_t second_low;
  uint8_t second_high;
};

constexpr utf8_strict_lead utf8_strict_lead_of(unsigned char b) {
  if (b < 0x80)
    return {1, 0, 0};
  if (b < 0xC2)
    return {0, 0, 0};
  if (b < 0xE0)
    return {2, 0x80, 0xBF};
  if (b < 0xF0)
    return {3, static_cast<uint8_t>(b == 0xE0 ? 0xA0 : 0x80),
            static_cast<uint8_t>(b == 0xED ? 0x9F : 0xBF)};
  if (b < 0xF5)
    return {4, static_cast<uint8_t>(b == 0xF0 ? 0x90 : 0x80),
            static_cast<uint8_t>(b == 0xF4 ? 0x8F : 0xBF)};
  return {0, 0, 0};
}

} // namespace detail
