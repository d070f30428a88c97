// The habits of iconv(1) that icv keeps: suffixes of the names, the names and aliases of the
// character sets, shortened long options, each with its output and status; and, where this
// machine has iconv(1), the same output as it gives for the same names.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::expect_runs;
using icv_test::run_icv;

// GB2312 text (so text of every edition of GB18030 and of GBK too), and the same in UTF-8, made
// with Python's gb2312 codec: "你好，世界！这是一段短文。GB2312 和 GBK。"
const std::string gb2312_text =
    "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA3\xA1\xD5\xE2\xCA\xC7"
    "\xD2\xBB\xB6\xCE\xB6\xCC\xCE\xC4\xA1\xA3GB2312 \xBA\xCD GBK\xA1\xA3";
const std::string utf8_text = "你好，世界！这是一段短文。GB2312 和 GBK。";
const std::string bad = "a\x80"
                        "b\xB0\xA1";
const std::string hint = "Try 'icv --help' for more information.\n";

TEST(icv_habits, suffixes_of_either_name_are_taken) {
  const std::string dropped = "icv: 1 illegal input sequence (1 byte) dropped\n";
  const std::string stopped = "icv: (standard input): illegal input sequence at position 1\n";
  expect_runs({
      {{"-t", "UTF-8//IGNORE"}, bad, 1, "ab啊", dropped},
      {{"-c"}, bad, 1, "ab啊", dropped},
      {{"-f", "GB18030//IGNORE"}, bad, 1, "ab啊", dropped},
      {{"-t", "utf-8//ignore", "-s"}, bad, 1, "ab啊", ""},
      {{"-t", "UTF-8//TRANSLIT//IGNORE"}, bad, 1, "ab啊", dropped},
      {{"-t", "UTF-8//TRANSLIT,IGNORE"}, bad, 1, "ab啊", dropped},
      {{"-t", "UTF-8//TRANSLIT"}, gb2312_text, 0, utf8_text, ""},
      {{"-t", "UTF-8//TRANSLIT"}, bad, 1, "a", stopped},
      {{"-f", "GB18030//TRANSLIT"}, gb2312_text, 0, utf8_text, ""},
      {{"-t", "UTF-8//"}, gb2312_text, 0, utf8_text, ""},
      {{"-f", "GB18030//", "-t", "UTF-8/"}, bad, 1, "a", stopped},
      {{"-t", "UTF-8//IGNORE", "--replace"},
       bad,
       2,
       "",
       "icv: -c, --replace and --hex exclude each other\n" + hint},
      {{"-t", "UTF-8//BOGUS"},
       bad,
       2,
       "",
       "icv: unknown suffix `//BOGUS' in `UTF-8//BOGUS' (icv knows //IGNORE and //TRANSLIT)\n" +
           hint},
  });
}

TEST(icv_habits, names_match_as_iconv_has_them_and_odd_spellings_are_refused) {
  std::vector<icv_test::run_case> cases;
  // Every name of the family, both ways: GB2312 text is text of each of them.
  for (const char *name :
       {"GB18030",      "gb18030",      "GB18030-2000", "gb18030-2000", "GB18030-2005",
        "gb18030-2005", "GB18030-2022", "gb18030-2022", "GBK",          "gbk",
        "CP936",        "cp936",        "MS936",        "WINDOWS-936",  "GB2312",
        "gb2312",       "EUC-CN",       "euc-cn",       "EUCCN",        "csGB2312",
        "CN-GB"}) {
    cases.push_back({{"-f", name, "-t", "utf8"}, gb2312_text, 0, utf8_text, ""});
    cases.push_back({{"-f", "utf8", "-t", name}, utf8_text, 0, gb2312_text, ""});
  }
  // CP936's single byte 0x80 (the euro sign of Windows) is no GBK character.
  cases.push_back({{"-f", "CP936"},
                   "\x80",
                   1,
                   "",
                   "icv: (standard input): illegal input sequence at position 0\n"});
  for (const char *name : {"g_b-1_8030", "GB_18030", "GB-18030", "GB18030_2000", "EUC_CN"})
    cases.push_back(
        {{"-f", name},
         gb2312_text,
         2,
         "",
         "icv: conversion from `" + std::string(name) + "' to `UTF-8' is not supported\n"});
  cases.push_back({{"-t", "utf_8"},
                   gb2312_text,
                   2,
                   "",
                   "icv: conversion from `GB18030' to `utf_8' is not supported\n"});
  expect_runs(cases);
}

TEST(icv_habits, long_options_may_be_shortened_to_a_unique_beginning) {
  expect_runs({
      {{"--from=GB18030", "--to=UTF-8", "--sil", "-c"}, bad, 1, "ab啊", ""},
      {{"--from-c", "GBK", "--to-c=UTF-8", "--repl", "--si"},
       bad,
       1,
       "a\xEF\xBF\xBD"
       "b啊",
       ""},
      {{"--re"},
       "",
       2,
       "",
       "icv: option '--re' is ambiguous; possibilities: '--replace' '--report'\n" + hint},
      {{"--ch"},
       "",
       2,
       "",
       "icv: option '--ch' is ambiguous; possibilities: '--check' '--chunk-size'\n" + hint},
  });
}

// Where this machine has iconv(1): the same bytes for the names they share.
TEST(icv_habits, names_give_what_iconv_gives_for_them) {
  const char *const iconv_program = "/usr/bin/iconv";
  if (::access(iconv_program, X_OK) != 0)
    GTEST_SKIP() << "no iconv(1) here";
  // 0xFF is illegal in all of them (0x80, which GBK's converter of iconv(1) reads as the euro
  // sign, is not: that is CP936's byte that GB18030 has not, nor GBK here).
  const icv_test::scratch_dir dir;
  const std::string text = dir.file("text.txt", gb2312_text + "a\xFF"
                                                              "b\xB0\xA1");
  for (const char *name : {"GB18030", "gbk", "CP936", "MS936", "WINDOWS-936", "GB2312", "EUC-CN",
                           "EUCCN", "csGB2312", "CN-GB"}) {
    for (const char *to : {"UTF-8//IGNORE", "utf8//IGNORE"}) {
      const icv_test::icv_result ours = run_icv({"-f", name, "-t", to, text});
      const icv_test::icv_result theirs = icv_test::run_shell(
          std::string(iconv_program) + " -f \"$1\" -t \"$2\" \"$3\"", {name, to, text});
      EXPECT_EQ(ours.out, theirs.out) << name << " " << to;
      EXPECT_EQ(ours.out, utf8_text + "ab啊") << name;
    }
  }
}

} // namespace
