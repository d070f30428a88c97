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
  // The first element spells out std::pair so that the type of the list can be deduced; the second
  // can then be bare braces.
  for (const auto &[gb, utf8] : {std::pair{prose_gb, prose_utf8}, {sample_gb, sample_utf8}}) {
    // Only the file is named, so this also holds the defaults in place: from GB18030, to UTF-8,
    // onto standard output.
    const icv_test::icv_result r = run_icv({gb});
    EXPECT_EQ(r.status, 0) << gb;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(utf8)) << gb;
  }
}

TEST(icv_conversion, standard_input_is_read_without_files_and_for_dash) {
  const std::string text = read_file(prose_gb);
  // The empty list stands for a run without arguments, which has to read standard input just as
  // "-" does.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"-"}, {"-f", "GB18030", "-t", "UTF-8", "-"}}) {
    const icv_test::icv_result r = run_icv(args, text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(prose_utf8));
  }
}

TEST(icv_conversion, files_are_converted_in_the_order_given) {
  // The dash takes its place among the files, and standard input carries the sample again, so the
  // sample is expected twice before the prose.
  const icv_test::icv_result r = run_icv({sample_gb, "-", prose_gb}, read_file(sample_gb));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(sample_utf8) + read_file(sample_utf8) + read_file(prose_utf8));
}

TEST(icv_conversion, charset_names_match_without_regard_to_case) {
  // The target "utf8" differs from UTF-8 in more than case: it is also the other name without the
  // hyphen.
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
  // No bytes at all is a complete text, not a truncated character, hence status 0 and no message.
  const icv_test::icv_result r = run_icv({}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(icv_conversion, nul_bytes_pass_through) {
  // The length is given because a string built from the literal alone would end at the first NUL.
  // The five bytes become six, as the two-byte B0 A1 takes three bytes in UTF-8.
  const icv_test::icv_result r = run_icv({}, std::string("a\0\xB0\xA1\0", 5));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("a\0\xE5\x95\x8A\0", 6));
}

TEST(icv_conversion, list_shows_the_conversions_the_family_with_its_editions_and_other_names) {
  // One line for each module of the directory ("FROM%TO.so"), in order.
  std::vector<std::string> modules;
  // The expected pairs are read from the directory itself, so a module added to the build needs no
  // change in this part of the test.
  for (const auto &entry : std::filesystem::directory_iterator(icv_test::module_dir())) {
    const std::string file = entry.path().filename().string();
    // Files without a percent sign or with another ending are no conversion modules. The 4 takes
    // off the percent sign and ".so": in "GB18030%UTF-8.so", 16 characters with the sign at 7, 16
    // - 7 - 4 = 5 characters are left, "UTF-8".
    if (const std::size_t percent = file.find('%');
        percent != std::string::npos && file.ends_with(".so"))
      modules.push_back(file.substr(0, percent) + " -> " +
                        file.substr(percent + 1, file.size() - percent - 4) + "\n");
  }
  // A directory is read in no fixed order, so the lines are sorted. Whole lines are compared, and
  // a space sorts before a hyphen, which puts "GB18030 -> UTF-8" ahead of "GB18030-2005 -> UTF-8".
  std::sort(modules.begin(), modules.end());
  std::string conversions;
  for (const std::string &line : modules)
    conversions += line;
  // Without this, an empty or wrong directory would leave nothing to expect; the assertion ends
  // the test there.
  ASSERT_NE(conversions.find("GB18030 -> UTF-8\n"), std::string::npos);
  const icv_test::icv_result r = run_icv({"-l"});
  EXPECT_EQ(r.status, 0);
  // Below the pairs the text is fixed. It has no "only as a source" or "only as a target" note, so
  // the directory must hold modules in both directions for each of the five sets.
  EXPECT_EQ(r.out,
            conversions +
                "\n"
                "The GB18030 family, each name as a source and as a target:\n"
                "  GB18030  (GB 18030-2000, Basic Multilingual Plane)\n"
                "  GB18030-2005  (GB 18030-2005, every plane)\n"
                "  GB18030-2022  (GB 18030-2022, every plane)\n"
                "  GBK  (GB 18030-2000's one- and two-byte codes, Basic Multilingual Plane)\n"
                "  GB2312  (GB 2312's 7,445 characters, Basic Multilingual Plane)\n"
                "\n"
                "Other names (of any case):\n"
                "  GB18030: also GB18030-2000\n"
                "  GBK: also CP936, MS936, WINDOWS-936\n"
                "  GB2312: also EUC-CN, EUCCN, CSGB2312, CN-GB\n"
                "  UTF-8: also UTF8\n");
  EXPECT_EQ(r.err, "");
}

// The help is one screen, as iconv(1)'s; what it leaves out is in the man page
// (man_page_lists_every_option).
TEST(icv_conversion, help_is_one_screen_of_options_with_the_bug_report_address) {
  const icv_test::icv_result r = run_icv({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]\n"));
  // The space in "-c " keeps --check and --chunk-size from passing for the short option.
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
                             "Exit status:",
                             "-?, --help",
                             "--usage",
                             "-V, --version",
                             "--chunk-size=N",
                             "1 to 16777216",
                             "//IGNORE",
                             "//TRANSLIT",
                             "GBK",
                             "GB2312",
                             "icv(1)",
                             "\nReport bugs to: <" ICV_BUG_REPORT_ADDRESS ">\n"})
    EXPECT_NE(r.out.find(needle), std::string::npos) << needle;
  // Every line fits a terminal of 80 columns, and the whole one of 25 lines.
  std::size_t lines = 0;
  // Each step goes from the start of a line to its newline, and the next line starts one past it;
  // the text therefore has to end with a newline. The newline itself is not counted in the width,
  // so a line of exactly 80 characters passes.
  for (std::size_t start = 0, end; start < r.out.size(); start = end + 1, ++lines) {
    end = r.out.find('\n', start);
    EXPECT_LE(end - start, 80U) << r.out.substr(start, end - start);
  }
  EXPECT_LE(lines, 25U) << r.out;
  // -? is --help, as in iconv(1).
  EXPECT_EQ(run_icv({"-?"}).out, r.out);
}

