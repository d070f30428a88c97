/*
 * Compares the forward and reverse lookups of gb18030_desc with the sorted tables. The reference
 * is a plain binary search of the table for the code's length, and the descriptor must give the
 * same result, value and length for two-byte values and for a block of four-byte values that
 * reaches one step past the legal bytes. The search helper is itself checked on every key, because
 * those comparisons rest on it. Further tests go through the descriptor in both directions, look
 * at what a miss leaves in the outputs, and pin the precondition on code length.
 */
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_tables.h"
#include "icv/descriptors.h"
#include "tests/support/map_binsearch.h"

namespace {

// Put into outputs before a call so that a store on a failed lookup shows. It cannot be a real
// result: it lies above 0x10FFFF, and its second byte, 0xAD, is not one that a four-byte code may
// have.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

struct mapping {
  uint32_t inc;
  uint32_t ucs4;
};

// The rows that pin GB 18030-2000, and two more four-byte rows near its changes.
constexpr mapping TELLING_ROWS[] = {
    {0x8140, 0x4E02},     {0xA1A1, 0x3000},     {0xA1A4, 0x00B7},     {0xA1AA, 0x2014},
    {0xA844, 0x2015},     {0xA2E3, 0x20AC},     {0xA3A0, 0xE5E5},     {0xA6D9, 0xE78D},
    {0xA6DA, 0xE78E},     {0xA6DB, 0xE78F},     {0xA6DC, 0xE790},     {0xA6DD, 0xE791},
    {0xA6DE, 0xE792},     {0xA6DF, 0xE793},     {0xA6EC, 0xE794},     {0xA6ED, 0xE795},
    {0xA6F3, 0xE796},     {0xA8BC, 0xE7C7},     {0xA8BF, 0x01F9},     {0xFE51, 0xE816},
    {0xFE59, 0xE81E},     {0xFEFE, 0xE4C5},     {0x81308130, 0x0080}, {0x8135F437, 0x1E3F},
    {0x82359037, 0x9FB4}, {0x84318236, 0xFE10}, {0x8431A437, 0xFFFD}, {0x8431A439, 0xFFFF},
    {0x84318335, 0xFE19}, {0x82359134, 0x9FBB}, {0xB0A1, 0x554A},     {0x41, 0x41},
    {0x00, 0x00},         {0x7F, 0x7F},
};

// The forward lookup as the tables define it: binary search of the table for the code's length.
int reference_inc_to_ucs4(uint32_t *ucs4, uint32_t inc) {
  // Neither table has keys below 0x80, so the identity range must be answered before the search.
  if (inc < 0x80) {
    *ucs4 = inc;
    return 4;
  }
  // The size of the number picks the table: 0x8140 is searched among the two-byte codes,
  // 0x81308130 among the four-byte ones.
  const map_entry *tab = inc <= 0xFFFF ? gbk_unicode_tab : gbk4_unicode_tab;
  const int32_t count = inc <= 0xFFFF ? GBK_UNICODE_TAB_LEN : GBK4_UNICODE_TAB_LEN;
  const int32_t i = map_reference::binsearch(inc, tab, count);
  if (i < 0)
    return 0;
  *ucs4 = tab[i].value;
  return 4;
}

// An ASSERT returns only from this helper, so a caller's loop goes on to the next code after a
// failure.
void expect_same_as_reference(uint32_t inc) {
  uint32_t got[1] = {UNTOUCHED};
  size_t got_len = 0;
  uint32_t want = UNTOUCHED;
  const int result = gb18030_desc.inc_to_ucs4(got, &got_len, inc);
  ASSERT_EQ(result, reference_inc_to_ucs4(&want, inc)) << std::hex << inc;
  // On a miss both sides must still hold the sentinel, so this also catches a value stored
  // together with a result of 0.
  ASSERT_EQ(got[0], want) << std::hex << inc;
  ASSERT_EQ(got_len, result == 4 ? 4u : 0u) << std::hex << inc;
}

} // namespace

