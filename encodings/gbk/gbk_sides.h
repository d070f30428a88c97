// GBK as the loop sees it: the two-byte sides (two_byte_sides.h) over GBK's set, which is the
// two-byte table of GB18030's 2000 edition, read from the arrays of gb18030_tables.h through GBK's
// tables (gbk_tables.h; the same positions, the same values: every two-byte code is a character),
// with its grammar (gbk_bytes.h).
#pragma once

#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gbk/gbk.h"
#include "encodings/gbk/gbk_bytes.h"
#include "encodings/gbk/gbk_tables.h"
#include "encodings/gbk/two_byte_sides.h"

struct gbk_set {
  static constexpr gb18030::unit read_unit(const unsigned char *bytes, size_t left) {
    return gbk::read_unit(bytes, left);
  }
  static constexpr bool is_lead(unsigned char b) { return gbk::is_lead(b); }
  static constexpr bool is_trail(unsigned char b) { return gbk::is_trail(b); }
  static constexpr uint32_t lead_index(unsigned char b) { return b - gb18030::lead_first; }
  static constexpr uint32_t trail_index(unsigned char b) {
    return b - gb18030::trail_first - (b > gb18030::trail_gap);
  }
  static constexpr uint32_t trail_count = gb18030::trail_count;
  static constexpr uint32_t positions = gb18030::two_byte_codes;
  static constexpr const uint16_t *values = gbk_tables::two_byte_values;
  static constexpr const uint16_t *reverse_values = gbk_tables::reverse_two_byte_values;
};

using gbk_source = two_byte_source_of<gbk_set, &gbk_desc>;
using gbk_target = two_byte_target_of<gbk_set, &gbk_desc>;

static_assert(generic_engine::source_side<gbk_source>);
static_assert(generic_engine::target_side<gbk_target>);
