/*
 * Checks the GB 18030 arrays against rules computed here, without calling a lookup. The two-byte
 * table is compared with the committed data, and the others are tied to it: the four-byte table by
 * ranking the code points that it leaves over, the reverse arrays by inverting the forward
 * records. Counts, key order and coverage of the plane are checked as well, since a search or a
 * computed index depends on them.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_tables.h"

namespace {

// These 2,048 code points have no record, which leaves 65,536 - 128 - 2,048 = 63,360 for the
// reverse table once the identity range is taken out too.
bool is_surrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDFFF;
}

// Every two-byte code in ascending order, from the byte classes.
std::vector<uint32_t> all_two_byte_codes() {
  std::vector<uint32_t> codes;
  // 126 lead bytes with 190 trails each, 0x7F being left out, give 23,940 codes.
  for (uint32_t b1 = 0x81; b1 <= 0xFE; ++b1)
    for (uint32_t b2 = 0x40; b2 <= 0xFE; ++b2)
      if (b2 != 0x7F)
        codes.push_back(b1 << 8 | b2);
  return codes;
}

// The four-byte code with linear index i, by repeated division (0x81308130 has index 0).
uint32_t four_byte_code_of_index(uint32_t i) {
  // The last byte runs fastest, with radices 10, 126 and 10, and the rest goes to the first byte.
  // Index 39,419 gives 0x39 and leaves 3,941; that gives 0x81 + 35 = 0xA4 and leaves 31; that
  // gives 0x31 and 0x81 + 3 = 0x84, so the code is 0x8431A439.
  const uint32_t b4 = 0x30 + i % 10;
  i /= 10;
  const uint32_t b3 = 0x81 + i % 126;
  i /= 126;
  const uint32_t b2 = 0x30 + i % 10;
  const uint32_t b1 = 0x81 + i / 10;
  return b1 << 24 | b2 << 16 | b3 << 8 | b4;
}

// Taking the array by reference keeps its length N. The strict comparison rules out duplicate keys
// as well as disorder, both of which would upset a binary search.
template <size_t N> void expect_strictly_ascending_keys(const map_entry (&tab)[N]) {
  for (size_t i = 1; i < N; ++i)
    ASSERT_LT(tab[i - 1].key, tab[i].key) << "record " << i;
}

} // namespace

TEST(gb18030_tables, counts_are_those_of_the_bmp) {
  // The two forward counts add up to the reverse count: 23,940 + 39,420 = 63,360.
  EXPECT_EQ(std::size(gbk_unicode_tab), 23940u);
  EXPECT_EQ(std::size(gbk4_unicode_tab), 39420u);
  EXPECT_EQ(std::size(unicode_gbk_tab), 63360u);
}

TEST(gb18030_tables, keys_are_strictly_ascending) {
  expect_strictly_ascending_keys(gbk_unicode_tab);
  expect_strictly_ascending_keys(gbk4_unicode_tab);
  expect_strictly_ascending_keys(unicode_gbk_tab);
}

TEST(gb18030_tables, two_byte_keys_are_every_two_byte_code) {
  const std::vector<uint32_t> codes = all_two_byte_codes();
  // Equal sizes are asserted first because the loop indexes both arrays by the same i.
  ASSERT_EQ(codes.size(), std::size(gbk_unicode_tab));
  for (size_t i = 0; i < codes.size(); ++i)
    ASSERT_EQ(gbk_unicode_tab[i].key, codes[i]) << "record " << i;
}

TEST(gb18030_tables, two_byte_values_are_the_two_byte_records_values) {
  ASSERT_EQ(std::size(encodings::gb18030_two_byte_values), std::size(gbk_unicode_tab));
  for (size_t i = 0; i < std::size(gbk_unicode_tab); ++i)
    ASSERT_EQ(encodings::gb18030_two_byte_values[i], gbk_unicode_tab[i].value) << "record " << i;
}

TEST(gb18030_tables, four_byte_values_are_the_four_byte_records_values) {
  ASSERT_EQ(std::size(encodings::gb18030_four_byte_values), std::size(gbk4_unicode_tab));
  for (size_t i = 0; i < std::size(gbk4_unicode_tab); ++i)
    ASSERT_EQ(encodings::gb18030_four_byte_values[i], gbk4_unicode_tab[i].value) << "record " << i;
}

// Built from the forward tables rather than from the reverse table that the generator inverted.
TEST(gb18030_tables, reverse_two_byte_values_hold_the_two_byte_code_of_each_code_point) {
  std::vector<uint32_t> expected(0x10000 + 1, 0); // and a 0 after the plane
  // Code points without a two-byte code keep 0: U+4E02 gets 0x8140, while U+0080, whose code has
  // four bytes, stays 0.
  for (const map_entry &record : gbk_unicode_tab)
    expected[record.value] = record.key;
  ASSERT_EQ(std::size(encodings::gb18030_reverse_two_byte_values), expected.size());
  for (uint32_t u = 0; u < expected.size(); ++u)
    ASSERT_EQ(encodings::gb18030_reverse_two_byte_values[u], expected[u]) << "U+" << std::hex << u;
}

TEST(gb18030_tables, identity_and_both_forward_tables_cover_the_bmp_less_surrogates_once) {
  // Counts instead of flags, so that a value reached twice shows as 2 and a missing one as 0.
  std::vector<int> reached(0x10000, 0);
  for (uint32_t u = 0; u < 0x80; ++u)
    ++reached[u];
  for (const map_entry &e : gbk_unicode_tab) {
    ASSERT_GE(e.value, 0x80u) << std::hex << e.key;
    // The upper bound must hold before the value is used as an index into the 0x10000 counters.
    ASSERT_LE(e.value, 0xFFFFu) << std::hex << e.key;
    ++reached[e.value];
  }
  for (const map_entry &e : gbk4_unicode_tab) {
    ASSERT_GE(e.value, 0x80u) << std::hex << e.key;
    ASSERT_LE(e.value, 0xFFFFu) << std::hex << e.key;
    ++reached[e.value];
  }
  for (uint32_t u = 0; u < 0x10000; ++u)
    ASSERT_EQ(reached[u], is_surrogate(u) ? 0 : 1) << "U+" << std::hex << u;
}

TEST(gb18030_tables, four_byte_table_is_the_rank_rule_over_the_two_byte_table) {
  std::vector<bool> two_byte_value(0x10000, false);
  for (const map_entry &e : gbk_unicode_tab)
    two_byte_value[e.value] = true;
  // Four-byte codes go in ascending order to the code points from U+0080 that are not surrogates
  // and have no two-byte code. U+0080 has rank 0 and so 0x81308130; the last rank must use up the
  // table.
  uint32_t rank = 0;
  for (uint32_t u = 0x80; u < 0x10000; ++u) {
    if (is_surrogate(u) || two_byte_value[u])
      continue;
    ASSERT_LT(rank, std::size(gbk4_unicode_tab));
    ASSERT_EQ(gbk4_unicode_tab[rank].key, four_byte_code_of_index(rank)) << "record " << rank;
    ASSERT_EQ(gbk4_unicode_tab[rank].value, u) << "record " << rank;
    ++rank;
  }
  EXPECT_EQ(rank, std::size(gbk4_unicode_tab));
  EXPECT_EQ(gbk4_unicode_tab[rank - 1].key, 0x8431A439u);
}

TEST(gb18030_tables, reverse_table_is_the_inverse_of_both_forward_tables) {
  std::vector<uint32_t> code_of(0x10000, 0);
  for (const map_entry &e : gbk_unicode_tab)
    code_of[e.value] = e.key;
  for (const map_entry &e : gbk4_unicode_tab)
    code_of[e.value] = e.key;
  // Moves only when a code point has a record, so it falls behind u at the surrogates: U+D7FF is
  // at index 55,167 and U+E000 at 55,168.
  size_t i = 0;
  for (uint32_t u = 0x80; u < 0x10000; ++u) {
    if (is_surrogate(u))
      continue;
    ASSERT_LT(i, std::size(unicode_gbk_tab));
    ASSERT_EQ(unicode_gbk_tab[i].key, u);
    ASSERT_EQ(unicode_gbk_tab[i].value, code_of[u]) << "U+" << std::hex << u;
    ++i;
  }
  EXPECT_EQ(i, std::size(unicode_gbk_tab));
}

TEST(gb18030_tables, private_use_blocks_run_row_by_row) {
  // Each block continues the values of the one before: 6 rows of 94 codes take 0x234 values from
  // 0xE000, and 7 rows of 94 take 0x292 more, up to 0xE4C6.
  const struct {
    uint32_t first_code, last_code, trail_low, trail_high, first_value;
  } blocks[] = {{0xAAA1, 0xAFFE, 0xA1, 0xFE, 0xE000},
                {0xF8A1, 0xFEFE, 0xA1, 0xFE, 0xE234},
                {0xA140, 0xA7A0, 0x40, 0xA0, 0xE4C6}};
  for (const auto &block : blocks) {
    uint32_t expected = block.first_value;
    for (const map_entry &e : gbk_unicode_tab) {
      const uint32_t trail = e.key & 0xFF;
      // The trail limits matter because a range of codes also spans trails outside the block:
      // 0xAB40 lies between 0xAAA1 and 0xAFFE but is no part of it.
      if (e.key < block.first_code || e.key > block.last_code || trail < block.trail_low ||
          trail > block.trail_high)
        continue;
      ASSERT_EQ(e.value, expected) << std::hex << e.key;
      ++expected;
    }
  }
  size_t private_use = 0;
  for (const map_entry &e : gbk_unicode_tab)
    private_use += e.value >= 0xE000 && e.value <= 0xF8FF;
  // The blocks account for 564 + 658 + 672 = 1,894 of these; the rest are single codes elsewhere,
  // such as 0xA6D9 with 0xE78D.
  EXPECT_EQ(private_use, 2068u);
}

TEST(gb18030_tables, two_byte_table_equals_the_committed_data_row_by_row) {
  std::FILE *f = std::fopen(GB18030_TWO_BYTE_DATA, "r");
  ASSERT_NE(f, nullptr) << GB18030_TWO_BYTE_DATA;
  // Lines have to fit the buffer: fgets returns a longer one in pieces, and the tail of a long #
  // line would then be parsed as a row.
  char line[128];
  size_t row = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (line[0] == '#' || line[0] == '\n')
      continue;
    unsigned code = 0, ucs4 = 0;
    ASSERT_EQ(std::sscanf(line, "%x %x", &code, &ucs4), 2) << line;
    // Stops a file with too many rows before the table is indexed past its end; the count after
    // the loop catches one with too few.
    ASSERT_LT(row, std::size(gbk_unicode_tab));
    ASSERT_EQ(gbk_unicode_tab[row].key, code) << "row " << row;
    ASSERT_EQ(gbk_unicode_tab[row].value, ucs4) << "row " << row;
    ++row;
  }
  std::fclose(f);
  EXPECT_EQ(row, std::size(gbk_unicode_tab));
}
