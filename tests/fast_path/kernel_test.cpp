// Long inputs, where a vector kernel takes plain runs a block at a time, against the generic
// instance, for every pair of the tree (pairs_under_test.h); every test runs on each kernel of the
// pair's table (a kernel that this processor does not run is skipped, by name). A block must take
// exactly what the per-character run takes, so the tests put each thing that ends a run at every
// offset of a block, in text of every kind of plain character of the pair's source, with rooms
// just below and above what a block needs.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/fast_path/kernel_cases.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/pairs_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

// A pair and one kernel of its table.
struct pair_kernel {
  const pair_under_test *pair;
  std::string kernel;
};

std::vector<pair_kernel> every_kernel_of_every_pair() {
  std::vector<pair_kernel> all;
  for (const pair_under_test &pair : pairs_under_test())
    for (const std::string &name : kernel_names(*pair.kernels))
      all.push_back({&pair, name});
  return all;
}

// In test names and failure messages.
[[maybe_unused]] void PrintTo(const pair_kernel &p, std::ostream *os) {
  *os << p.pair->name << ", kernel " << p.kernel;
}

// Each test runs on each kernel of each pair whose source has cases.
class kernels : public ::testing::TestWithParam<pair_kernel> {
protected:
  void SetUp() override {
    ASSERT_NE(pair().cases, nullptr) << pair().name << ": no cases for its source " << pair().from;
    force_kernel(*pair().kernels, GetParam().kernel);
  }
  void TearDown() override { pair().kernels->choose_best(); }
  const pair_under_test &pair() const { return *GetParam().pair; }
  const source_cases &cases() const { return *pair().cases; }
};

// Each ender after every number of characters of the text, so at every offset of the first
// blocks, and again a block later.
TEST_P(kernels, every_ender_at_every_offset) {
  every_ender_at_every_offset(cases().texts, cases().backgrounds, cases().modes, cases().rooms,
                              pair().twins, cases().max_at);
}

// A truncated character at the very end of a long input, cut after each of its bytes, with the
// input ending at each offset of the last block.
TEST_P(kernels, truncated_character_at_the_end) {
  for (size_t n = cases().cut_after_from; n <= cases().cut_after_to; ++n)
    for (const std::string &cut : cases().cuts) {
      const std::string input = cases().texts.text_of(n, 0, 1) + cut;
      for (const size_t room : cases().rooms) {
        twin_states twins(0, false, pair().twins);
        run_to_the_end(twins, input, room,
                       std::to_string(n) + " characters, cut " + ::testing::PrintToString(cut) +
                           " room " + std::to_string(room));
        if (HasFatalFailure())
          return;
      }
    }
}

// Every code of the source in order, as one long text (so every value of the tables and both ends
// of each form's range), with an ASCII letter now and then so that blocks begin at every kind of
// offset.
TEST_P(kernels, every_code_in_one_text) {
  const std::string input = cases().every_code();
  for (const size_t room : {size_t{4096}, size_t{100}}) {
    twin_states twins(0, false, pair().twins);
    run_to_the_end(twins, input, room, "room " + std::to_string(room));
  }
}

// Long random texts, mostly plain with now and then an ender, converted in random pieces with
// random rooms around a block's needs and beyond.
TEST_P(kernels, random_long_texts_in_random_calls) {
  random_long_texts_in_random_calls(cases().texts, cases().modes, pair().twins,
                                    cases().random_seeds, cases().random_max_room);
}

std::string pair_kernel_name(const ::testing::TestParamInfo<pair_kernel> &info) {
  return info.param.pair->name + "_" + info.param.kernel;
}

INSTANTIATE_TEST_SUITE_P(fast_path, kernels, ::testing::ValuesIn(every_kernel_of_every_pair()),
                         pair_kernel_name);

// Each pair's table has the portable kernel first, which every processor runs, and the kernel
// chosen is the last that this processor runs.
class kernel_tables : public ::testing::TestWithParam<const pair_under_test *> {};

TEST_P(kernel_tables, portable_first_and_the_best_that_the_processor_runs_chosen) {
  generic_engine::kernel_table &table = *GetParam()->kernels;
  const auto rows = table.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::string(rows[0].name()), "portable");
  EXPECT_TRUE(rows[0].supported());
  const char *best = rows[0].name();
  for (const generic_engine::kernel_row &row : rows)
    if (row.supported())
      best = row.name();
  EXPECT_EQ(std::string(table.choose_best()->name()), best);
  EXPECT_EQ(std::string(table.active_name()), best);
}

std::vector<const pair_under_test *> every_pair() {
  std::vector<const pair_under_test *> all;
  for (const pair_under_test &pair : pairs_under_test())
    all.push_back(&pair);
  return all;
}

std::string pair_name(const ::testing::TestParamInfo<const pair_under_test *> &info) {
  return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(fast_path, kernel_tables, ::testing::ValuesIn(every_pair()), pair_name);

} // namespace
