// Long UTF-8 inputs, where a vector kernel of UTF-8 to GB18030 takes plain runs a block at a
// time, against the generic instance; every test runs on each kernel of the pair's table (a
// kernel that this processor does not run is skipped, by name). A block must take exactly what
// the per-character run takes, so the tests put each thing that ends a run at every offset of a
// block, in text of every kind of plain character, with rooms just below and above what a block
// needs.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "tests/fast_path/kernel_cases.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"
#include "tests/support/utf8_form.h"

using namespace fast_path_test;

namespace {

std::string b(std::initializer_list<unsigned> values) {
  std::string s;
  for (const unsigned v : values)
    s += static_cast<char>(v);
  return s;
}

std::string utf8(uint32_t c) {
  return utf8_form(c);
}

const twin_pair pair = {&utf8_strict_desc, &gb18030_desc, utf8_gb18030_iconv};

// Plain characters of every shape a block sees: ASCII, three-byte forms with two-byte codes at
// both ends of the table, with four-byte codes, and two-byte forms with either.
const std::string plain[] = {
    "a",          " ",          utf8(0x4E2D), utf8(0x554A), utf8(0x4E02),
    utf8(0xE4C5), utf8(0xE7C7), utf8(0xFFE5), utf8(0x00B7), utf8(0x00A0),
    utf8(0x0080), utf8(0x0800), utf8(0xFFFF), utf8(0x9FB4),
};

// What ends a plain run (in some modes): illegal input, characters without a GB18030 code, NUL
// in string mode and the first letter of an escape under restoration.
const std::string enders[] = {
    b({0x80}),
    b({0xBF}),
    b({0xC0, 0x80}),
    b({0xC3, 0x41}),
    b({0xE4, 0x41}),
    b({0xE4, 0xB8, 0x41}),
    b({0xE0, 0x80, 0xAF}),
    b({0xED, 0xA0, 0x80}),
    b({0xE0, 0x82, 0xB7}), // the over-long form of U+00B7, which has a two-byte code
    utf8(0x1F600),
    utf8(0x10000),
    b({0xF4, 0x90, 0x80, 0x80}),
    b({0xF8, 0x88, 0x80, 0x80, 0x80}),
    b({0xFF}),
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
    "N",
};

const mode modes[] = {{0, false},
                      {0, true},
                      {CONV_SKIP_NUL, true},
                      {CONV_DROP_ILLEGAL | CONV_DROP_NON_ID, false},
                      {CONV_HEX_ILLEGAL | CONV_HEX_NON_ID, false},
                      {CONV_UNHEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID | CONV_TRANSLIT_NON_ID, false},
                      {CONV_SKIP_NUL | CONV_SUBST_INVALID, true}};

// Rooms around what a block needs.
constexpr auto rooms = rooms_around(detail::utf8_block_most_output);

const kernel_texts texts = {plain, enders};

// Each test runs on each kernel of the pair's table.
class utf8_kernels : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override { force_kernel(detail::utf8_gb18030_kernels, GetParam()); }
  void TearDown() override { detail::utf8_gb18030_kernels.choose_best(); }
};

// Each ender at every offset of the first blocks, and a block later, in five backgrounds.
TEST_P(utf8_kernels, every_ender_at_every_offset) {
  const background backgrounds[] = {{"one three-byte character", 2, 0},
                                    {"ASCII alone", 0, 0},
                                    {"every kind in turn", 0, 1},
                                    {"another order", 3, 5},
                                    {"a third order", 0, 7}};
  every_ender_at_every_offset(texts, backgrounds, modes, rooms, pair, 66);
}

// A character cut at the very end of a long input, after each of its bytes, with the input
// ending at each offset of the last block.
TEST_P(utf8_kernels, truncated_character_at_the_end) {
  const std::string cuts[] = {b({0xE4}), b({0xE4, 0xB8}), b({0xC3}), b({0xF0, 0x9F, 0x98})};
  for (size_t n = 40; n <= 110; ++n)
    for (const std::string &cut : cuts)
      for (const size_t room : rooms) {
        twin_states twins(0, false, pair);
        run_to_the_end(twins, texts.text_of(n, 0, 1) + cut, room,
                       std::to_string(n) + " characters, cut " + ::testing::PrintToString(cut) +
                           " room " + std::to_string(room));
        if (HasFatalFailure())
          return;
      }
}

// Every code point of the plane but the surrogates, in order, as one long text, with an ASCII
// letter now and then so that blocks begin at every kind of offset.
TEST_P(utf8_kernels, every_code_point_in_one_text) {
  std::string input;
  for (uint32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue;
    input += utf8(c);
    if (c % 37 == 0)
      input += 'x';
  }
  for (const size_t room : {size_t{4096}, size_t{100}}) {
    twin_states twins(0, false, pair);
    run_to_the_end(twins, input, room, "room " + std::to_string(room));
  }
}

// Long random texts, mostly plain with now and then an ender, converted in random pieces with
// random rooms around a block's needs and beyond.
TEST_P(utf8_kernels, random_long_texts_in_random_calls) {
  random_long_texts_in_random_calls(texts, modes, pair, 300, 200);
}

TEST(utf8_gb18030_kernels, portable_first_and_the_best_that_the_processor_runs_chosen) {
  const auto rows = detail::utf8_gb18030_kernels.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::string(rows[0].name()), "portable");
  const char *best = rows[0].name();
  for (const generic_engine::kernel_row &row : rows)
    if (row.supported())
      best = row.name();
  EXPECT_EQ(std::string(detail::utf8_gb18030_kernels.choose_best()->name()), best);
}

INSTANTIATE_TEST_SUITE_P(fast_path, utf8_kernels,
                         ::testing::ValuesIn(kernel_names(detail::utf8_gb18030_kernels)),
                         kernel_test_name);

} // namespace
