// GBK's tables, in the shape of an edition's (gb18030_tables.h), so that the GB18030 kernels of a
// pair take GBK text too: the two-byte table of the 2000 edition and no four-byte codes (a
// four_byte_count of 0, so no four-byte code is in the table), no other planes, and the lead byte
// alone as the illegal unit before ASCII.
#pragma once

#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"

struct gbk_tables {
  static constexpr const uint16_t *two_byte_values = gb18030_2000_tables::two_byte_values;
  // None of them is GBK's: four_byte_count is 0.
  static constexpr const uint16_t *four_byte_values = gb18030_2000_tables::four_byte_values;
  static constexpr int32_t four_byte_count = 0;
  static constexpr const map_entry *reverse = gb18030_2000_tables::reverse;
  static constexpr int32_t reverse_count = gb18030_2000_tables::reverse_count;
  static constexpr const uint16_t *reverse_two_byte_values =
      gb18030_2000_tables::reverse_two_byte_values;
  static constexpr bool all_planes = false;
  static constexpr gb18030::unit_rule unit_rule = gb18030::unit_rule::lead_alone;
};
