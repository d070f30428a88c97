// Long inputs, where a vector kernel takes plain runs a block at a time, against the generic
// instance; every test runs on each kernel of the pair's table (a kernel that this processor does
// not run is skipped, by name). A block must take exactly what the per-character run takes, so the
// tests put each thing that ends a run at every offset of a block, in text of every kind of plain
// character, with rooms just below and above what a block needs.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "tests/fast_path/kernel_cases.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

std::string b(std::initializer_list<unsigned> values) {
  std::string s;
  for (const unsigned v : values)
    s += static_cast<char>(v);
  return s;
}

// Plain characters of every shape a block sees: ASCII, two-byte codes with second bytes at both
// ends of both ranges (0x40, 0x7E, 0x80, 0xFE) and the first and last first byte, UTF-8 forms of
// two and three bytes, and mapped four-byte codes.
const std::string plain[] = {
    "a",
    " ",
    b({0xB0, 0xA1}),             // U+554A
    b({0xD6, 0xD0}),             // U+4E2D
    b({0x81, 0x40}),             // U+4E02, second byte 0x40
    b({0xFE, 0x7E}),             // second byte 0x7E
    b({0x81, 0x80}),             // second byte 0x80
    b({0xFE, 0xFE}),             // the last two-byte code
    b({0xA1, 0xA4}),             // U+00B7, two bytes of UTF-8
    b({0x81, 0x30, 0x81, 0x30}), // U+0080
    b({0x84, 0x31, 0xA4, 0x39}), // U+FFFF
};

// What ends a plain run (in some modes): illegal and unmapped input, NUL in string mode and the
// first letter of an escape under restoration, and a truncated character at the very end.
const std::string enders[] = {
    b({0x80}),
    b({0xFF}),
    b({0x81, 0xFF}),
    b({0xFF, 0xA1}),
    b({0x81, 0x20}),
    b({0x81, 0x7F}),
    b({0x81, 0x30, 0x20, 0x30}),
    b({0x84, 0x31, 0xA5, 0x30}), // unmapped four-byte code
    b({0x90, 0x30, 0x81, 0x30}), // supplementary plane
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
};

const mode modes[] = {{0, false},
                      {0, true},
                      {CONV_SKIP_NUL, true},
                      {CONV_DROP_ILLEGAL, false},
                      {CONV_HEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID, false},
                      {CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, true}};

// Rooms around what a block needs.
constexpr auto rooms = rooms_around(detail::vector_block_most_output);

const kernel_texts texts = {plain, enders};

// Each test runs on each kernel.
class kernels : public each_kernel {};

// Each ender after every number of characters of the text, so at every offset of the first
// blocks, and again a block later.
TEST_P(kernels, every_ender_at_every_offset) {
  const background backgrounds[] = {{"one two-byte character", 2, 0},
                                    {"every kind in turn", 0, 1},
                                    {"another order", 3, 5},
                                    {"four-byte codes", 9, 0}};
  every_ender_at_every_offset(texts, backgrounds, modes, rooms, gb18030_utf8_pair(), 70);
}

// A truncated character at the very end of a long input, cut after each of its bytes, with the
// input ending at each offset of the last block.
TEST_P(kernels, truncated_character_at_the_end) {
  const std::string cuts[] = {b({0x81}), b({0x81, 0x30}), b({0x81, 0x30, 0x81})};
  for (size_t n = 60; n <= 140; ++n)
    for (const std::string &cut : cuts) {
      const std::string input = texts.text_of(n, 0, 1) + cut;
      for (const size_t room : rooms) {
        twin_states twins;
        run_to_the_end(twins, input, room,
                       std::to_string(n) + " characters, cut " + ::testing::PrintToString(cut) +
                           " room " + std::to_string(room));
        if (HasFatalFailure())
          return;
      }
    }
}

// Every two-byte code and every mapped four-byte code, in order, as one long text (so every value
// of the tables and both ends of each UTF-8 form's range), with an ASCII letter now and then so
// that blocks begin at every kind of offset.
TEST_P(kernels, every_code_in_one_text) {
  std::string input;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) {
        input += b({lead, trail});
        if ((lead + trail) % 37 == 0)
          input += 'x';
      }
  for (unsigned index = 0; index < 39420; ++index) {
    input += b({0x81 + index / 12600, 0x30 + index / 1260 % 10, 0x81 + index / 10 % 126,
                0x30 + index % 10});
    if (index % 41 == 0)
      input += 'y';
  }
  for (const size_t room : {size_t{4096}, size_t{100}}) {
    twin_states twins;
    run_to_the_end(twins, input, room, "room " + std::to_string(room));
  }
}

// Long random texts, mostly plain with now and then an ender, converted in random pieces with
// random rooms around a block's needs and beyond.
TEST_P(kernels, random_long_texts_in_random_calls) {
  random_long_texts_in_random_calls(texts, modes, gb18030_utf8_pair(), 400, 400);
}

// The pair's table has the portable kernel first, and the kernel chosen is the last that this
// processor runs.
TEST(gb18030_utf8_kernels, portable_first_and_the_best_that_the_processor_runs_chosen) {
  const auto rows = detail::gb18030_utf8_kernels.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::string(rows[0].name()), "portable");
  EXPECT_TRUE(rows[0].supported());
  const char *best = rows[0].name();
  for (const generic_engine::kernel_row &row : rows)
    if (row.supported())
      best = row.name();
  EXPECT_EQ(std::string(detail::gb18030_utf8_kernels.choose_best()->name()), best);
  EXPECT_EQ(std::string(detail::gb18030_utf8_kernels.active_name()), best);
}

INSTANTIATE_TEST_SUITE_P(fast_path, kernels, ::testing::ValuesIn(kernel_names()), kernel_test_name);

} // namespace
