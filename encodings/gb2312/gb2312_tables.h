// The mapping tables of GB2312, generated from data/gb2312.txt by tools/gen_gb2312_tables.py:
//   gb2312_values          at the position of each of GB18030's two-byte codes
//                          (gb18030::two_byte_position), the UCS-4 value of the GB2312 code there,
//                          0 for a code that is no character of GB 2312
//   gb2312_reverse_values  at u, the code of U+u or 0 (ASCII, a code point that GB 2312 lacks),
//                          and a 0 after them
// and GB2312's tables in the shape of an edition's (gb18030_tables.h), so that the GB18030 kernels
// of a pair take GB2312 text too.
#pragma once

#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"

inline constexpr int32_t GB2312_VALUES_LEN = gb18030::two_byte_codes;
inline constexpr int32_t GB2312_REVERSE_LEN = GB18030_REVERSE_TWO_BYTE_LEN;

namespace encodings {

// Generated; not exported.
[[gnu::visibility("hidden")]] extern const uint16_t gb2312_values[GB2312_VALUES_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t gb2312_reverse_values[GB2312_REVERSE_LEN];

} // namespace encodings

// GB2312's values at the positions of GB18030's two-byte codes, 0 at the many that are no
// character of GB 2312 (two_byte_gaps: the kernels stop at them and leave them to the loop, which
// reads them as illegal units), no four-byte codes (a four_byte_count of 0; the kernels to GB18030
// stop at a code point without a two-byte code, which has no GB2312 code), no other planes, and
// the lead byte alone as the illegal unit before ASCII.
struct gb2312_tables {
  static constexpr const uint16_t *two_byte_values = encodings::gb2312_values;
  static constexpr bool two_byte_gaps = true;
  // None of them is GB2312's: four_byte_count is 0.
  static constexpr const uint16_t *four_byte_values = gb18030_2000_tables::four_byte_values;
  static constexpr int32_t four_byte_count = 0;
  // Not read: with no four-byte codes, a code point is either in reverse_two_byte_values or has no
  // code.
  static constexpr const map_entry *reverse = gb18030_2000_tables::reverse;
  static constexpr int32_t reverse_count = gb18030_2000_tables::reverse_count;
  static constexpr const uint16_t *reverse_two_byte_values = encodings::gb2312_reverse_values;
  static constexpr bool all_planes = false;
  static constexpr gb18030::unit_rule unit_rule = gb18030::unit_rule::lead_alone;
};
