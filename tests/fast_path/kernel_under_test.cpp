/*
 * Lists a table's kernels and switches the active one; the choice is kept in the shared table, so
 * a forced kernel outlasts the test unless choose_best follows.
 */
#include "tests/fast_path/kernel_under_test.h"

#include "module/gb18030_utf8/gb18030_utf8_kernels.h"

namespace fast_path_test {

std::vector<std::string> kernel_names() {
  return kernel_names(pairs::gb18030_utf8_kernels);
}

std::vector<std::string> kernel_names(const generic_engine::kernel_table &table) {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : table.rows())
    names.emplace_back(row.name());
  return names;
}

void force_kernel(const std::string &name) {
  force_kernel(pairs::gb18030_utf8_kernels, name);
}

void force_kernel(generic_engine::kernel_table &table, const std::string &name) {
  // The skip returns before the table is touched, and a skip raised in SetUp keeps gtest from
  // running the test's body.
  for (const generic_engine::kernel_row &row : table.rows())
    if (name == row.name() && !row.supported())
      GTEST_SKIP() << "kernel " << row.name() << ": this processor does not run it";
  ASSERT_TRUE(table.force(name.c_str()));
  ASSERT_EQ(table.active_name(), name);
}

void restore_best_kernel() {
  pairs::gb18030_utf8_kernels.choose_best();
}

} // namespace fast_path_test
