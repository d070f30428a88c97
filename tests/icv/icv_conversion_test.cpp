// The converter on good input: the text comes out as the independent reference has it.
#include <gtest/gtest.h>

#include "icv_process.h"

namespace {

using icv_test::read_file;
using icv_test::run_icv;
using icv_test::source_path;

// Both pairs were made by Python's gb18030 codec from the UTF-8 text (see their READMEs).
const std::string prose_gb = source_path("tests/data/prose.gb18030.txt");
const std::string prose_utf8 = source_path("tests/data/prose.utf8.txt");
const std::string sample_gb = source_path("examples/sample.gb18030.txt");
const std::string sample_utf8 = source_path("examples/sample.utf8.txt");

TEST(icv_conversion, a_real_text_comes_out_as_the_reference_has_it) {
  for (const auto &[gb, utf8] : {std::pair{prose_gb, prose_utf8}, {sample_gb, sample_utf8}}) {
    const icv_test::icv_result r = run_icv({gb});
    EXPECT_EQ(r.status, 0) << gb;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(utf8)) << gb;
  }
}

TEST(icv_conversion, standard_input_is_read_without_files_and_for_dash) {
  const std::string text = read_file(prose_gb);
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"-"}, {"-f", "GB18030", "-t", "UTF-8", "-"}}) {
    const icv_test::icv_result r = run_icv(args, text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(prose_utf8));
  }
}

TEST(icv_conversion, files_are_converted_in_the_order_given) {
  const icv_test::icv_result r = run_icv({sample_gb, "-", prose_gb}, read_file(sample_gb));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(sample_utf8) + read_file(sample_utf8) + read_file(prose_utf8));
}

TEST(icv_conversion, charset_names_match_without_regard_to_case_or_hyphens) {
  const icv_test::icv_result r = run_icv({"-f", "gb18030", "-t", "utf8", sample_gb});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(sample_utf8));
}

TEST(icv_conversion, the_module_directory_can_be_named) {
  const icv_test::icv_result r = run_icv({"--module-dir", icv_test::module_dir(), sample_gb});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(sample_utf8));
}

TEST(icv_conversion, empty_input_gives_empty_output) {
  const icv_test::icv_result r = run_icv({}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(icv_conversion, nul_bytes_pass_through) {
  const icv_test::icv_result r = run_icv({}, std::string("a\0\xB0\xA1\0", 5));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("a\0\xE5\x95\x8A\0", 6));
}

TEST(icv_conversion, list_shows_the_conversions_of_the_module_directory) {
  const icv_test::icv_result r = run_icv({"-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "GB18030 -> UTF-8\n");
  EXPECT_EQ(r.err, "");
}

TEST(icv_conversion, help_describes_options_messages_and_exit_statuses) {
  const icv_test::icv_result r = run_icv({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]\n"));
  for (const char *needle :
       {"-c ", "--replace", "--hex", "--unhex", "--report", "--check", "-o, --output", "-l",
        "-s, --silent", "--module-dir", "--version", "illegal input sequence at position N",
        "incomplete character or shift sequence at end of buffer", "cannot open input file",
        "cannot write output", "is not supported", "Exit status:"})
    EXPECT_NE(r.out.find(needle), std::string::npos) << needle;
  // The option that exists for the tests stays out of the help.
  EXPECT_EQ(r.out.find("chunk"), std::string::npos);
}

TEST(icv_conversion, version_names_the_program_and_the_project_version) {
  const icv_test::icv_result r = run_icv({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n");
}

} // namespace
