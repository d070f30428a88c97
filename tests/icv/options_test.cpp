/*
 * Runs argument lists through icv::parse_options and checks the options value that comes back, or
 * the text of the usage_error thrown instead. Accepted lists go through parse and are compared
 * field by field; refused ones go through usage_message, which turns the exception into a string.
 * The tests share no state: each parse starts from the defaults, so a field that the arguments
 * leave alone is expected to be GB18030, UTF-8 or stop.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icv::illegal_policy;

icv::options parse(std::vector<std::string_view> args) {
  return icv::parse_options(args);
}

// An accepted list yields a marker that equals none of the expected messages, so a case that stops
// being refused fails its comparison instead of passing unseen.
std::string usage_message(std::vector<std::string_view> args) {
  try {
    icv::parse_options(args);
  } catch (const icv::usage_error &e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(icv_options, defaults_convert_gb18030_to_utf8_from_standard_input) {
  const icv::options o = parse({});
  EXPECT_EQ(o.from, "GB18030");
  EXPECT_EQ(o.to, "UTF-8");
  EXPECT_EQ(o.policy, illegal_policy::stop);
  EXPECT_TRUE(o.inputs.empty());
  EXPECT_FALSE(o.output);
  EXPECT_EQ(o.chunk_size, 256U * 1024U);
}

TEST(icv_options, values_come_attached_separate_or_after_an_equals_sign) {
  const icv::options a = parse({"-fGBK", "-t", "UTF-16", "-oout.txt"});
  EXPECT_EQ(a.from, "GBK");
  EXPECT_EQ(a.to, "UTF-16");
  EXPECT_EQ(a.output, "out.txt");
  const icv::options b =
      parse({"--from-code=x", "--to-code", "y", "--output=o", "--module-dir", "m"});
  EXPECT_EQ(b.from, "x");
  EXPECT_EQ(b.to, "y");
  EXPECT_EQ(b.output, "o");
  EXPECT_EQ(b.module_dir, "m");
}

TEST(icv_options, short_options_cluster_and_a_value_ends_the_cluster) {
  // -c and -s take no value, so reading goes on to f, which takes the rest of the word, GB18030,
  // as its value; "in" is then left as a file.
  const icv::options o = parse({"-csfGB18030", "in"});
  EXPECT_EQ(o.policy, illegal_policy::drop);
  EXPECT_TRUE(o.silent);
  EXPECT_EQ(o.from, "GB18030");
  EXPECT_EQ(o.inputs, std::vector<std::string>{"in"});
}

TEST(icv_options, files_keep_their_order_and_dash_is_standard_input) {
  // Options are still read after the first file, so --hex counts although "a" and "-" precede it.
  // The "--" ends them and is itself dropped: -c and --report become files, which is why report
  // stays false and -c does not clash with --hex.
  const icv::options o = parse({"a", "-", "--hex", "b", "--", "-c", "--report"});
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a", "-", "b", "-c", "--report"}));
  EXPECT_EQ(o.policy, illegal_policy::hex);
  EXPECT_FALSE(o.report);
}

TEST(icv_options, each_flag_sets_its_field) {
  EXPECT_EQ(parse({"-c"}).policy, illegal_policy::drop);
  EXPECT_EQ(parse({"--replace"}).policy, illegal_policy::replace);
  EXPECT_EQ(parse({"--hex"}).policy, illegal_policy::hex);
  EXPECT_TRUE(parse({"--che"}).check);
  EXPECT_TRUE(parse({"--unhex"}).unhex);
  EXPECT_TRUE(parse({"--report"}).report);
  EXPECT_TRUE(parse({"--check"}).check);
  EXPECT_TRUE(parse({"-l"}).list);
  EXPECT_TRUE(parse({"--list"}).list);
  EXPECT_TRUE(parse({"--silent"}).silent);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(parse({"--chunk-size=5"}).chunk_size, 5U);
}

TEST(icv_options, long_options_may_be_shortened_to_a_unique_beginning) {
  // --repl and --repo are as short as these two can be, since --rep begins both --replace and
  // --report.
  const icv::options o = parse({"--from=GBK", "--to", "UTF-8", "--sil", "--repl", "--repo",
                                "--out=x", "--mod=m", "--chunk=9", "--li", "--unh"});
  EXPECT_EQ(o.from, "GBK");
  EXPECT_EQ(o.to, "UTF-8");
  EXPECT_TRUE(o.silent);
  EXPECT_EQ(o.policy, illegal_policy::replace);
  EXPECT_TRUE(o.report);
  EXPECT_EQ(o.output, "x");
  EXPECT_EQ(o.module_dir, "m");
  EXPECT_EQ(o.chunk_size, 9U);
  EXPECT_TRUE(o.list);
  EXPECT_TRUE(o.unhex);
  // A whole name wins over the longer ones it begins.
  EXPECT_EQ(parse({"--hex"}).policy, illegal_policy::hex);
  // One letter less would not do, because --ch also begins --chunk-size.
  EXPECT_TRUE(parse({"--che"}).check);
  EXPECT_TRUE(parse({"--help"}).help);
}

TEST(icv_options, help_usage_and_version_have_their_short_forms) {
  EXPECT_TRUE(parse({"-?"}).help);
  EXPECT_TRUE(parse({"--usage"}).usage);
  EXPECT_TRUE(parse({"--us"}).usage);
  EXPECT_TRUE(parse({"-V"}).version);
  EXPECT_TRUE(parse({"-sV"}).version);
}

TEST(icv_options, suffixes_of_either_name_set_the_policy_and_transliteration) {
  struct suffix_case {
    std::vector<std::string_view> args;
    std::string from;
    std::string to;
    illegal_policy policy;
    bool translit;
  };
  // Suffix words are matched without regard to case while the name keeps its spelling, as utf-8
  // shows. Empty parts between slashes count for nothing: UTF-8///IGNORE// gives UTF-8 and drop.
  // In the last row -c and //IGNORE ask for the same policy, so they do not conflict.
  const suffix_case cases[] = {
      {{"-t", "UTF-8//IGNORE"}, "GB18030", "UTF-8", illegal_policy::drop, false},
      {{"-t", "utf-8//ignore"}, "GB18030", "utf-8", illegal_policy::drop, false},
      {{"-t", "UTF-8//TRANSLIT"}, "GB18030", "UTF-8", illegal_policy::stop, true},
      {{"-t", "UTF-8//TRANSLIT//IGNORE"}, "GB18030", "UTF-8", illegal_policy::drop, true},
      {{"-t", "UTF-8//TRANSLIT,IGNORE"}, "GB18030", "UTF-8", illegal_policy::drop, true},
      {{"-t", "UTF-8//"}, "GB18030", "UTF-8", illegal_policy::stop, false},
      {{"-t", "UTF-8/"}, "GB18030", "UTF-8", illegal_policy::stop, false},
      {{"-t", "UTF-8///IGNORE//"}, "GB18030", "UTF-8", illegal_policy::drop, false},
      {{"-f", "GB18030//IGNORE"}, "GB18030", "UTF-8", illegal_policy::drop, false},
      {{"-f", "GBK//TRANSLIT", "-t", "UTF8//"}, "GBK", "UTF8", illegal_policy::stop, true},
      {{"-c", "-t", "UTF-8//IGNORE"}, "GB18030", "UTF-8", illegal_policy::drop, false},
  };
  for (const suffix_case &c : cases) {
    const icv::options o = parse(c.args);
    // The last argument labels a failure, so the args of a row must not be empty.
    EXPECT_EQ(o.from, c.from) << c.args.back();
    EXPECT_EQ(o.to, c.to) << c.args.back();
    EXPECT_EQ(o.policy, c.policy) << c.args.back();
    EXPECT_EQ(o.translit, c.translit) << c.args.back();
  }
}

TEST(icv_options, a_policy_given_twice_is_accepted) {
  EXPECT_EQ(parse({"-c", "-c"}).policy, illegal_policy::drop);
}

TEST(icv_options, nonsense_is_a_usage_error_with_its_message) {
  // The sizes 0 and 16777217 lie just outside the range. 18446744073709551615 is the largest
  // 64-bit unsigned value and the next one no longer fits, yet both are refused with the text as
  // typed. An ambiguous name is echoed as typed (--he=1), but a resolved one in full (--sil=yes
  // names --silent). --fromage fails because the given name must begin an option's name, not the
  // reverse.
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-f"}, "option requires an argument -- 'f'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"-c", "--replace"}, "-c, --replace and --hex exclude each other"},
      {{"--hex", "-c"}, "-c, --replace and --hex exclude each other"},
      {{"--check", "-o", "x"}, "--check writes no output; -o cannot be used with it"},
      {{"--chunk-size=0"}, "invalid chunk size '0' (1 to 16777216 bytes)"},
      {{"--chunk-size=12k"}, "invalid chunk size '12k' (1 to 16777216 bytes)"},
      {{"--chunk-size=16777217"}, "invalid chunk size '16777217' (1 to 16777216 bytes)"},
      {{"--chunk-size=18446744073709551615"},
       "invalid chunk size '18446744073709551615' (1 to 16777216 bytes)"},
      {{"--chunk-size=18446744073709551616"},
       "invalid chunk size '18446744073709551616' (1 to 16777216 bytes)"},
      {{"--re"}, "option '--re' is ambiguous; possibilities: '--replace' '--report'"},
      {{"--he=1"}, "option '--he=1' is ambiguous; possibilities: '--hex' '--help'"},
      {{"--fromage"}, "unrecognized option '--fromage'"},
      {{"--sil=yes"}, "option '--silent' doesn't allow an argument"},
      {{"-t", "UTF-8//FOO"},
       "unknown suffix `//FOO' in `UTF-8//FOO' (icv knows //IGNORE and //TRANSLIT)"},
      {{"-f", "GB18030/X"}, "a suffix of `GB18030/X' must follow \"//\""},
      {{"-t", "//IGNORE"}, "no character set named in `//IGNORE'"},
      {{"-t", "UTF-8//IGNORE", "--hex"}, "-c, --replace and --hex exclude each other"},
  };
  for (const auto &[args, message] : cases)
    EXPECT_EQ(usage_message(args), message);
}

} // namespace
