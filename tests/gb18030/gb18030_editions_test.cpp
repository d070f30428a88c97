// The 2005 and 2022 editions' mappings through their descriptors: the rows that each edition
// changes and those it keeps, the planes beyond the Basic Multilingual Plane, every code point
// there and back, and the arrays that the kernels read, against the forward values.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_editions.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "icv/descriptors.h"

namespace {

struct row {
  uint32_t code;
  uint32_t ucs4;
};

// The forward value of a code through a descriptor, or no value.
std::optional<uint32_t> value_of(const encoding_desc &desc, uint32_t code) {
  uint32_t ucs4[1] = {0xDEADBEEF};
  size_t len = 0;
  if (desc.inc_to_ucs4(ucs4, &len, code) != 4)
    return std::nullopt;
  return ucs4[0];
}

// The code of a code point through a descriptor, or no code.
std::optional<uint32_t> code_of(const encoding_desc &desc, uint32_t ucs4) {
  uint32_t inc = 0xDEADBEEF;
  if (desc.ucs4_to_inc(&inc, &ucs4, 4) != 4)
    return std::nullopt;
  return inc;
}

void expect_rows_both_ways(const encoding_desc &desc, const std::vector<row> &rows) {
  for (const row &r : rows) {
    EXPECT_EQ(value_of(desc, r.code), r.ucs4) << std::hex << r.code;
    EXPECT_EQ(code_of(desc, r.ucs4), r.code) << "U+" << std::hex << r.ucs4;
  }
}

// A8BC and its four-byte partner exchange their values from 2000 to 2005.
const std::vector<row> rows_2000_of_the_2005_change = {{0xA8BC, 0xE7C7}, {0x8135F437, 0x1E3F}};
const std::vector<row> rows_of_2005 = {{0xA8BC, 0x1E3F}, {0x8135F437, 0xE7C7}};

// The 36 rows that 2022 changes from 2005.
const std::vector<row> rows_of_2022 = {
    {0xA6D9, 0xFE10},     {0xA6DA, 0xFE12},     {0xA6DB, 0xFE11},     {0xA6DC, 0xFE13},
    {0xA6DD, 0xFE14},     {0xA6DE, 0xFE15},     {0xA6DF, 0xFE16},     {0xA6EC, 0xFE17},
    {0xA6ED, 0xFE18},     {0xA6F3, 0xFE19},     {0xFE59, 0x9FB4},     {0xFE61, 0x9FB5},
    {0xFE66, 0x9FB6},     {0xFE67, 0x9FB7},     {0xFE6D, 0x9FB8},     {0xFE7E, 0x9FB9},
    {0xFE90, 0x9FBA},     {0xFEA0, 0x9FBB},     {0x84318236, 0xE78D}, {0x84318237, 0xE78F},
    {0x84318238, 0xE78E}, {0x84318239, 0xE790}, {0x84318330, 0xE791}, {0x84318331, 0xE792},
    {0x84318332, 0xE793}, {0x84318333, 0xE794}, {0x84318334, 0xE795}, {0x84318335, 0xE796},
    {0x82359037, 0xE81E}, {0x82359038, 0xE826}, {0x82359039, 0xE82B}, {0x82359130, 0xE82C},
    {0x82359131, 0xE832}, {0x82359132, 0xE843}, {0x82359133, 0xE854}, {0x82359134, 0xE864},
};
// The same codes in 2005, which has them as 2000 does.
const std::vector<row> rows_2005_of_the_2022_change = {
    {0xA6D9, 0xE78D},     {0xA6DA, 0xE78E},     {0xA6DB, 0xE78F},     {0xA6DC, 0xE790},
    {0xA6DD, 0xE791},     {0xA6DE, 0xE792},     {0xA6DF, 0xE793},     {0xA6EC, 0xE794},
    {0xA6ED, 0xE795},     {0xA6F3, 0xE796},     {0xFE59, 0xE81E},     {0xFE61, 0xE826},
    {0xFE66, 0xE82B},     {0xFE67, 0xE82C},     {0xFE6D, 0xE832},     {0xFE7E, 0xE843},
    {0xFE90, 0xE854},     {0xFEA0, 0xE864},     {0x84318236, 0xFE10}, {0x84318237, 0xFE11},
    {0x84318238, 0xFE12}, {0x84318239, 0xFE13}, {0x84318330, 0xFE14}, {0x84318331, 0xFE15},
    {0x84318332, 0xFE16}, {0x84318333, 0xFE17}, {0x84318334, 0xFE18}, {0x84318335, 0xFE19},
    {0x82359037, 0x9FB4}, {0x82359038, 0x9FB5}, {0x82359039, 0x9FB6}, {0x82359130, 0x9FB7},
    {0x82359131, 0x9FB8}, {0x82359132, 0x9FB9}, {0x82359133, 0x9FBA}, {0x82359134, 0x9FBB},
};
// The six of the same rows of the standard that every edition keeps in Private Use.
const std::vector<row> rows_kept_in_private_use = {{0xFE51, 0xE816}, {0xFE52, 0xE817},
                                                   {0xFE53, 0xE818}, {0xFE6C, 0xE831},
                                                   {0xFE76, 0xE83B}, {0xFE91, 0xE855}};

// Every two-byte code and every four-byte code of the Basic Multilingual Plane.
std::vector<uint32_t> bmp_codes() {
  std::vector<uint32_t> codes;
  for (uint32_t position = 0; position < gb18030::two_byte_codes; ++position) {
    unsigned char mb[2] = {};
    gb18030::two_byte_code_at(position, mb);
    codes.push_back(uint32_t{mb[0]} << 8 | mb[1]);
  }
  for (uint32_t position = 0; position < GBK4_UNICODE_TAB_LEN; ++position)
    codes.push_back(gb18030::four_byte_code_packed_at(position));
  return codes;
}

// The codes whose values differ between two descriptors, with the later one's value.
std::map<uint32_t, uint32_t> changes_between(const encoding_desc &before,
                                             const encoding_desc &after) {
  std::map<uint32_t, uint32_t> changes;
  for (const uint32_t code : bmp_codes()) {
    const std::optional<uint32_t> old_value = value_of(before, code);
    const std::optional<uint32_t> new_value = value_of(after, code);
    EXPECT_TRUE(old_value && new_value) << std::hex << code;
    if (old_value && new_value && *old_value != *new_value)
      changes[code] = *new_value;
  }
  return changes;
}

std::map<uint32_t, uint32_t> as_map(const std::vector<row> &rows) {
  std::map<uint32_t, uint32_t> map;
  for (const row &r : rows)
    map[r.code] = r.ucs4;
  return map;
}

const encoding_desc *const all_plane_editions[] = {&gb18030_2005_desc, &gb18030_2022_desc};

} // namespace

