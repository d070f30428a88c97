// Long inputs, where a vector kernel takes plain runs a block at a time, against the generic
// instance, for every pair of the tree (pairs_under_test.h); every test runs on each kernel of the
// pair's table (a kernel that this processor does not run is skipped, by name). A block must take
// exactly what the per-character run takes, so the tests put each thing that ends a run at every
// offset of a block, in text of every kind of plain character of the pair's source, with rooms
// just below and above what a block needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/fast_path/kernel_cases.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/pairs_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

// The 2005 and 2022 editions' pairs (either way) run the same code over tables that differ in 36
// codes: twins for the sweeps of the slow builds.
sweep_twin edition_twin(const pair_under_test &pair) {
  for (const std::string *charset : {&pair.from, &pair.to}) {
    if (*charset == "GB18030-2005")
      return sweep_twin::first;
    if (*charset == "GB18030-2022")
      return sweep_twin::second;
  }
  return sweep_twin::none;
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
                              pair().twins, cases().max_at, sweep_part_of(edition_twin(pair())));
}

// Each of `lasts` at the very end of a long input, after cut_after_from to cut_after_to characters
// of the text, so that the input ends at each offset of the last block, in every room.
void each_at_the_end(const source_cases &cases, const twin_pair &pair,
                     std::span<const std::string> lasts, const std::string &what) {
  for (size_t n = cases.cut_after_from; n <= cases.cut_after_to; ++n)
    for (const std::string &last : lasts) {
      const std::string input = cases.texts.text_of(n, 0, 1) + last;
      for (const size_t room : cases.rooms) {
        twin_states twins(0, false, pair);
        run_to_the_end(twins, input, room,
                       std::to_string(n) + " characters, " + what + " " +
                           ::testing::PrintToString(last) + " room " + std::to_string(room));
        if (::testing::Test::HasFatalFailure())
          return;
      }
    }
}

// A truncated character at the very end of a long input, cut after each of its bytes.
TEST_P(kernels, truncated_character_at_the_end) {
  each_at_the_end(cases(), pair().twins, cases().cuts, "cut");
}

// Each plain character whole at the very end of a long input.
TEST_P(kernels, plain_character_at_the_end) {
  each_at_the_end(cases(), pair().twins, cases().texts.plain, "then");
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

INSTANTIATE_TEST_SUITE_P(fast_path, kernels, ::testing::ValuesIn(every_kernel_of_every_pair()),
                         pair_kernel_name);

// The kernel that a table chooses by itself: the last that this processor runs, of those that
// the table picks without being named.
std::string best_kernel(const generic_engine::kernel_table &table) {
  const char *best = table.rows()[0].name();
  for (const generic_engine::kernel_row &row : table.rows())
    if (row.supported() && row.chosen_by_default())
      best = row.name();
  return best;
}

// Each pair's table has the portable kernel first, which every processor runs, and the kernel
// chosen is the last that this processor runs, of those that the table picks by itself.
class kernel_tables : public ::testing::TestWithParam<const pair_under_test *> {};

TEST_P(kernel_tables, portable_first_and_the_best_that_the_processor_runs_chosen) {
  generic_engine::kernel_table &table = *GetParam()->kernels;
  const auto rows = table.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::string(rows[0].name()), "portable");
  EXPECT_TRUE(rows[0].supported());
  EXPECT_TRUE(rows[0].chosen_by_default());
  const std::string best = best_kernel(table);
  EXPECT_EQ(std::string(table.choose_best()->name()), best);
  EXPECT_EQ(std::string(table.active_name()), best);
}

// ICV_KERNEL names a kernel for every table of the process: in a process of its own, started
// afresh with the variable set (the threadsafe style of death tests), each table runs the named
// kernel where it has it and the processor runs it, and its best kernel otherwise. Every name
// of every table is tried, and one that names no kernel.
class kernel_named_by_the_environment : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// What each table of every pair should run with the kernel named, one line per pair.
std::string expected_choices(const std::string &named) {
  std::string lines;
  for (const pair_under_test &pair : pairs_under_test()) {
    std::string chosen = best_kernel(*pair.kernels);
    for (const generic_engine::kernel_row &row : pair.kernels->rows())
      if (row.supported() && row.name() == named)
        chosen = named;
    lines += pair.name + " " + chosen + "\n";
  }
  return lines;
}

[[noreturn]] void report_choices_with_kernel_named(const std::string &named) {
  setenv("ICV_KERNEL", named.c_str(), 1);
  std::string lines;
  for (const pair_under_test &pair : pairs_under_test())
    lines += pair.name + " " + pair.kernels->choose_best()->name() + "\n";
  std::fputs(lines.c_str(), stderr);
  std::exit(0);
}

TEST_P(kernel_named_by_the_environment, every_table_runs_it_where_the_processor_does) {
  const std::string expected = expected_choices(GetParam());
  EXPECT_EXIT(report_choices_with_kernel_named(GetParam()), ::testing::ExitedWithCode(0),
              ::testing::Eq(expected));
}

std::vector<std::string> every_kernel_name() {
  std::vector<std::string> names = {"none"};
  for (const pair_under_test &pair : pairs_under_test())
    for (const generic_engine::kernel_row &row : pair.kernels->rows())
      if (std::find(names.begin(), names.end(), row.name()) == names.end())
        names.emplace_back(row.name());
  return names;
}

INSTANTIATE_TEST_SUITE_P(fast_path, kernel_named_by_the_environment,
                         ::testing::ValuesIn(every_kernel_name()));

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
