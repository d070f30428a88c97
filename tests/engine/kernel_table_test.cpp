// The kernel table's choice on tables of made-up kernels, which say whether the processor runs
// them and report which of them ran: the best is the last row that the processor runs, forcing
// takes only a kernel that it runs, and choose_best undoes a forced kernel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "generic_iconv/generic_iconv_kernels.h"

using generic_engine::ascii_stops;
using generic_engine::kernel_row;
using generic_engine::kernel_table;
using generic_engine::plain_run_taken;

namespace {

using generic_engine::instruction_set;

// Made-up instruction sets: one that needs no feature, and one that needs a bit that names no
// feature, which no processor has.
constexpr instruction_set runs{"runs", 0};
constexpr instruction_set lacking{"lacking", uint32_t{1} << generic_engine::cpu_feature_count};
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
