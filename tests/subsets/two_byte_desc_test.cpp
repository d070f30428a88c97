// The descriptors of GBK and GB2312 (gbk_desc, gb2312_desc) through their slots, as a caller of an
// exported descriptor reaches them: the UCS-4 forms of internal codes and back, which tell each
// set from GB18030 and from the other, and the wide side, GB18030's dense code limited to the
// characters of the set.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "encodings/gb18030/gb18030_wide.h"
#include "encodings/gb2312/gb2312.h"
#include "encodings/gbk/gbk.h"
#include "generic_iconv/generic_iconv.h"

namespace {

// The UCS-4 value of an internal code by the descriptor's slot, or 0 when it has none.
uint32_t value_of(const encoding_desc &desc, uint32_t inc) {
  uint32_t ucs4[1] = {};
  size_t len = 0;
  return desc.inc_to_ucs4(ucs4, &len, inc) == 4 && len == 4 ? ucs4[0] : 0;
}

// The internal code of a code point by the descriptor's slot, or 0xFFFFFFFF when it has none.
uint32_t code_of(const encoding_desc &desc, uint32_t u) {
  uint32_t inc = 0xFFFFFFFFu;
  return desc.ucs4_to_inc(&inc, &u, 4) == 4 ? inc : 0xFFFFFFFFu;
}

constexpr uint32_t none = 0xFFFFFFFFu;

TEST(two_byte_descriptors, codes_map_as_each_set_has_them) {
  struct row {
    uint32_t inc;
    uint32_t gbk;    // 0: no UCS-4 form
    uint32_t gb2312; // 0: no UCS-4 form
  };
  const row rows[] = {
      {0x41, 0x41, 0x41},
      {0xB0A1, 0x554A, 0x554A},
      {0xA1A4, 0x00B7, 0x30FB}, // GB 2312's own mapping of A1A4 and A1AA
      {0xA1AA, 0x2014, 0x2015},
      {0xA2E3, 0x20AC, 0}, // GB18030's euro sign, no character of GB 2312
      {0x8140, 0x4E02, 0}, // GBK's lead bytes below A1
      {0xAAA1, 0xE000, 0}, // private use in GBK, a row without characters in GB 2312
      {0xD7FA, 0xE810, 0}, // an empty cell of GB 2312's row 55
      {0x81308130, 0, 0},  // four-byte codes are none of GBK's
      {0x817F, 0, 0},      // no trail byte
      {0x80, 0, 0},        // no code
  };
  for (const row &r : rows) {
    EXPECT_EQ(value_of(gbk_desc, r.inc), r.gbk) << std::hex << r.inc;
    EXPECT_EQ(value_of(gb2312_desc, r.inc), r.gb2312) << std::hex << r.inc;
  }
}

TEST(two_byte_descriptors, code_points_have_codes_as_each_set_has_them) {
  struct row {
    uint32_t u;
    uint32_t gbk;
    uint32_t gb2312;
  };
  const row rows[] = {
      {0x41, 0x41, 0x41},     {0x554A, 0xB0A1, 0xB0A1}, {0x00B7, 0xA1A4, none},
      {0x30FB, none, 0xA1A4}, {0x2014, 0xA1AA, none},   {0x2015, 0xA844, 0xA1AA},
      {0x20AC, 0xA2E3, none}, {0x9AD4, 0xF377, none},   {0xE4C5, 0xFEFE, none},
      {0x00DF, none, none},   {0xFFFF, none, none},     {0xD800, none, none},
      {0x1F600, none, none},
  };
  for (const row &r : rows) {
    EXPECT_EQ(code_of(gbk_desc, r.u), r.gbk) << std::hex << r.u;
    EXPECT_EQ(code_of(gb2312_desc, r.u), r.gb2312) << std::hex << r.u;
  }
}

// What read_wchar makes of the dense code of a GB18030 character: its internal code when the set
// has the character, EILSEQ and 4 otherwise.
struct wide_read {
  int result;
  int error;
  uint32_t inc;
};

wide_read read_dense(const encoding_desc &desc, const unsigned char *mb, size_t len) {
  int32_t wc = 0;
  EXPECT_EQ(encodings::gb18030_to_wc(&wc, mb, len), static_cast<int>(len));
  unsigned char in[4];
  std::memcpy(in, &wc, sizeof wc);
  generic_state st{};
  uint32_t inc = 0;
  const int result = desc.read_wchar(&st, in, sizeof in, &inc);
  return {result, st._errno, inc};
}

TEST(two_byte_descriptors, wide_characters_are_gb18030_dense_codes_of_the_set) {
  const unsigned char hanzi[] = {0xB0, 0xA1};
  const unsigned char gbk_only[] = {0x81, 0x40};
  const unsigned char four_byte[] = {0x81, 0x30, 0x81, 0x30};
  const wide_read a = read_dense(gb2312_desc, hanzi, 2);
  EXPECT_EQ(a.result, 4);
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.inc, 0xB0A1u);
  const wide_read b = read_dense(gbk_desc, gbk_only, 2);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.inc, 0x8140u);
  const wide_read c = read_dense(gb2312_desc, gbk_only, 2);
  EXPECT_EQ(c.result, 4);
  EXPECT_EQ(c.error, EILSEQ);
  const wide_read d = read_dense(gbk_desc, four_byte, 4);
  EXPECT_EQ(d.result, 4);
  EXPECT_EQ(d.error, EILSEQ);

  // The writer writes the dense code of the code, which reads back.
  generic_state st{};
  unsigned char out[4];
  ASSERT_EQ(gbk_desc.output_wchar(&st, 0x8140, out, sizeof out), 4);
  uint32_t inc = 0;
  EXPECT_EQ(gbk_desc.read_wchar(&st, out, sizeof out, &inc), 4);
  EXPECT_EQ(st._errno, 0);
  EXPECT_EQ(inc, 0x8140u);
}

} // namespace