TEST(gb18030_mapping, telling_rows_map_forward_and_back) {
  for (const mapping &row : TELLING_ROWS) {
    uint32_t ucs4[1] = {UNTOUCHED};
    size_t len = 0;
    ASSERT_EQ(gb18030_desc.inc_to_ucs4(ucs4, &len, row.inc), 4) << std::hex << row.inc;
    EXPECT_EQ(ucs4[0], row.ucs4) << std::hex << row.inc;
    EXPECT_EQ(len, 4u);
    uint32_t inc = UNTOUCHED;
    // The length stored by the forward lookup is the input size here, so the two calls must agree
    // on its unit, bytes.
    ASSERT_EQ(gb18030_desc.ucs4_to_inc(&inc, ucs4, len), 4) << std::hex << row.ucs4;
    EXPECT_EQ(inc, row.inc) << std::hex << row.ucs4;
  }
}

TEST(gb18030_mapping, unmapped_codes_give_zero_and_store_nothing) {
  // 0x8431A530 follows the last row, 0x8431A439, in code order. 0x90308130 and 0xE3329A35 have
  // values in the later editions but none here. The two-byte entries have a bad trail or, in
  // 0xFF40, a bad lead, and 0x8431A440 ends in a byte past 0x39.
  const uint32_t misses[] = {0x8431A530, 0x90308130, 0xE3329A35, 0xFE39FE39, 0x8100,
                             0x817F,     0x81FF,     0x8130,     0xFF40,     0x8431A440};
  for (uint32_t inc : misses) {
    uint32_t ucs4[1] = {UNTOUCHED};
    // Starts at a value that no lookup stores, since 0 could not tell an untouched length from a
    // stored 0.
    size_t len = 99;
    EXPECT_EQ(gb18030_desc.inc_to_ucs4(ucs4, &len, inc), 0) << std::hex << inc;
    EXPECT_EQ(ucs4[0], UNTOUCHED) << std::hex << inc;
    EXPECT_EQ(len, 99u) << std::hex << inc;
  }
}

TEST(gb18030_mapping, reverse_lookup_of_chosen_code_points) {
  const struct {
    uint32_t ucs4;
    int result;
    uint32_t inc;
  } cases[] = {{0x41, 4, 0x41},         {0x00, 4, 0x00},           {0x4E02, 4, 0x8140},
               {0xE7C7, 4, 0xA8BC},     {0x1E3F, 4, 0x8135F437},   {0xFFFF, 4, 0x8431A439},
               {0x80, 4, 0x81308130},   {0xD800, 0, UNTOUCHED},    {0xDFFF, 0, UNTOUCHED},
               {0x10000, 0, UNTOUCHED}, {0xFFFFFFFF, 0, UNTOUCHED}};
  for (const auto &c : cases) {
    uint32_t inc = UNTOUCHED;
    // A second code point follows, so a result of 4 shows that one was taken, and a miss must not
    // move on to the 0x41.
    const uint32_t ucs4[2] = {c.ucs4, 0x41};
    EXPECT_EQ(gb18030_desc.ucs4_to_inc(&inc, ucs4, sizeof ucs4), c.result) << std::hex << c.ucs4;
    EXPECT_EQ(inc, c.inc) << std::hex << c.ucs4;
  }
}

TEST(gb18030_mapping, binsearch_finds_every_key_and_nothing_else) {
  EXPECT_EQ(map_reference::binsearch(0x8140, gbk_unicode_tab, 0), -1);
  EXPECT_EQ(map_reference::binsearch(0x8140, gbk_unicode_tab, -5), -1);
  // These probes lie just outside the keys: 0x813F is one below the first and 0xFEFF one above the
  // last.
  EXPECT_EQ(map_reference::binsearch(0x813F, gbk_unicode_tab, GBK_UNICODE_TAB_LEN), -1);
  EXPECT_EQ(map_reference::binsearch(0xFEFF, gbk_unicode_tab, GBK_UNICODE_TAB_LEN), -1);
  EXPECT_EQ(map_reference::binsearch(0x0, unicode_gbk_tab, UNICODE_GBK_TAB_LEN), -1);
  EXPECT_EQ(map_reference::binsearch(0xFFFFFFFF, gbk4_unicode_tab, GBK4_UNICODE_TAB_LEN), -1);
  // The count limits the search: 0x8141 is the second key of the table, yet it must not be found
  // when only one record is offered.
  EXPECT_EQ(map_reference::binsearch(0x8140, gbk_unicode_tab, 1), 0);
  EXPECT_EQ(map_reference::binsearch(0x8141, gbk_unicode_tab, 1), -1);
  const struct {
    const map_entry *tab;
    int32_t count;
  } tables[] = {{gbk_unicode_tab, GBK_UNICODE_TAB_LEN},
                {gbk4_unicode_tab, GBK4_UNICODE_TAB_LEN},
                {unicode_gbk_tab, UNICODE_GBK_TAB_LEN}};
  for (const auto &t : tables)
    for (int32_t i = 0; i < t.count; ++i) {
      ASSERT_EQ(map_reference::binsearch(t.tab[i].key, t.tab, t.count), i);
      // Probes a missing key only where neighbours leave a gap: after 0x817E comes 0x8180, so
      // 0x817F is tried, while 0x8140 and 0x8141 leave nothing between them.
      if (i + 1 < t.count && t.tab[i].key + 1 < t.tab[i + 1].key) {
        ASSERT_EQ(map_reference::binsearch(t.tab[i].key + 1, t.tab, t.count), -1);
      }
    }
}

