// The kernel that the specialised instance runs in a test: tests with a kernel's name as their
// parameter run once for each kernel of the pair's table, forced through the table's test hook,
// and are skipped, by the kernel's name, where the processor does not run it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic_iconv/generic_iconv_kernels.h"

namespace fast_path_test {

// The names of the pair's kernels (GB18030 to UTF-8, or those of the table given), portable first.
std::vector<std::string> kernel_names();
std::vector<std::string> kernel_names(const generic_engine::kernel_table &table);

// Makes the specialised instance run the kernel of that name, or skips the test (call it from
// SetUp) when the processor does not run it.
void force_kernel(const std::string &name);
void force_kernel(generic_engine::kernel_table &table, const std::string &name);

// Gives the table back its own choice, the best kernel that the processor runs.
void restore_best_kernel();

// A fixture whose parameter is a kernel's name.
class each_kernel : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override { force_kernel(GetParam()); }
  void TearDown() override { restore_best_kernel(); }
};

// The kernel's name as the test's name.
inline std::string kernel_test_name(const ::testing::TestParamInfo<std::string> &info) {
  return info.param;
}

} // namespace fast_path_test