TEST(icv_conversion, usage_lists_every_option_in_short) {
  const icv_test::icv_result r = run_icv({"--usage"});
  EXPECT_EQ(r.status, 0);
  // Only the beginning of the synopsis is compared as a whole, with the flags that take no value
  // grouped in one bracket. The long options are looked for one by one, so their order and the
  // line breaks are free.
  EXPECT_TRUE(r.out.starts_with("Usage: icv [-cls?V] [-f NAME] [-t NAME] [-o FILE]")) << r.out;
  for (const char *option :
       {"--from-code=NAME", "--to-code=NAME", "--output=FILE", "--list", "--module-dir=DIR",
        "--silent", "--chunk-size=N", "--replace", "--hex", "--unhex", "--report", "--check",
        "--help", "--usage", "--version", "[FILE...]"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// GNU's form: the program, the package and the version on the first line, then the copyright,
// the licence and the warranty.
TEST(icv_conversion, version_names_the_program_copyright_licence_and_warranty) {
  for (const char *option : {"--version", "-V"}) {
    const icv_test::icv_result r = run_icv({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The name, version and holder are macros joined to the text around them by the compiler, so
    // each must be defined as a string literal.
    EXPECT_TRUE(r.out.starts_with("icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n"
                                  "Copyright (C) 2026 " ICV_COPYRIGHT_HOLDER "\n"
                                  "License Apache-2.0 OR MIT: "))
        << option << ": " << r.out;
    // Only the beginning and the end are compared; what stands between the licence's name and
    // these closing lines may change without failing the test.
    EXPECT_TRUE(r.out.ends_with("This is free software: you are free to change and redistribute "
                                "it.\nThere is NO WARRANTY, to the extent permitted by law.\n"))
        << option << ": " << r.out;
  }
}

} // namespace
