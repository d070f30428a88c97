// icv --version names the kernel that each direction between GB18030 and UTF-8 runs: the choice
// of the pairs' kernel tables, by the processor's features and ICV_KERNEL, as this test process
// makes it with the same tables.
#include <gtest/gtest.h>

#include <string>

#include "icv_process.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace {

// The kernels line of icv --version, run with the given assignment before it (or none).
std::string kernels_line(const std::string &environment) {
  const icv_test::icv_result r = icv_test::run_shell(environment + " exec \"$0\" --version");
  EXPECT_EQ(r.status, 0) << environment;
  const std::string::size_type at = r.out.find("\nkernels: ");
  if (at == std::string::npos)
    return "(no kernels line in: " + r.out + ")";
  return r.out.substr(at + 1, r.out.find('\n', at + 1) - at);
}

std::string line_of(const char *from_gb18030, const char *to_gb18030) {
  return std::string("kernels: GB18030 to UTF-8 ") + from_gb18030 + ", UTF-8 to GB18030 " +
         to_gb18030 + "\n";
}

TEST(icv_kernels, version_names_what_the_tables_choose) {
  EXPECT_EQ(kernels_line(""), line_of(pairs::gb18030_utf8_kernels.active_name(),
                                      pairs::utf8_gb18030_kernels.active_name()));
}

TEST(icv_kernels, a_kernel_named_by_icv_kernel_is_named_where_the_processor_runs_it) {
  const std::string usual = kernels_line("");
  const std::string portable = kernels_line("ICV_KERNEL=portable");
  EXPECT_EQ(portable, line_of("portable", "portable"));
  if (std::string(pairs::gb18030_utf8_kernels.active_name()) != "portable" ||
      std::string(pairs::utf8_gb18030_kernels.active_name()) != "portable") {
    EXPECT_NE(portable, usual);
  }
  // Every kernel of either table: the direction that has it and whose processor runs it names
  // it, the other names the kernel it runs instead.
  for (const generic_engine::kernel_table *table :
       {&pairs::gb18030_utf8_kernels, &pairs::utf8_gb18030_kernels})
    for (const generic_engine::kernel_row &row : table->rows())
      EXPECT_EQ(kernels_line(std::string("ICV_KERNEL=") + row.name()),
                line_of(pairs::gb18030_utf8_kernels.choice_for(row.name())->name(),
                        pairs::utf8_gb18030_kernels.choice_for(row.name())->name()))
          << row.name();
  EXPECT_EQ(kernels_line("ICV_KERNEL=none-such"), usual);
}

} // namespace
