// What the encodings' sides promise beyond their descriptors, which are made of them: a target
// side that promises ASCII output writes every code below 0x80 as its byte, and refuses it without
// room; a source side that tells illegal units from the bytes finds the ones its descriptor reads;
// a composition reads the illegal units of a source without a length of its own, and has plain
// runs only with a kernel table.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/utf8/utf8_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv_composed_ops.h"

namespace {

// Inputs of every one- and two-byte value, and four-byte ones around the ranges that matter to
// GB18030 (the first and last mapped codes, unmapped ones) and to UTF-8 (forms of three and four
// bytes).
std::vector<std::string> source_inputs() {
  std::vector<std::string> inputs;
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
    inputs.emplace_back(1, static_cast<char>(b1));
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2)
      inputs.push_back({static_cast<char>(b1), static_cast<char>(b2)});
  }
  const unsigned char fours[][4] = {{0x81, 0x30, 0x81, 0x30}, {0x84, 0x31, 0xA4, 0x39},
                                    {0x84, 0x31, 0xA5, 0x30}, {0x90, 0x30, 0x81, 0x30},
                                    {0x81, 0x30, 0x20, 0x30}, {0xE4, 0xB8, 0xAD, 0x41},
                                    {0xF0, 0x9F, 0x98, 0x80}, {0xEF, 0xBF, 0xBF, 0x00}};
  for (const auto &four : fours)
    inputs.emplace_back(reinterpret_cast<const char *>(four), 4);
  return inputs;
}

template <class Side> void expect_ascii_output() {
  static_assert(Side::ascii_output);
  for (uint32_t code = 0; code < 0x80; ++code) {
    generic_state st{};
    unsigned char out[2] = {0xAA, 0xAA};
    ASSERT_EQ(Side::output_char(&st, code, out, 1), 1);
    ASSERT_EQ(out[0], code);
    ASSERT_EQ(out[1], 0xAA);
    ASSERT_EQ(Side::output_char(&st, code, out, 0), 0);
    ASSERT_EQ(st._errno, E2BIG);
  }
}

// The illegal unit that the descriptor's read and mapping make of the bytes in[0..left): the count
// that read_char reports with EILSEQ, the count of a character that inc_to_ucs4 cannot map, and 0
// for a character that maps and for a cut one (EINVAL).
size_t illegal_unit_by_the_descriptor(const encoding_desc &desc, const unsigned char *in,
                                      size_t left) {
  generic_state st{};
  uint32_t inc = INC_NONE;
  const int read = desc.read_char(&st, in, left, &inc);
  if (st._errno != 0)
    return st._errno == EILSEQ ? static_cast<size_t>(read) : 0;
  uint32_t ucs4[8] = {};
  size_t ucs4_len = 0;
  return desc.inc_to_ucs4(ucs4, &ucs4_len, inc) > 0 ? 0 : static_cast<size_t>(read);
}

} // namespace

TEST(encoding_sides, gb18030_target_writes_ascii_codes_as_their_bytes) {
  expect_ascii_output<gb18030_target>();
}

TEST(encoding_sides, utf8_target_writes_ascii_codes_as_their_bytes) {
  expect_ascii_output<utf8_target>();
}

// Every first and second byte with later bytes of each class (the digits' ends and the ASCII bytes
// beside them, the lead bytes' ends, 0x80 and 0xFF), and every third and fourth byte after the lead
// and digit bytes around the end of the four-byte table (0x84 0x31 0xA4 0x39 maps, 0x84 0x31 0xA5
// 0x30 does not), each with one to five bytes left (the fifth an ASCII letter).
TEST(encoding_sides, gb18030_source_tells_the_descriptors_illegal_units_from_the_bytes) {
  const auto expect_agreement = [](unsigned b1, unsigned b2, unsigned b3, unsigned b4) {
    const unsigned char bytes[5] = {static_cast<unsigned char>(b1), static_cast<unsigned char>(b2),
                                    static_cast<unsigned char>(b3), static_cast<unsigned char>(b4),
                                    'z'};
    for (size_t left = 1; left <= 5; ++left)
      ASSERT_EQ(gb18030_source::illegal_unit_length(bytes, left),
                illegal_unit_by_the_descriptor(gb18030_desc, bytes, left))
          << std::hex << b1 << ' ' << b2 << ' ' << b3 << ' ' << b4 << ", " << left << " left";
  };
  const unsigned later[] = {0x2F, 0x30, 0x39, 0x3A, 0x80, 0x81, 0xFE, 0xFF};
  for (unsigned b1 = 0; b1 <= 0xFF; ++b1)
    for (unsigned b2 = 0; b2 <= 0xFF; ++b2)
      for (const unsigned b3 : later)
        for (const unsigned b4 : later) {
          expect_agreement(b1, b2, b3, b4);
          if (::testing::Test::HasFatalFailure())
            return;
        }
  for (const unsigned b1 : {0x81u, 0x83u, 0x84u, 0x85u, 0xFEu})
    for (const unsigned b2 : {0x30u, 0x31u, 0x32u, 0x39u})
      for (unsigned b3 = 0; b3 <= 0xFF; ++b3)
        for (unsigned b4 = 0; b4 <= 0xFF; ++b4) {
          expect_agreement(b1, b2, b3, b4);
          if (::testing::Test::HasFatalFailure())
            return;
        }
}

