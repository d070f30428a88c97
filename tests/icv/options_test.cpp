#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icv::illegal_policy;

icv::options parse(std::vector<std::string_view> args) { return icv::parse_options(args); }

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
  const icv::options o = parse({"-csfGB18030", "in"});
  EXPECT_EQ(o.policy, illegal_policy::drop);
  EXPECT_TRUE(o.silent);
  EXPECT_EQ(o.from, "GB18030");
  EXPECT_EQ(o.inputs, std::vector<std::string>{"in"});
}

TEST(icv_options, files_keep_their_order_and_dash_is_standard_input) {
  const icv::options o = parse({"a", "-", "--hex", "b", "--", "-c", "--report"});
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a", "-", "b", "-c", "--report"}));
  EXPECT_EQ(o.policy, illegal_policy::hex);
  EXPECT_FALSE(o.report);
}

TEST(icv_options, each_flag_sets_its_field) {
  EXPECT_EQ(parse({"-c"}).policy, illegal_policy::drop);
  EXPECT_EQ(parse({"--replace"}).policy, illegal_policy::replace);
  EXPECT_EQ(parse({"--hex"}).policy, illegal_policy::hex);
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

TEST(icv_options, a_policy_given_twice_is_accepted) {
  EXPECT_EQ(parse({"-c", "-c"}).policy, illegal_policy::drop);
}

TEST(icv_options, nonsense_is_a_usage_error_with_its_message) {
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-f"}, "option requires an argument -- 'f'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"-c", "--replace"}, "-c, --replace and --hex exclude each other"},
      {{"--hex", "-c"}, "-c, --replace and --hex exclude each other"},
      {{"--check", "-o", "x"}, "--check writes no output; -o cannot be used with it"},
      {{"--chunk-size=0"}, "invalid chunk size '0'"},
      {{"--chunk-size=12k"}, "invalid chunk size '12k'"},
  };
  for (const auto &[args, message] : cases)
    EXPECT_EQ(usage_message(args), message);
}

} // namespace
