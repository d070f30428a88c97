// The editions against ICU's gb18030 converter, which follows the 2005 edition up to ICU 72: every
// code of the grammar and every scalar value, through the modules and through ICU.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/references/code_space.h"
#include "tests/references/icu_mapping.h"
#include "tests/references/module_mapping.h"

using namespace references;

namespace {

constexpr uint32_t first_supplementary_code = 0x90308130;
constexpr uint32_t supplementary_count = 0x100000;

const mapping &icu_gb18030() {
  return icu_mapping("gb18030");
}

} // namespace

// The 2000 edition has A8BC and 8135F437 the other way round, and maps no code of the other
// planes, which ICU maps in order from 90308130: the comparison finds both kinds of difference,
// one row and a whole range, and nothing else.
TEST(icu_gb18030, differs_from_the_2000_edition_at_the_two_exchanged_rows_and_the_other_planes) {
  const mapping &edition = module_mapping("GB18030");
  const uint32_t base = four_byte_index(first_supplementary_code);

  std::vector<difference> forward = {{difference::way::forward, 0xA8BC, 0xE7C7, 0x1E3F},
                                     {difference::way::forward, 0x8135F437, 0x1E3F, 0xE7C7}};
  for (uint32_t i = 0; i < supplementary_count; ++i)
    forward.push_back({difference::way::forward, four_byte_code(base + i), no_value, 0x10000 + i});
  EXPECT_EQ(unexpected_differences(forward_differences(edition, icu_gb18030()), forward), "");

  std::vector<difference> reverse = {{difference::way::reverse, 0x1E3F, 0x8135F437, 0xA8BC},
                                     {difference::way::reverse, 0xE7C7, 0xA8BC, 0x8135F437}};
  for (uint32_t i = 0; i < supplementary_count; ++i)
    reverse.push_back({difference::way::reverse, 0x10000 + i, no_value, four_byte_code(base + i)});
  EXPECT_EQ(unexpected_differences(reverse_differences(edition, icu_gb18030()), reverse), "");
}

TEST(icu_gb18030, maps_every_code_as_the_2005_edition) {
  EXPECT_EQ(unexpected_differences(
                forward_differences(module_mapping("GB18030-2005"), icu_gb18030()), {}),
            "");
}

TEST(icu_gb18030, writes_every_scalar_value_as_the_2005_edition) {
  EXPECT_EQ(unexpected_differences(
                reverse_differences(module_mapping("GB18030-2005"), icu_gb18030()), {}),
            "");
}
