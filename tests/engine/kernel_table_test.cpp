// The kernel table's choice on tables of made-up kernels, which say whether the processor runs
// them and report which of them ran: the best is the last row that the processor runs and that
// the table picks by itself, a kernel named by ICV_KERNEL is taken when the processor runs it,
// forcing takes only a kernel that it runs, and choose_best undoes a forced kernel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generic_iconv/generic_iconv_kernels.h"

using generic_engine::ascii_stops;
using generic_engine::kernel_choice;
using generic_engine::kernel_row;
using generic_engine::kernel_table;
using generic_engine::plain_run_taken;

namespace {

using generic_engine::instruction_set;

// Made-up instruction sets: one that needs no feature, and one that needs a bit that names no
// feature, which no processor has.
constexpr instruction_set runs{"runs", 0};
constexpr instruction_set lacking{"lacking", uint32_t{1} << generic_engine::cpu_feature_count};
constexpr instruction_set slower{"slower", 0};
static_assert(generic_engine::cpu_feature_count < 31);

// Each kernel reports its number as the bytes it consumed.
template <size_t number>
plain_run_taken numbered(const unsigned char *, size_t, unsigned char *, size_t,
                         const ascii_stops &) {
  return {number, 0, 0};
}

size_t kernel_that_runs(kernel_table &table) {
  const ascii_stops stops;
  unsigned char byte = 0;
  return table.run(&byte, 1, &byte, 1, stops).consumed;
}

constexpr kernel_row best_in_the_middle[] = {
    {&generic_engine::isa::portable, numbered<0>},
    {&runs, numbered<1>},
    {&lacking, numbered<2>},
};

// A kernel that the processor runs but the table takes only when it is named, after the best.
constexpr kernel_row best_then_named_only[] = {
    {&generic_engine::isa::portable, numbered<0>},
    {&runs, numbered<1>},
    {&slower, numbered<2>, kernel_choice::only_when_named},
    {&lacking, numbered<3>},
};

constexpr kernel_row only_portable_runs[] = {
    {&generic_engine::isa::portable, numbered<0>},
    {&lacking, numbered<1>},
};

} // namespace

TEST(kernel_table, the_first_run_chooses_the_last_row_that_the_processor_runs) {
  kernel_table middle{best_in_the_middle, std::size(best_in_the_middle)};
  EXPECT_EQ(kernel_that_runs(middle), 1u);
  EXPECT_EQ(std::string(middle.active_name()), "runs");

  kernel_table portable{only_portable_runs, std::size(only_portable_runs)};
  EXPECT_EQ(std::string(portable.active_name()), "portable");
  EXPECT_EQ(kernel_that_runs(portable), 0u);
}

TEST(kernel_table, force_takes_only_a_kernel_of_the_table_that_the_processor_runs) {
  kernel_table table{best_in_the_middle, std::size(best_in_the_middle)};
  ASSERT_TRUE(table.force("portable"));
  EXPECT_EQ(kernel_that_runs(table), 0u);
  EXPECT_FALSE(table.force("lacking"));
  EXPECT_FALSE(table.force("absent"));
  EXPECT_EQ(std::string(table.active_name()), "portable");
  EXPECT_EQ(kernel_that_runs(table), 0u);
  EXPECT_EQ(std::string(table.choose_best()->name()), "runs");
  EXPECT_EQ(kernel_that_runs(table), 1u);
}

TEST(kernel_table, rows_list_every_kernel_with_whether_the_processor_runs_it) {
  const kernel_table table{best_in_the_middle, std::size(best_in_the_middle)};
  ASSERT_EQ(table.rows().size(), 3u);
  EXPECT_STREQ(table.rows()[2].name(), "lacking");
  EXPECT_FALSE(table.rows()[2].supported());
  EXPECT_TRUE(table.rows()[0].supported());
}

TEST(kernel_table, a_kernel_taken_only_when_named_is_not_the_best) {
  kernel_table table{best_then_named_only, std::size(best_then_named_only)};
  EXPECT_FALSE(table.rows()[2].chosen_by_default());
  EXPECT_TRUE(table.rows()[1].chosen_by_default());
  EXPECT_EQ(std::string(table.choice_for(nullptr)->name()), "runs");
  ASSERT_TRUE(table.force("slower"));
  EXPECT_EQ(kernel_that_runs(table), 2u);
}

// The row taken for each name: the named kernel when the table has it and the processor runs it
// (a kernel taken only when named included), the best otherwise.
TEST(kernel_table, a_named_kernel_is_taken_when_the_processor_runs_it) {
  const kernel_table table{best_then_named_only, std::size(best_then_named_only)};
  const struct {
    const char *named;
    const char *taken;
  } cases[] = {
      {"portable", "portable"}, {"runs", "runs"}, {"slower", "slower"}, {"lacking", "runs"},
      {"absent", "runs"},       {"", "runs"},     {"Portable", "runs"}, {"portable ", "runs"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(table.choice_for(c.named)->name(), c.taken) << "named " << c.named;
}

// ICV_KERNEL is read once per process, so each case runs in a process of its own, started afresh
// (the threadsafe style of death tests runs the test binary again for it), which sets the
// variable before any table chooses and says on standard error which kernel ran.
class kernel_named_by_the_environment : public ::testing::Test {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

[[noreturn]] void run_with_kernel_named(const char *named) {
  if (named != nullptr)
    setenv("ICV_KERNEL", named, 1);
  else
    unsetenv("ICV_KERNEL");
  kernel_table table{best_in_the_middle, std::size(best_in_the_middle)};
  const size_t ran = kernel_that_runs(table);
  // Named after the first choice, which changes nothing: the variable has been read.
  setenv("ICV_KERNEL", "portable", 1);
  kernel_table later{best_in_the_middle, std::size(best_in_the_middle)};
  std::fprintf(stderr, "ran %zu, then %s, then %s", ran, later.active_name(),
               table.choose_best()->name());
  std::exit(0);
}

TEST_F(kernel_named_by_the_environment, runs_the_named_kernel_that_the_processor_runs) {
  EXPECT_EXIT(run_with_kernel_named("portable"), ::testing::ExitedWithCode(0),
              "^ran 0, then portable, then portable$");
}

TEST_F(kernel_named_by_the_environment, otherwise_runs_the_best) {
  for (const char *named : {static_cast<const char *>(nullptr), "lacking", "absent", ""})
    EXPECT_EXIT(run_with_kernel_named(named), ::testing::ExitedWithCode(0),
                "^ran 1, then runs, then runs$")
        << "named " << (named == nullptr ? "nothing" : named);
}