TEST(gb18030_editions, the_2005_edition_exchanges_a8bc_and_8135f437) {
  expect_rows_both_ways(gb18030_2005_desc, rows_of_2005);
  expect_rows_both_ways(gb18030_2005_desc, rows_2005_of_the_2022_change);
  expect_rows_both_ways(gb18030_desc, rows_2000_of_the_2005_change);
  expect_rows_both_ways(gb18030_desc, rows_2005_of_the_2022_change);
}

TEST(gb18030_editions, the_2022_edition_changes_36_rows_and_keeps_six_in_private_use) {
  expect_rows_both_ways(gb18030_2022_desc, rows_of_2022);
  expect_rows_both_ways(gb18030_2022_desc, rows_of_2005);
  for (const encoding_desc *desc : {&gb18030_desc, &gb18030_2005_desc, &gb18030_2022_desc})
    expect_rows_both_ways(*desc, rows_kept_in_private_use);
}

// Every code of the Basic Multilingual Plane compared: the editions differ by their changes and
// nothing else.
TEST(gb18030_editions, each_edition_changes_only_its_rows) {
  EXPECT_EQ(changes_between(gb18030_desc, gb18030_2005_desc), as_map(rows_of_2005));
  EXPECT_EQ(changes_between(gb18030_2005_desc, gb18030_2022_desc), as_map(rows_of_2022));
}

TEST(gb18030_editions, the_other_planes_are_the_four_byte_codes_from_90308130_in_order) {
  const std::vector<row> rows = {
      {0x90308130, 0x10000}, {0x90308131, 0x10001}, {0x90308230, 0x1000A}, {0x9030FE39, 0x104EB},
      {0x90318130, 0x104EC}, {0x95328236, 0x20000}, {0x9835F336, 0x2A6D6}, {0xE3329A35, 0x10FFFF}};
  const uint32_t no_character[] = {0x8431A530, 0x8F39FE39, 0xE3329A36, 0xFE39FE39};
  for (const encoding_desc *desc : all_plane_editions) {
    expect_rows_both_ways(*desc, rows);
    for (const uint32_t code : no_character)
      EXPECT_EQ(value_of(*desc, code), std::nullopt) << std::hex << code;
    for (const uint32_t ucs4 : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu})
      EXPECT_EQ(code_of(*desc, ucs4), std::nullopt) << "U+" << std::hex << ucs4;
  }
  for (const row &r : rows) {
    EXPECT_EQ(value_of(gb18030_desc, r.code), std::nullopt) << std::hex << r.code;
    EXPECT_EQ(code_of(gb18030_desc, r.ucs4), std::nullopt) << "U+" << std::hex << r.ucs4;
  }
}

