// Every name of the GB18030 family through icv, with the modules of the build tree: which
// edition and set each name gives, both ways; the units of each source as --check names them;
// where a conversion stops at what the set lacks, and the edition that has it; the chains with
// iconv(3) through UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::expect_runs;
using icv_test::run_case;

const std::string replacement = "\xEF\xBF\xBD";

// Codes that tell the editions and sets apart: A8BC (U+E7C7 in the 2000 edition, U+1E3F in the
// later ones, a code without a character in GB2312), FE59 (U+E81E until the 2022 edition moved it
// to U+9FB4) and the four-byte code of U+21D53 (another plane, which the 2000 edition refuses and
// GBK and GB2312 read as a lead byte alone and a digit, twice).
TEST(icv_family, each_name_reads_its_own_edition_or_set) {
  const std::string codes = "\xA8\xBC\xFE\x59\x95\x37\xFB\x33\n";
  const std::string gbk_reading =
      "\xEE\x9F\x87\xEE\xA0\x9E" + replacement + "7" + replacement + "3\n";
  const std::string gb2312_reading =
      replacement + replacement + "Y" + replacement + "7" + replacement + "3\n";
  std::vector<run_case> cases;
  const std::pair<std::vector<const char *>, std::string> readings[] = {
      {{"GB18030", "GB18030-2000"}, "\xEE\x9F\x87\xEE\xA0\x9E" + replacement + "\n"},
      {{"GB18030-2005", "gb18030-2005"}, "\xE1\xB8\xBF\xEE\xA0\x9E\xF0\xA1\xB5\x93\n"},
      {{"GB18030-2022", "gb18030-2022"}, "\xE1\xB8\xBF\xE9\xBE\xB4\xF0\xA1\xB5\x93\n"},
      {{"GBK", "CP936", "MS936", "WINDOWS-936"}, gbk_reading},
      {{"GB2312", "EUC-CN", "EUCCN", "CSGB2312", "CN-GB"}, gb2312_reading},
  };
  for (const auto &[names, utf8] : readings)
    for (const char *name : names)
      cases.push_back({{"-f", name, "--replace", "-s"},
                       codes,
                       utf8.find(replacement) == std::string::npos ? 0 : 1,
                       utf8,
                       ""});
  // U+1E3F (8135F437 in the 2000 edition, A8BC later), U+FE10 (a four-byte code until the 2022
  // edition gave it A6D9) and U+1F600 (another plane).
  const std::string text = "\xE1\xB8\xBF\xEF\xB8\x90\xF0\x9F\x98\x80\n";
  const std::pair<std::vector<const char *>, std::string> writings[] = {
      {{"GB18030", "GB18030-2000"}, "\x81\x35\xF4\x37\x84\x31\x82\x36?\n"},
      {{"GB18030-2005"}, "\xA8\xBC\x84\x31\x82\x36\x94\x39\xFC\x36\n"},
      {{"GB18030-2022"}, "\xA8\xBC\xA6\xD9\x94\x39\xFC\x36\n"},
      {{"GBK", "CP936", "GB2312", "EUC-CN"}, "???\n"},
  };
  for (const auto &[names, written] : writings)
    for (const char *name : names)
      cases.push_back({{"-f", "UTF-8", "-t", name, "--replace", "-s"},
                       text,
                       written.find('?') == std::string::npos ? 0 : 1,
                       written,
                       ""});
  expect_runs(cases);
}