TEST(gb18030_mapping, indexed_lookup_equals_binsearch_on_every_two_byte_value) {
  for (uint32_t inc = 0; inc <= 0xFFFF; ++inc) {
    if (inc >= 0x80 && inc < 0x100)
      continue; // one byte at or above 0x80 is no internal code of the reader
    expect_same_as_reference(inc);
  }
}

TEST(gb18030_mapping, indexed_lookup_equals_binsearch_on_every_four_byte_code) {
  // Each byte runs one step beyond its legal range at both ends, 0x81 to 0xFE and 0x30 to 0x39,
  // which makes 128 * 12 * 128 * 12 = 2,359,296 codes, ill-formed ones included.
  for (uint32_t b1 = 0x80; b1 <= 0xFF; ++b1)
    for (uint32_t b2 = 0x2F; b2 <= 0x3A; ++b2)
      for (uint32_t b3 = 0x80; b3 <= 0xFF; ++b3)
        for (uint32_t b4 = 0x2F; b4 <= 0x3A; ++b4)
          expect_same_as_reference(b1 << 24 | b2 << 16 | b3 << 8 | b4);
}

TEST(gb18030_mapping, every_forward_record_maps_back_to_its_code) {
  // The unary plus turns arrays of different lengths into pointers of one type, which the braced
  // list needs. The length is lost that way and is chosen again by address below.
  for (const auto *tab : {+gbk_unicode_tab, +gbk4_unicode_tab}) {
    const size_t count =
        tab == gbk_unicode_tab ? std::size(gbk_unicode_tab) : std::size(gbk4_unicode_tab);
    for (size_t i = 0; i < count; ++i) {
      uint32_t ucs4[1] = {UNTOUCHED};
      size_t len = 0;
      ASSERT_EQ(gb18030_desc.inc_to_ucs4(ucs4, &len, tab[i].key), 4);
      uint32_t inc = UNTOUCHED;
      ASSERT_EQ(gb18030_desc.ucs4_to_inc(&inc, ucs4, len), 4);
      ASSERT_EQ(inc, tab[i].key);
    }
  }
}

TEST(gb18030_mapping, every_bmp_code_point_maps_to_a_code_and_back) {
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    // Surrogates have no code in either direction; the reverse lookup gives 0 for them.
    if (u >= 0xD800 && u <= 0xDFFF)
      continue;
    uint32_t inc = UNTOUCHED;
    ASSERT_EQ(gb18030_desc.ucs4_to_inc(&inc, &u, 4), 4) << std::hex << u;
    uint32_t back[1] = {UNTOUCHED};
    size_t len = 0;
    ASSERT_EQ(gb18030_desc.inc_to_ucs4(back, &len, inc), 4) << std::hex << u;
    ASSERT_EQ(back[0], u);
  }
}

TEST(gb18030_mapping, code_of_one_high_byte_or_three_bytes_is_a_broken_precondition) {
  uint32_t ucs4[1];
  size_t len = 0;
  // EXPECT_DEATH takes a regular expression, hence the escaped parentheses, bars and star. The
  // text is that of a failed assert, so the test needs a build that keeps assertions.
  const char *message = "Assertion `mb && \\(len == 1 && \\*mb < MSB\\) \\|\\| len == 2 \\|\\| "
                        "len == 4' failed";
  EXPECT_DEATH(static_cast<void>(gb18030_desc.inc_to_ucs4(ucs4, &len, 0x80)), message);
  EXPECT_DEATH(static_cast<void>(gb18030_desc.inc_to_ucs4(ucs4, &len, 0x813081)), message);
}
