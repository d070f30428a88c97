#include "tests/fast_path/kernel_under_test.h"

#include "module/gb18030_utf8_kernels.h"

namespace fast_path_test {

std::vector<std::string> kernel_names() {
  std::vector<std::string> names;
  for (const generic_engine::kernel_row &row : detail::gb18030_utf8_kernels.rows())
    names.emplace_back(row.name);
  return names;
}

void force_kernel(const std::string &name) {
  for (const generic_engine::kernel_row &row : detail::gb18030_utf8_kernels.rows())
    if (name == row.name && !row.supported())
      GTEST_SKIP() << "kernel " << row.name << ": this processor does not run it";
  ASSERT_TRUE(detail::gb18030_utf8_kernels.force(name.c_str()));
  ASSERT_EQ(detail::gb18030_utf8_kernels.active_name(), name);
}

void restore_best_kernel() {
  detail::gb18030_utf8_kernels.choose_best();
}

} // namespace fast_path_test
