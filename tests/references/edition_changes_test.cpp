// The 2022 edition against the 2005 edition: the complete mappings of their modules, both ways,
// differ in exactly the changes that the 2022 edition makes, and a line of text with changed
// characters goes through each edition's modules as that edition has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "icv/conv_flags.h"
#include "tests/references/code_space.h"
#include "tests/references/module_mapping.h"

using namespace references;

namespace {

// One exchange of the 2022 edition. The 2005 edition maps the two-byte code to a private-use
// value and the four-byte code to the character's standard code point; the 2022 edition moves
// the two-byte code to the standard code point and the four-byte code to the private-use value.
struct exchange {
  uint32_t two_byte_code;
  uint32_t standard;
  uint32_t four_byte_code;
  uint32_t private_use;
};

// The 18 exchanges, 36 changed codes: the vertical forms U+FE10-U+FE19 and the CJK components
// U+9FB4-U+9FBB.
constexpr exchange exchanges[] = {
    {0xA6D9, 0xFE10, 0x84318236, 0xE78D}, {0xA6DA, 0xFE12, 0x84318238, 0xE78E},
    {0xA6DB, 0xFE11, 0x84318237, 0xE78F}, {0xA6DC, 0xFE13, 0x84318239, 0xE790},
    {0xA6DD, 0xFE14, 0x84318330, 0xE791}, {0xA6DE, 0xFE15, 0x84318331, 0xE792},
    {0xA6DF, 0xFE16, 0x84318332, 0xE793}, {0xA6EC, 0xFE17, 0x84318333, 0xE794},
    {0xA6ED, 0xFE18, 0x84318334, 0xE795}, {0xA6F3, 0xFE19, 0x84318335, 0xE796},
    {0xFE59, 0x9FB4, 0x82359037, 0xE81E}, {0xFE61, 0x9FB5, 0x82359038, 0xE826},
    {0xFE66, 0x9FB6, 0x82359039, 0xE82B}, {0xFE67, 0x9FB7, 0x82359130, 0xE82C},
    {0xFE6D, 0x9FB8, 0x82359131, 0xE832}, {0xFE7E, 0x9FB9, 0x82359132, 0xE843},
    {0xFE90, 0x9FBA, 0x82359133, 0xE854}, {0xFEA0, 0x9FBB, 0x82359134, 0xE864},
};

// The differences that the exchanges make, in ascending order of key: of the codes' scalar
// values (forward) or of the scalar values' codes (reverse), the 2005 edition's first.
std::vector<difference> exchanged(difference::way direction) {
  std::vector<difference> changes;
  for (const exchange &e : exchanges) {
    if (direction == difference::way::forward) {
      changes.push_back({direction, e.two_byte_code, e.private_use, e.standard});
      changes.push_back({direction, e.four_byte_code, e.standard, e.private_use});
    } else {
      changes.push_back({direction, e.standard, e.four_byte_code, e.two_byte_code});
      changes.push_back({direction, e.private_use, e.two_byte_code, e.four_byte_code});
    }
  }
  std::sort(changes.begin(), changes.end(),
            [](const difference &a, const difference &b) { return a.key < b.key; });
  return changes;
}

} // namespace

TEST(edition_2022, maps_every_code_as_the_2005_edition_but_the_36_changed_codes) {
  const auto found =
      forward_differences(module_mapping("GB18030-2005"), module_mapping("GB18030-2022"));
  EXPECT_EQ(unexpected_differences(found, exchanged(difference::way::forward)), "");
}

TEST(edition_2022, writes_every_scalar_value_as_the_2005_edition_but_the_36_changed_ones) {
  const auto found =
      reverse_differences(module_mapping("GB18030-2005"), module_mapping("GB18030-2022"));
  EXPECT_EQ(unexpected_differences(found, exchanged(difference::way::reverse)), "");
}

// Six two-byte codes of the same rows whose characters the 2022 edition leaves in private use.
TEST(edition_2022, keeps_six_two_byte_codes_in_private_use_as_the_2005_edition) {
  constexpr uint32_t kept[][2] = {{0xFE51, 0xE816}, {0xFE52, 0xE817}, {0xFE53, 0xE818},
                                  {0xFE6C, 0xE831}, {0xFE76, 0xE83B}, {0xFE91, 0xE855}};
  for (const char *charset : {"GB18030-2005", "GB18030-2022"}) {
    const mapping &edition = module_mapping(charset);
    for (const auto &[code, value] : kept) {
      EXPECT_EQ(edition.forward[code_position(code)], value) << charset << " " << std::hex << code;
      EXPECT_EQ(edition.reverse[value], code) << charset << " " << std::hex << value;
    }
  }
}

// Every code with a value has a value of its own, and each scalar value's code is the code that
// maps to it: the edition is one to one between its codes and all 1,112,064 scalar values.
TEST(editions_with_every_plane, map_their_codes_one_to_one_onto_every_scalar_value) {
  for (const char *charset : {"GB18030-2005", "GB18030-2022"}) {
    const mapping &edition = module_mapping(charset);
    size_t mapped = 0;
    for (size_t i = 0; i < edition.forward.size(); ++i) {
      const uint32_t value = edition.forward[i];
      if (value == no_value)
        continue;
      ++mapped;
      ASSERT_TRUE(is_scalar(value)) << charset << " " << std::hex << every_code()[i];
      ASSERT_EQ(edition.reverse[value], every_code()[i]) << charset << " U+" << std::hex << value;
    }
    EXPECT_EQ(mapped, 1112064u) << charset;
    for (uint32_t c = 0; c < scalar_limit; ++c) {
      if (is_scalar(c)) {
        ASSERT_NE(edition.reverse[c], no_value) << charset << " U+" << std::hex << c;
      }
    }
  }
}

namespace {

struct edition_line {
  const char *charset;
  std::string gb18030;
};

// Vertical comma and full stop (U+FE10, U+FE12) and the component U+9FB4 among everyday
// characters, which both editions write alike.
const std::string line_utf8 = "竖排的逗号︐和句号︒，部件龴。\n";

std::string hex_bytes(const char *hex) {
  std::string bytes;
  for (const char *p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
    bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
  return bytes;
}

const edition_line edition_lines[] = {
    {"GB18030-2005",
     hex_bytes("CAFAC5C5B5C4B6BABAC584318236BACDBEE4BAC584318238A3ACB2BFBCFE82359037A1A30A")},
    {"GB18030-2022", hex_bytes("CAFAC5C5B5C4B6BABAC5A6D9BACDBEE4BAC5A6DAA3ACB2BFBCFEFE59A1A30A")},
};

} // namespace

TEST(edition_lines, a_line_with_changed_characters_goes_both_ways_as_each_edition_has_it) {
  for (const edition_line &row : edition_lines) {
    EXPECT_EQ(convert_through(loaded_module("UTF-8", row.charset), 0, line_utf8), row.gb18030)
        << row.charset;
    EXPECT_EQ(convert_through(loaded_module(row.charset, "UTF-8"), 0, row.gb18030), line_utf8)
        << row.charset;
  }
}