// Subsets of the 2000 edition's tables: one that maps only the first 100 four-byte codes, one whose
// reverse table holds only the first 128 code points after ASCII. The sides map with the tables
// they are given, in every operation that looks a code up.
struct first_four_byte_codes_only : gb18030_2000_tables {
  static constexpr int32_t four_byte_count = 100;
};
struct first_code_points_only : gb18030_2000_tables {
  static constexpr int32_t reverse_count = 128;
};

TEST(encoding_sides, gb18030_sides_map_with_the_tables_they_are_given) {
  using subset_source = gb18030_source_of<first_four_byte_codes_only, &gb18030_desc>;
  unsigned char last_mapped[4] = {};
  unsigned char first_unmapped[4] = {};
  gb18030::four_byte_code_at(99, last_mapped);
  gb18030::four_byte_code_at(100, first_unmapped);
  const auto code_of = [](const unsigned char *mb) {
    return uint32_t{mb[0]} << 24 | uint32_t{mb[1]} << 16 | uint32_t{mb[2]} << 8 | mb[3];
  };
  uint32_t ucs4[8] = {};
  size_t len = 0;
  uint32_t value = 0;
  EXPECT_EQ(subset_source::inc_to_ucs4(nullptr, ucs4, &len, code_of(last_mapped)), 4);
  EXPECT_TRUE(subset_source::four_byte_value(last_mapped, &value));
  EXPECT_EQ(value, ucs4[0]);
  EXPECT_EQ(subset_source::illegal_unit_length(last_mapped, 4), 0u);
  EXPECT_EQ(subset_source::inc_to_ucs4(nullptr, ucs4, &len, code_of(first_unmapped)), 0);
  EXPECT_FALSE(subset_source::four_byte_value(first_unmapped, &value));
  EXPECT_EQ(subset_source::illegal_unit_length(first_unmapped, 4), 4u);
  EXPECT_EQ(gb18030_source::inc_to_ucs4(nullptr, ucs4, &len, code_of(first_unmapped)), 4);
  EXPECT_EQ(gb18030_source::illegal_unit_length(first_unmapped, 4), 0u);

  using subset_target = gb18030_target_of<first_code_points_only, &gb18030_desc>;
  uint32_t inc = INC_NONE;
  const uint32_t last_held = 0xFF;
  const uint32_t first_missing = 0x100;
  EXPECT_EQ(subset_target::ucs4_to_inc(nullptr, &inc, &last_held, 4), 4);
  EXPECT_EQ(subset_target::ucs4_to_inc(nullptr, &inc, &first_missing, 4), 0);
  EXPECT_EQ(gb18030_target::ucs4_to_inc(nullptr, &inc, &first_missing, 4), 4);
}

// A composed source without a length of its own has its illegal units read by read_char: the
// count of what it reports with EILSEQ, 0 for anything else, and the state code cleared either way.
TEST(composed_ops, illegal_units_of_a_source_without_a_length_are_read) {
  using ops = generic_engine::composed_ops<utf8_strict_source, gb18030_target>;
  for (const std::string &input : source_inputs()) {
    const auto *in = reinterpret_cast<const unsigned char *>(input.data());
    generic_state st{};
    generic_state reader{};
    uint32_t inc = INC_NONE;
    const int read = utf8_strict_desc.read_char(&reader, in, input.size(), &inc);
    const size_t expected = reader._errno == EILSEQ ? static_cast<size_t>(read) : 0;
    ASSERT_EQ(ops::illegal_unit_length(&st, in, input.size()), expected)
        << ::testing::PrintToString(input);
    ASSERT_EQ(st._errno, 0) << ::testing::PrintToString(input);
  }
}

// A composition has plain runs only with a kernel table, and never over one descriptor.
TEST(composed_ops, plain_runs_need_a_kernel_table_and_two_descriptors) {
  static_assert(!generic_engine::composed_ops<utf8_source, gb18030_target>::plain_runs);
  static_assert(
      generic_engine::conversion_ops<generic_engine::composed_ops<utf8_source, gb18030_target>>);
  EXPECT_TRUE((generic_engine::composed_ops<utf8_source, utf8_target>::same_desc(nullptr)));
  EXPECT_FALSE((generic_engine::composed_ops<utf8_source, gb18030_target>::same_desc(nullptr)));
}

// The generic instance is the pair of descriptor-backed sides, which find their descriptors in the
// state: it never has plain runs, and the descriptors are the same when the state's are.
TEST(composed_ops, the_generic_instance_reads_its_descriptors_from_the_state) {
  using generic = generic_engine::generic_ops;
  static_assert(!generic::plain_runs && !generic::ascii_output);
  generic_state st{};
  st.from_enc = &gb18030_desc;
  st.to_enc = &utf8_desc;
  EXPECT_EQ(generic::from::descriptor(&st), &gb18030_desc);
  EXPECT_EQ(generic::to::descriptor(&st), &utf8_desc);
  EXPECT_FALSE(generic::same_desc(&st));
  st.to_enc = &gb18030_desc;
  EXPECT_TRUE(generic::same_desc(&st));
  EXPECT_EQ(generic::to::non_id_chars(&st), gb18030_desc.non_id_chars);
}
