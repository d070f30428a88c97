#include "charset_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using icv::canonical_charset;

TEST(icv_charset_names, names_and_aliases_match_in_any_case_as_iconv_has_them) {
  // Each name with the set that modules know it by (the module files are "SET%UTF-8.so" and
  // "UTF-8%SET.so"), on either side, and the edition and planes of that set.
  struct name_case {
    std::string name;
    std::string set;
    std::string edition;
  };
  const std::string bmp_2000 = "GB 18030-2000, Basic Multilingual Plane";
  const std::string gbk = "GB 18030-2000's one- and two-byte codes, Basic Multilingual Plane";
  const std::string gb2312 = "GB 2312's 7,445 characters, Basic Multilingual Plane";
  const name_case cases[] = {
      {"GB18030", "GB18030", bmp_2000},
      {"gb18030", "GB18030", bmp_2000},
      {"GB18030-2000", "GB18030", bmp_2000},
      {"gb18030-2000", "GB18030", bmp_2000},
      {"GB18030-2005", "GB18030-2005", "GB 18030-2005, every plane"},
      {"gb18030-2005", "GB18030-2005", "GB 18030-2005, every plane"},
      {"GB18030-2022", "GB18030-2022", "GB 18030-2022, every plane"},
      {"Gb18030-2022", "GB18030-2022", "GB 18030-2022, every plane"},
      {"GBK", "GBK", gbk},
      {"cp936", "GBK", gbk},
      {"MS936", "GBK", gbk},
      {"windows-936", "GBK", gbk},
      {"GB2312", "GB2312", gb2312},
      {"EUC-CN", "GB2312", gb2312},
      {"euccn", "GB2312", gb2312},
      {"csGB2312", "GB2312", gb2312},
      {"CN-GB", "GB2312", gb2312},
      {"UTF-8", "UTF-8", ""},
      {"utf8", "UTF-8", ""},
      // Spellings that iconv(1) refuses name nothing known: they stay as given.
      {"g_b-1_8030", "g_b-1_8030", ""},
      {"GB-18030", "GB-18030", ""},
      {"GB18030_2000", "GB18030_2000", ""},
      {"GB18030-2010", "GB18030-2010", ""},
      {"utf_8", "utf_8", ""},
      {"EUC_CN", "EUC_CN", ""},
      {"UTF-16", "UTF-16", ""},
      // glibc's GB is BS 4730, and GB13000 a name of its GBK that no one else uses.
      {"GB", "GB", ""},
      {"GB13000", "GB13000", ""},
  };
  for (const name_case &c : cases) {
    EXPECT_EQ(canonical_charset(c.name), c.set) << c.name;
    EXPECT_EQ(icv::of_the_gb18030_family(c.name), !c.edition.empty()) << c.name;
    std::string edition;
    for (const icv::charset_names &known : icv::known_charsets())
      if (known.name == canonical_charset(c.name))
        edition = known.edition;
    EXPECT_EQ(edition, c.edition) << c.name;
  }
}

TEST(icv_charset_names, every_listed_name_is_told_apart_from_the_others) {
  // No alias stands for two sets, and each names its own set.
  for (const icv::charset_names &c : icv::known_charsets()) {
    EXPECT_EQ(canonical_charset(c.name), c.name);
    for (const std::string_view alias : c.aliases)
      EXPECT_EQ(canonical_charset(alias), c.name) << alias;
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
