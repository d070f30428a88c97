// The mapping tables of GB2312, generated from data/gb2312.txt by tools/gen_gb2312_tables.py:
//   gb2312_values          at each position of the grid (gb2312_bytes.h), the UCS-4 value of the
//                          code there, 0 for an empty cell
//   gb2312_reverse_values  at u, the code of U+u or 0 (ASCII, a code point that GB 2312 lacks),
//                          and a 0 after them
#pragma once

#include <cstdint>

#include "encodings/gb2312/gb2312_bytes.h"

inline constexpr int32_t GB2312_VALUES_LEN = gb2312::two_byte_codes;
inline constexpr int32_t GB2312_REVERSE_LEN = 0x10000 + 1;

namespace encodings {

// Generated; not exported.
[[gnu::visibility("hidden")]] extern const uint16_t gb2312_values[GB2312_VALUES_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t gb2312_reverse_values[GB2312_REVERSE_LEN];

} // namespace encodings
