// The converter on good input: the text comes out as the independent reference has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(icv_conversion, charset_names_match_without_regard_to_case) {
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

TEST(icv_conversion, list_shows_the_conversions_of_the_module_directory_and_other_names) {
  // One line for each module of the directory ("FROM%TO.so"), in order.
  std::vector<std::string> modules;
  for (const auto &entry : std::filesystem::directory_iterator(icv_test::module_dir())) {
    const std::string file = entry.path().filename().string();
    if (const std::size_t percent = file.find('%');
        percent != std::string::npos && file.ends_with(".so"))
      modules.push_back(file.substr(0, percent) + " -> " +
                        file.substr(percent + 1, file.size() - percent - 4) + "\n");
  }
  std::sort(modules.begin(), modules.end());
  std::string conversions;
  for (const std::string &line : modules)
    conversions += line;
  ASSERT_NE(conversions.find("GB18030 -> UTF-8\n"), std::string::npos);
  const icv_test::icv_result r = run_icv({"-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            conversions +
                "\n"
                "Other names (of any case):\n"
                "  GB18030: also GB18030-2000\n"
                "    as a source also GBK, CP936, MS936, WINDOWS-936, GB2312, EUC-CN, EUCCN,\n"
                "    CSGB2312, CN-GB. GB2312 and GBK text is read as its GB18030 superset;\n"
                "    CP936's single byte 0x80, which GB18030 does not have, is illegal input\n"
                "    there.\n"
                "  UTF-8: also UTF8\n");
  EXPECT_EQ(r.err, "");
}

TEST(icv_conversion, help_describes_options_messages_and_exit_statuses) {
  const icv_test::icv_result r = run_icv({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]\n"));
  for (const char *needle : {"-c ",
                             "--replace",
                             "--hex",
                             "--unhex",
                             "--report",
                             "--check",
                             "-o, --output",
                             "-l",
                             "-s, --silent",
                             "--module-dir",
                             "--version",
                             "illegal input sequence at position N",
                             "incomplete character or shift sequence at end of buffer",
                             "cannot open input file",
                             "cannot write output",
                             "is not supported",
                             "Exit status:",
                             "-?, --help",
                             "--usage",
                             "-V, --version",
                             "--chunk-size=N",
                             "1 to 16777216",
                             "//IGNORE",
                             "//TRANSLIT",
                             "GB18030-2000",
                             "GBK",
                             "CP936",
                             "GB2312",
                             "EUC-CN",
                             "superset",
                             "0x80",
                             "Basic Multilingual Plane",
                             "hard links",
                             "owner, group and mode",
                             "/dev/stdout",
                             "cannot create a temporary file",
                             "now belongs to",
                             "unique beginning",
                             "SIGPIPE",
                             "SIGHUP",
                             "left as it was"})
    EXPECT_NE(r.out.find(needle), std::string::npos) << needle;
  // Every line fits a terminal of 80 columns.
  for (std::size_t start = 0, end; start < r.out.size(); start = end + 1) {
    end = r.out.find('\n', start);
    EXPECT_LE(end - start, 80U) << r.out.substr(start, end - start);
  }
  // -? is --help, as in iconv(1).
  EXPECT_EQ(run_icv({"-?"}).out, r.out);
}

TEST(icv_conversion, usage_lists_every_option_in_short) {
  const icv_test::icv_result r = run_icv({"--usage"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: icv [-cls?V] [-f NAME] [-t NAME] [-o FILE]")) << r.out;
  for (const char *option :
       {"--from-code=NAME", "--to-code=NAME", "--output=FILE", "--list", "--module-dir=DIR",
        "--silent", "--chunk-size=N", "--replace", "--hex", "--unhex", "--report", "--check",
        "--help", "--usage", "--version", "[FILE...]"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(icv_conversion, version_names_the_program_and_the_project_version) {
  for (const char *option : {"--version", "-V"}) {
    const icv_test::icv_result r = run_icv({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n") << option;
  }
}

} // namespace