// Both ways over everything: every scalar value has a code that maps back to it, and every code of
// each length either maps to a value whose code it is or has none; so the codes that map are
// exactly as many as the scalar values.
TEST(gb18030_editions, every_code_point_of_every_plane_makes_the_round_trip) {
  for (const encoding_desc *desc : all_plane_editions) {
    for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF)
        continue;
      const std::optional<uint32_t> code = code_of(*desc, u);
      ASSERT_TRUE(code.has_value()) << "U+" << std::hex << u;
      ASSERT_EQ(value_of(*desc, *code), u) << "U+" << std::hex << u;
    }
    std::vector<uint32_t> codes;
    for (uint32_t b = 0; b < 0x80; ++b)
      codes.push_back(b);
    for (uint32_t position = 0; position < gb18030::two_byte_codes; ++position) {
      unsigned char mb[2] = {};
      gb18030::two_byte_code_at(position, mb);
      codes.push_back(uint32_t{mb[0]} << 8 | mb[1]);
    }
    for (uint32_t position = 0; position < gb18030::four_byte_codes; ++position)
      codes.push_back(gb18030::four_byte_code_packed_at(position));
    uint32_t mapped = 0;
    for (const uint32_t code : codes) {
      const std::optional<uint32_t> value = value_of(*desc, code);
      if (!value)
        continue;
      ++mapped;
      ASSERT_EQ(code_of(*desc, *value), code) << std::hex << code;
    }
    EXPECT_EQ(mapped, 0x110000u - 0x800u);
  }
}

// The arrays that the kernels read beside the lookups: the two-byte code of each code point, by the
// edition's own forward values.
template <class Tables> void expect_reverse_two_byte_values_of_the_forward_ones() {
  std::vector<uint32_t> expected(GB18030_REVERSE_TWO_BYTE_LEN, 0);
  for (uint32_t position = 0; position < gb18030::two_byte_codes; ++position) {
    unsigned char mb[2] = {};
    gb18030::two_byte_code_at(position, mb);
    expected[Tables::two_byte_values[position]] = uint32_t{mb[0]} << 8 | mb[1];
  }
  for (uint32_t u = 0; u < expected.size(); ++u)
    ASSERT_EQ(Tables::reverse_two_byte_values[u], expected[u]) << "U+" << std::hex << u;
}

TEST(gb18030_editions, reverse_two_byte_values_hold_each_editions_two_byte_codes) {
  expect_reverse_two_byte_values_of_the_forward_ones<gb18030_2005_tables>();
  expect_reverse_two_byte_values_of_the_forward_ones<gb18030_2022_tables>();
}

// The reverse records hold every code point of the plane but the surrogates in order, as
// unicode_gbk_tab does, so that a code point's record is at its computed index.
TEST(gb18030_editions, reverse_records_are_at_each_code_points_index) {
  for (const map_entry *reverse : {gb18030_2005_tables::reverse, gb18030_2022_tables::reverse})
    for (uint32_t u = 0x80; u <= 0xFFFF; ++u) {
      const int32_t index = encodings::ucs4_reverse_index(u);
      if (index >= 0) {
        ASSERT_EQ(reverse[index].key, u) << "U+" << std::hex << u;
      }
    }
}

// The wide side is the 2000 edition's for every edition: a dense code stands for the bytes of a
// code, whatever they map to, so a character of another plane passes through it and maps by the
// edition.
TEST(gb18030_editions, wide_characters_of_the_other_planes_map_by_the_edition) {
  for (const encoding_desc *desc : all_plane_editions) {
    generic_state st{};
    unsigned char dense[4] = {};
    ASSERT_EQ(desc->output_wchar(&st, 0xE3329A35, dense, sizeof dense), 4);
    uint32_t inc = 0;
    ASSERT_EQ(desc->read_wchar(&st, dense, sizeof dense, &inc), 4);
    EXPECT_EQ(st._errno, 0);
    EXPECT_EQ(inc, 0xE3329A35u);
    EXPECT_EQ(value_of(*desc, inc), 0x10FFFFu);
  }
}