// Where the 2000 edition stops at what the 2022 edition has, the message says so; GBK and GB2312
// stop at the first character that they lack, with its code point and position.
TEST(icv_family, a_stop_names_the_character_and_the_edition_that_has_it) {
  const std::string grinning = "\xF0\x9F\x98\x80";
  const std::string ti = "\xE9\xAB\x94"; // U+9AD4, GBK's F377, not in GB2312
  expect_runs({
      {{"-t", "UTF-8"},
       "x\x95\x37\xFB\x33",
       1,
       "x",
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1; -f GB18030-2022 converts it\n"},
      {{"-f", "UTF-8", "-t", "GB18030-2000"},
       "ab" + grinning,
       1,
       "ab",
       "icv: (standard input): no GB18030 code for U+1F600, at position 2; -t GB18030-2022 "
       "converts it\n"},
      {{"-f", "UTF-8", "-t", "GBK"},
       "a" + ti + grinning,
       1,
       "a\xF3\x77",
       "icv: (standard input): no GBK code for U+1F600, at position 4\n"},
      {{"-f", "UTF-8", "-t", "GB2312"},
       "\xE7\xB9\x81" + ti,
       1,
       "\xB7\xB1",
       "icv: (standard input): no GB2312 code for U+9AD4, at position 3\n"},
      {{"-f", "UTF-8", "-t", "GB18030-2022"}, "a" + grinning, 0, "a\x94\x39\xFC\x36", ""},
      // Counted as GB18030's are, and escaped with -hex as the bytes of their UTF-8.
      {{"-f", "UTF-8", "-t", "GBK", "-c"},
       grinning + "a" + grinning,
       1,
       "a",
       "icv: 2 characters without a code in GBK dropped\n"},
      {{"-f", "UTF-8", "-t", "GB2312", "--hex", "-s"}, ti, 1, "NI--E9NI--ABNI--94", ""},
      // Through iconv(3) as well.
      {{"-f", "UTF-16LE", "-t", "GB18030"},
       std::string("a\0\x3D\xD8\x00\xDE", 6),
       1,
       "a",
       "icv: (standard input): no GB18030 code for U+1F600, at position 2; -t GB18030-2022 "
       "converts it\n"},
      {{"-t", "UTF-16LE"},
       "a\x95\x37\xFB\x33",
       1,
       std::string("a\0", 2),
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1; -f GB18030-2022 converts it\n"},
      // A code of the 2022 edition that is no character stops it as illegal input.
      {{"-f", "GB18030-2022"},
       "x\xE3\x32\x9A\x36",
       1,
       "x",
       "icv: (standard input): illegal input sequence at position 1\n"},
  });
}

// The message names GB18030-2022 only where the module directory has it.
TEST(icv_family, no_edition_is_named_that_the_module_directory_lacks) {
  namespace fs = std::filesystem;
  const icv_test::scratch_dir dir;
  const fs::path modules = dir.path("iconv");
  fs::create_directories(modules);
  for (const char *file : {"GB18030%UTF-8.so", "UTF-8%GB18030.so"})
    fs::copy_file(fs::path(ICV_MODULE_DIR) / file, modules / file);
  expect_runs({
      {{"--module-dir", modules.string(), "-f", "UTF-8", "-t", "GB18030"},
       "a\xF0\x9F\x98\x80",
       1,
       "a",
       "icv: (standard input): no GB18030 code for U+1F600, at position 1\n"},
      {{"--module-dir", modules.string()},
       "a\x95\x37\xFB\x33",
       1,
       "a",
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1\n"},
  });
}

TEST(icv_family, check_names_the_units_of_each_source_by_its_grammar) {
  const std::string lone = "lead byte that the next byte cannot follow";
  expect_runs({
      // The 2000 edition takes the byte that ends the unit; the later editions leave it.
      {{"-f", "GB18030", "--check"},
       "\x81\"a\x81\x30 \n",
       1,
       "",
       "(standard input):1:1: position 0: 81 22: bad byte inside a character\n"
       "(standard input):1:3: position 3: 81 30 20: bad byte inside a character\n"
       "icv: 2 illegal input sequences (5 bytes) found\n"},
      {{"-f", "GB18030-2022", "--check"},
       "\x81\"a\x81\x30 \x84\x31\xA5\x30\x80\n\x81\xFF\xB0",
       1,
       "",
       "(standard input):1:1: position 0: 81: " + lone +
           "\n"
           "(standard input):1:4: position 3: 81: " +
           lone +
           "\n"
           "(standard input):1:7: position 6: 84 31 A5 30: well-formed four-byte sequence "
           "outside the mapped range\n"
           "(standard input):1:8: position 10: 80: byte that begins no character\n"
           "(standard input):2:1: position 12: 81 FF: bad byte inside a character\n"
           "(standard input):2:2: position 14: B0: character cut off by the end of the input\n"
           "icv: 6 illegal input sequences (10 bytes) found\n"},
      {{"-f", "GB18030-2005", "--check"},
       "\x95\x37\xFB\x33\x81\x30\x81\n",
       1,
       "",
       "(standard input):1:2: position 4: 81: " + lone +
           "\n(standard input):1:4: position 6: 81: " + lone +
           "\nicv: 2 illegal input sequences (2 bytes) found\n"},
      // GBK has no four-byte codes: their lead bytes stand alone before the digits.
      {{"-f", "CP936", "--check"},
       "\x81\x30\x81\x30\x80\x81\xFF",
       1,
       "",
       "(standard input):1:1: position 0: 81: " + lone +
           "\n"
           "(standard input):1:3: position 2: 81: " +
           lone +
           "\n"
           "(standard input):1:5: position 4: 80: byte that begins no character\n"
           "(standard input):1:6: position 5: 81 FF: bad byte inside a character\n"
           "icv: 4 illegal input sequences (5 bytes) found\n"},
      // 繁體字 is GBK, not GB2312: as iconv(1) has it, 體 stops it at position 2.
      {{"-f", "GB2312", "--check"},
       "\xB7\xB1\xF3\x77\xD7\xD6\xA8\xBC\n",
       1,
       "",
       "(standard input):1:2: position 2: F3: " + lone +
           "\n"
           "(standard input):1:5: position 6: A8 BC: well-formed two-byte code without a "
           "character in GB2312\n"
           "icv: 2 illegal input sequences (3 bytes) found\n"},
  });
}

TEST(icv_family, chains_through_utf8_work_for_every_member) {
  // "啊 " in UTF-16LE, and U+1F600.
  const std::string a_utf16 = std::string("\x4A\x55 \0", 4);
  const std::string grinning_utf16("\x3D\xD8\x00\xDE", 4);
  expect_runs({
      {{"-f", "GBK", "-t", "UTF-16LE"}, "\xB0\xA1", 0, std::string("\x4A\x55", 2), ""},
      {{"-f", "GB2312", "-t", "UTF-16LE"}, "\xB0\xA1", 0, std::string("\x4A\x55", 2), ""},
      {{"-f", "GB18030-2022", "-t", "UTF-16LE"},
       "\xB0\xA1 \x94\x39\xFC\x36",
       0,
       a_utf16 + grinning_utf16,
       ""},
      {{"-f", "UTF-16LE", "-t", "GB18030-2005"},
       a_utf16 + grinning_utf16,
       0,
       "\xB0\xA1 \x94\x39\xFC\x36",
       ""},
      {{"-f", "UTF-16LE", "-t", "EUC-CN"}, std::string("\x4A\x55", 2), 0, "\xB0\xA1", ""},
      {{"-f", "UTF-16LE", "-t", "GBK"},
       a_utf16 + grinning_utf16,
       1,
       "\xB0\xA1 ",
       "icv: (standard input): no GBK code for U+1F600, at position 4\n"},
      {{"-f", "GB2312", "-t", "UTF-16LE", "--check"},
       "\xB0\xA1\xF3\x77",
       1,
       "",
       "(standard input):1:2: position 2: F3: lead byte that the next byte cannot follow\n"
       "icv: 1 illegal input sequence (1 byte) found\n"},
  });
}

} // namespace
