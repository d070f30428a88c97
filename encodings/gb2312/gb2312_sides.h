// GB2312 as the loop sees it: the two-byte sides (encodings/gbk/two_byte_sides.h) over GB2312's
// set, its grammar (gb2312_bytes.h) and its tables (gb2312_tables.h), whose values are at the
// positions of GB18030's two-byte codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/gb2312/gb2312.h"
#include "encodings/gb2312/gb2312_bytes.h"
#include "encodings/gb2312/gb2312_tables.h"
#include "encodings/gbk/two_byte_sides.h"

struct gb2312_set {
  static constexpr gb18030::unit read_unit(const unsigned char *bytes, size_t left) {
    return gb2312::read_unit(bytes, left);
  }
  static constexpr bool is_lead(unsigned char b) { return gb2312::is_lead(b); }
  static constexpr bool is_trail(unsigned char b) { return gb2312::is_trail(b); }
  // The positions of GB18030's two-byte codes, at which GB2312's values are.
  static constexpr uint32_t lead_index(unsigned char b) { return b - gb18030::lead_first; }
  static constexpr uint32_t trail_index(unsigned char b) {
    return b - gb18030::trail_first - (b > gb18030::trail_gap);
  }
  static constexpr uint32_t trail_count = gb18030::trail_count;
  static constexpr uint32_t positions = gb18030::two_byte_codes;
  static constexpr const uint16_t *values = encodings::gb2312_values;
  static constexpr const uint16_t *reverse_values = encodings::gb2312_reverse_values;
};

using gb2312_source = two_byte_source_of<gb2312_set, &gb2312_desc>;
using gb2312_target = two_byte_target_of<gb2312_set, &gb2312_desc>;

static_assert(generic_engine::source_side<gb2312_source>);
static_assert(generic_engine::target_side<gb2312_target>);
