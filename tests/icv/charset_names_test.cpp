#include "charset_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using icv::canonical_charset;
using icv::charset_side;

TEST(icv_charset_names, names_and_aliases_match_in_any_case_as_iconv_has_them) {
  struct name_case {
    std::string name;
    std::string as_source;
    std::string as_target;
  };
  const name_case cases[] = {
      {"GB18030", "GB18030", "GB18030"},
      {"gb18030", "GB18030", "GB18030"},
      {"GB18030-2000", "GB18030", "GB18030"},
      {"gb18030-2000", "GB18030", "GB18030"},
      {"UTF-8", "UTF-8", "UTF-8"},
      {"utf8", "UTF-8", "UTF-8"},
      // Sets read as their GB18030 superset, as sources only.
      {"GBK", "GB18030", "GBK"},
      {"cp936", "GB18030", "cp936"},
      {"MS936", "GB18030", "MS936"},
      {"windows-936", "GB18030", "windows-936"},
      {"GB2312", "GB18030", "GB2312"},
      {"EUC-CN", "GB18030", "EUC-CN"},
      {"euccn", "GB18030", "euccn"},
      {"csGB2312", "GB18030", "csGB2312"},
      {"CN-GB", "GB18030", "CN-GB"},
      // Spellings that iconv(1) refuses name nothing known: they stay as given.
      {"g_b-1_8030", "g_b-1_8030", "g_b-1_8030"},
      {"GB-18030", "GB-18030", "GB-18030"},
      {"GB18030_2000", "GB18030_2000", "GB18030_2000"},
      {"utf_8", "utf_8", "utf_8"},
      {"EUC_CN", "EUC_CN", "EUC_CN"},
      {"UTF-16", "UTF-16", "UTF-16"},
  };
  for (const name_case &c : cases) {
    EXPECT_EQ(canonical_charset(c.name, charset_side::source), c.as_source) << c.name;
    EXPECT_EQ(canonical_charset(c.name, charset_side::target), c.as_target) << c.name;
  }
}

TEST(icv_charset_names, every_listed_name_is_told_apart_from_the_others) {
  // No alias stands for two sets, and each names its own set.
  for (const icv::charset_names &c : icv::known_charsets()) {
    for (const std::string_view alias : c.aliases)
      EXPECT_EQ(canonical_charset(alias, charset_side::target), c.name) << alias;
    for (const std::string_view alias : c.source_aliases)
      EXPECT_EQ(canonical_charset(alias, charset_side::source), c.name) << alias;
  }
}

TEST(icv_charset_names, suffixes_follow_two_slashes) {
  const icv::charset_argument argument = icv::parse_charset("utf-8//translit,IGNORE");
  EXPECT_EQ(argument.name, "utf-8");
  EXPECT_TRUE(argument.ignore);
  EXPECT_TRUE(argument.translit);
  const icv::charset_argument plain = icv::parse_charset("GB18030");
  EXPECT_EQ(plain.name, "GB18030");
  EXPECT_FALSE(plain.ignore);
  EXPECT_FALSE(plain.translit);
}

} // namespace
