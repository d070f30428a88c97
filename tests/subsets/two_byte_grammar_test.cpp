// The grammars of GBK and GB2312 (gbk_bytes.h, gb2312_bytes.h): what a unit is at the start of a
// text, by rows of bytes and what they make.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb2312/gb2312_bytes.h"
#include "encodings/gbk/gbk_bytes.h"

namespace {

using gb18030::unit_kind;

struct unit_case {
  std::vector<unsigned char> bytes;
  unit_kind kind;
  unsigned length;
  uint32_t code;
};

using read_unit_fn = gb18030::unit (*)(const unsigned char *, size_t);

void expect_units(read_unit_fn read_unit, const std::vector<unit_case> &cases) {
  for (const unit_case &c : cases) {
    std::string shown;
    for (const unsigned char b : c.bytes)
      shown += std::to_string(b) + " ";
    const gb18030::unit u = read_unit(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(u.kind, c.kind) << shown;
    EXPECT_EQ(u.length, c.length) << shown;
    if (c.kind == unit_kind::character) {
      EXPECT_EQ(u.code, c.code) << shown;
    }
  }
}

TEST(gbk_grammar, units_spare_the_ascii_byte_after_a_lead_byte) {
  expect_units(gbk::read_unit, {
                                   {{0x41}, unit_kind::character, 1, 0x41},
                                   {{0x00}, unit_kind::character, 1, 0x00},
                                   {{0xB0, 0xA1}, unit_kind::character, 2, 0xB0A1},
                                   {{0x81, 0x40}, unit_kind::character, 2, 0x8140},
                                   {{0x81, 0x7E}, unit_kind::character, 2, 0x817E},
                                   {{0x81, 0x80}, unit_kind::character, 2, 0x8180},
                                   {{0xFE, 0xFE}, unit_kind::character, 2, 0xFEFE},
                                   {{0x80}, unit_kind::illegal, 1, 0},
                                   {{0xFF, 0x41}, unit_kind::illegal, 1, 0},
                                   // A lead byte before a quote, a digit (GB18030's four-byte
                                   // codes), a newline, 0x7F: the lead byte alone.
                                   {{0x81, 0x22, 0x61}, unit_kind::illegal, 1, 0},
                                   {{0x81, 0x30, 0x81, 0x30}, unit_kind::illegal, 1, 0},
                                   {{0x81, 0x0A}, unit_kind::illegal, 1, 0},
                                   {{0x81, 0x7F}, unit_kind::illegal, 1, 0},
                                   // A lead byte before 0xFF: both.
                                   {{0x81, 0xFF}, unit_kind::illegal, 2, 0},
                                   {{0x81}, unit_kind::cut_off, 1, 0},
                               });
}

TEST(gb2312_grammar, units_spare_the_ascii_byte_after_a_lead_byte) {
  expect_units(gb2312::read_unit,
               {
                   {{0x41}, unit_kind::character, 1, 0x41},
                   {{0xA1, 0xA1}, unit_kind::character, 2, 0xA1A1},
                   {{0xF7, 0xFE}, unit_kind::character, 2, 0xF7FE},
                   // Codes of the grid outside the set are units of the grammar too; the tables
                   // have no value for them.
                   {{0xAA, 0xA1}, unit_kind::character, 2, 0xAAA1},
                   {{0xFE, 0xFE}, unit_kind::character, 2, 0xFEFE},
                   {{0x80}, unit_kind::illegal, 1, 0},
                   {{0xA0, 0xA1}, unit_kind::illegal, 1, 0},
                   {{0xFF}, unit_kind::illegal, 1, 0},
                   // GBK's lead bytes below 0xA1 begin nothing: the ASCII byte after is read.
                   {{0x81, 0x40}, unit_kind::illegal, 1, 0},
                   {{0xB0, 0x22}, unit_kind::illegal, 1, 0},
                   {{0xB0, 0x40}, unit_kind::illegal, 1, 0},
                   {{0xB0, 0x80}, unit_kind::illegal, 2, 0},
                   {{0xB0, 0xA0}, unit_kind::illegal, 2, 0},
                   {{0xB0, 0xFF}, unit_kind::illegal, 2, 0},
                   {{0xB0}, unit_kind::cut_off, 1, 0},
               });
}

} // namespace
