// The two rules of where an illegal unit ends, over the forms that tell them apart: the 2000
// edition's, where the byte that cannot continue a unit belongs to it, and the one that spares
// ASCII, where a lead byte is the unit alone when the byte after it is below 0x80 or a four-byte
// form fails at its third or fourth byte.
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_bytes.h"

namespace {

using gb18030::unit_kind;
using gb18030::unit_rule;

struct rule_case {
  std::vector<unsigned char> bytes;
  unit_kind kind;
  unsigned ending_byte_taken; // the unit's length by each rule
  unsigned lead_alone;
};

const rule_case cases[] = {
    {{0x81, 0x22, 0x61}, unit_kind::illegal, 2, 1},       // a quote after a lead byte
    {{0x81, 0x0A}, unit_kind::illegal, 2, 1},             // a newline
    {{0x81, 0x7F}, unit_kind::illegal, 2, 1},             // the trail gap is below 0x80
    {{0x81, 0xFF}, unit_kind::illegal, 2, 2},             // no ASCII to spare
    {{0x81, 0x30, 0x20}, unit_kind::illegal, 3, 1},       // fails at the third byte
    {{0x81, 0x30, 0xFF, 0x30}, unit_kind::illegal, 3, 1}, // the third byte is no lead
    {{0x81, 0x30, 0x81, 0x20}, unit_kind::illegal, 4, 1}, // fails at the fourth byte
    {{0x81, 0x30, 0x81, 0xFE}, unit_kind::illegal, 4, 1}, // even with a byte above 0x80
    {{0x80}, unit_kind::illegal, 1, 1},                   // no lead byte
    {{0xFF, 0x41}, unit_kind::illegal, 1, 1},
    {{0x81, 0x30, 0x81}, unit_kind::cut_off, 3, 3}, // the end wins only at the end
    {{0x81, 0x40}, unit_kind::character, 2, 2},
    {{0x90, 0x30, 0x81, 0x30}, unit_kind::character, 4, 4},
};

TEST(gb18030_unit_rule, the_rules_differ_only_where_the_lead_can_stand_alone) {
  for (const rule_case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const gb18030::unit taken = gb18030::read_unit(c.bytes.data(), c.bytes.size());
    const gb18030::unit alone =
        gb18030::read_unit(c.bytes.data(), c.bytes.size(), unit_rule::lead_alone);
    EXPECT_EQ(taken.kind, c.kind);
    EXPECT_EQ(alone.kind, c.kind);
    EXPECT_EQ(taken.length, c.ending_byte_taken);
    EXPECT_EQ(alone.length, c.lead_alone);
  }
}

} // namespace
