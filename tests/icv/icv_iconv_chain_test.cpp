// icv between GB18030 and the character sets of glibc's iconv(3), through UTF-8 in one process:
// the text is what glibc's own conversions make of it, in pieces of every size; what the other
// set has no code for, and illegal input of the other set, go by icv's policies, with counts,
// reports and positions in the bytes of the input; a pair of iconv(3)'s own is for iconv(1).
// And UTF-8 to UTF-8 through the strict reader, where the module directory holds it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iconv.h>
#include <string>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::expect_runs;
using icv_test::read_file;
using icv_test::run_icv;

const std::string sample_gb = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

// The text converted by glibc's iconv(3), which must take all of it.
std::string by_glibc(const std::string &text, const char *from, const char *to) {
  const iconv_t cd = ::iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
  std::string in = text;
  std::string out(4 * text.size() + 16, '\0');
  char *inp = in.data();
  std::size_t inleft = in.size();
  char *outp = out.data();
  std::size_t outleft = out.size();
  EXPECT_NE(::iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<std::size_t>(-1))
      << from << " to " << to << ": " << errno;
  ::iconv_close(cd);
  out.resize(out.size() - outleft);
  return out;
}

TEST(icv_iconv_chain, the_sample_through_utf16le_is_the_sample) {
  const icv_test::icv_result r =
      icv_test::run_shell("\"$0\" -f GB18030 -t UTF-16LE \"$1\" | iconv -f UTF-16LE -t UTF-8",
                          {icv_test::source_path("examples/sample.gb18030.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == sample_utf8) << r.out;
}

// Both ways, in pieces of every size around the sets' units: the characters of a supplementary
// plane are two units of UTF-16, so a piece cuts them too.
TEST(icv_iconv_chain, both_ways_write_what_glibc_writes) {
  // The sample has no character outside the plane; UTF-16 and UTF-32 have all of the plane.
  for (const char *set : {"UTF-16LE", "UTF-16BE", "UTF-16", "UTF-32", "UTF-32LE", "UCS-2", "UCS-4",
                          "UTF-7", "UTF-8", "UCS-2LE"}) {
    const std::string other = by_glibc(sample_utf8, "UTF-8", set);
    for (const char *chunk : {"1", "3", "5", "262144"}) {
      if (std::string(set) != "UTF-8") {
        const icv_test::icv_result there =
            run_icv({"-f", "GB18030", "-t", set, "--chunk-size", chunk}, sample_gb);
        EXPECT_EQ(there.status, 0) << set << " " << chunk << " " << there.err;
        EXPECT_TRUE(there.out == other) << set << " " << chunk;
      }
      const icv_test::icv_result back =
          run_icv({"-f", set, "-t", "GB18030", "--chunk-size", chunk}, other);
      EXPECT_EQ(back.status, 0) << set << " " << chunk << " " << back.err;
      EXPECT_TRUE(back.out == sample_gb) << set << " " << chunk;
    }
  }
}

// Texts of megabytes, whose output fills the converter's buffer many times over on both sides
// of the chain, and whose escapes are found among the characters of every call.
TEST(icv_iconv_chain, megabytes_go_through_whole) {
  const std::string gb = icv_test::repeated(sample_gb, 4000);
  const std::string utf32 = by_glibc(icv_test::repeated(sample_utf8, 4000), "UTF-8", "UTF-32BE");
  const icv_test::icv_result there = run_icv({"-t", "UTF-32BE"}, gb);
  EXPECT_EQ(there.status, 0) << there.err;
  EXPECT_TRUE(there.out == utf32);
  const icv_test::icv_result back = run_icv({"-f", "UTF-32BE", "-t", "GB18030"}, utf32);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.out == gb);
  const icv_test::icv_result escaped =
      run_icv({"--hex", "-s", "-t", "LATIN1"}, icv_test::repeated("x\xD6\xD0", 300000));
  EXPECT_EQ(escaped.status, 1);
  EXPECT_TRUE(escaped.out == icv_test::repeated("xNI--D6NI--D0", 300000));
}

// 中 (D6 D0 at 2), which Latin-1 has no code for, and a byte that begins no character (80 at 5).
const std::string gb_text = "ab\xD6\xD0"
                            "c\x80"
                            "d";

const std::string summaries_of(const char *verb) {
  return std::string("icv: 1 illegal input sequence (1 byte) ") + verb +
         "\nicv: 1 character without a code in LATIN1 " + verb + "\n";
}

TEST(icv_iconv_chain, what_the_other_set_lacks_goes_by_the_policy) {
  expect_runs({
      {{"-t", "LATIN1"},
       gb_text,
       1,
       "ab",
       "icv: (standard input): no LATIN1 code for U+4E2D, at position 2\n"},
      {{"-t", "LATIN1", "-c"}, gb_text, 1, "abcd", summaries_of("dropped")},
      {{"-t", "LATIN1//IGNORE"}, gb_text, 1, "abcd", summaries_of("dropped")},
      // Latin-1 has no U+FFFD either: the replacement of illegal input is its "?" too.
      {{"-t", "LATIN1", "--replace"}, gb_text, 1, "ab?c?d", summaries_of("replaced")},
      {{"-t", "LATIN1", "--hex"}, gb_text, 1, "abNI--D6NI--D0cIL--80d", summaries_of("escaped")},
      // iconv(3) transliterates, and is not counted; the illegal byte still stops.
      {{"-t", "LATIN1//TRANSLIT"},
       gb_text,
       1,
       "ab?c",
       "icv: (standard input): illegal input sequence at position 5\n"},
      {{"-t", "LATIN1", "--report", "-c"},
       gb_text,
       1,
       "abcd",
       "(standard input):1:3: position 2: D6 D0: no LATIN1 code for U+4E2D\n"
       "(standard input):1:5: position 5: 80: byte that begins no character\n" +
           summaries_of("dropped")},
      // The replacement in a set that has it, in the set's bytes.
      {{"-t", "UTF-16LE", "--replace"},
       "a\x80",
       1,
       std::string("a\0\xFD\xFF", 4),
       "icv: 1 illegal input sequence (1 byte) replaced\n"},
      {{"-t", "UTF-16BE", "--hex"},
       "\x81",
       1,
       std::string("\0I\0L\0-\0-\0"
                   "8\0"
                   "1",
                   12),
       "icv: 1 illegal input sequence (1 byte) escaped\n"},
  });
}

// A U+4E2D after a megabyte of ASCII, in small pieces: the position is the input's.
TEST(icv_iconv_chain, positions_are_in_the_bytes_of_the_input) {
  const std::string ascii(1000003, 'x');
  const icv_test::icv_result to_latin1 =
      run_icv({"-t", "ISO-8859-1", "--chunk-size", "4093"}, ascii + "\xD6\xD0" + "y");
  EXPECT_EQ(to_latin1.status, 1);
  EXPECT_TRUE(to_latin1.out == ascii);
  EXPECT_EQ(to_latin1.err,
            "icv: (standard input): no ISO-8859-1 code for U+4E2D, at position 1000003\n");
  // The same number of characters of UTF-16LE, then a lone high surrogate.
  const std::string utf16 = by_glibc(ascii, "UTF-8", "UTF-16LE");
  const icv_test::icv_result from_utf16 =
      run_icv({"-f", "UTF-16LE", "-t", "GB18030", "--chunk-size", "4093"},
              utf16 + std::string("\0\xD8y\0", 4));
  EXPECT_EQ(from_utf16.status, 1);
  EXPECT_TRUE(from_utf16.out == ascii);
  EXPECT_EQ(from_utf16.err, "icv: (standard input): illegal input sequence at position 2000006\n");
}

// a, a lone high surrogate (at 2), A, a newline, U+1F600 (at 8), which this GB18030 has no code
// for, B, and a byte cut off by the end (at 14).
const std::string utf16_text = std::string("a\0\0\xD8"
                                           "A\0\n\0\x3D\xD8\x00\xDE"
                                           "B\0\x42",
                                           15);

TEST(icv_iconv_chain, illegal_input_of_the_other_set_goes_by_the_policy) {
  const std::string report = "(standard input):1:2: position 2: 00 D8: no character of UTF-16LE\n"
                             "(standard input):2:1: position 8: 3D D8 00 DE: no GB18030 code for "
                             "U+1F600\n"
                             "(standard input):2:3: position 14: 42: character cut off by the "
                             "end of the input\n";
  const std::string summaries =
      "icv: 2 illegal input sequences (3 bytes) %\nicv: 1 character without a code in GB18030 %\n";
  const auto with = [&](const std::string &verb) {
    std::string text = summaries;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%'))
      text.replace(at, 1, verb);
    return text;
  };
  const std::vector<std::string> from = {"-f", "UTF-16LE", "-t", "GB18030"};
  const auto args = [&](std::vector<std::string> more) {
    more.insert(more.begin(), from.begin(), from.end());
    return more;
  };
  expect_runs({
      {from, utf16_text, 1, "a", "icv: (standard input): illegal input sequence at position 2\n"},
      {args({"-c"}), utf16_text, 1, "aA\nB", with("dropped")},
      // The module escapes what GB18030 lacks: the bytes of its UTF-8.
      {args({"--hex"}), utf16_text, 1, "aIL--00IL--D8A\nNI--F0NI--9FNI--98NI--80BIL--42",
       with("escaped")},
      {args({"--check"}), utf16_text, 1, "", report + with("found")},
      {args({"-c", "--report"}), utf16_text, 1, "aA\nB", report + with("dropped")},
      {args({"-c"}), std::string("a\0\0\xD8", 4), 1, "a",
       "icv: 1 illegal input sequence (2 bytes) dropped\n"},
  });
}

TEST(icv_iconv_chain, a_pair_of_iconv_3s_own_is_for_iconv_1) {
  const std::string what =
      " is for iconv(1): icv converts the GB18030 family (GB18030, GB18030-2005, "
      "GB18030-2022, GBK, GB2312) to and from UTF-8 and the character sets "
      "of iconv(3), and UTF-8 to UTF-8\n";
  expect_runs({
      {{"-f", "UTF-16", "-t", "LATIN1"}, "", 2, "", "icv: from `UTF-16' to `LATIN1'" + what},
      {{"-f", "UTF-8", "-t", "UTF-16"}, "", 2, "", "icv: from `UTF-8' to `UTF-16'" + what},
      // A set that iconv(3) does not know, beside GB18030.
      {{"-f", "NO-SUCH-SET", "-t", "GB18030"},
       "",
       2,
       "",
       "icv: conversion from `NO-SUCH-SET' to `GB18030' is not supported\n"},
      // --unhex restores the module's bytes, which iconv(3) would take as UTF-8.
      {{"-t", "LATIN1", "--unhex"},
       "",
       2,
       "",
       "icv: --unhex restores bytes of the module's target, and iconv(3) writes `LATIN1'; "
       "convert to UTF-8 with it\n"},
  });
}

TEST(icv_iconv_chain, dash_as_the_output_is_standard_output) {
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("in.txt", sample_gb);
  const icv_test::icv_result r =
      icv_test::run_shell("cd \"$(dirname \"$1\")\" && \"$0\" -o - in.txt && ls", {input});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == sample_utf8 + "in.txt\n") << r.out;
}

bool has_utf8_module() {
  return std::filesystem::exists(icv_test::module_dir() + "/UTF-8%UTF-8.so");
}

// UTF-8 to UTF-8 cleans and checks UTF-8 by the strict reader's units: E4 cut off by A, the
// form of a surrogate (ED A0 80, three units) and FF.
TEST(icv_iconv_chain, utf8_to_utf8_cleans_and_checks) {
  if (!has_utf8_module())
    GTEST_SKIP() << "no UTF-8%UTF-8.so in the module directory";
  const std::string text = "x\xE4"
                           "A\xED\xA0\x80"
                           "b\xFF\n";
  const std::string dropped = "icv: 5 illegal input sequences (5 bytes) dropped\n";
  expect_runs({
      {{"-f", "UTF-8", "-t", "UTF-8", "-c"}, text, 1, "xAb\n", dropped},
      {{"-f", "UTF8", "-t", "utf-8//IGNORE"}, text, 1, "xAb\n", dropped},
      {{"-f", "UTF-8", "-t", "UTF-8", "--replace"},
       text,
       1,
       "x\xEF\xBF\xBD"
       "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\n",
       "icv: 5 illegal input sequences (5 bytes) replaced\n"},
      {{"-f", "UTF-8", "-t", "UTF-8", "--hex", "-s"},
       text,
       1,
       "xIL--E4AIL--EDIL--A0IL--80bIL--FF\n",
       ""},
      {{"-f", "UTF-8", "-t", "UTF-8"},
       text,
       1,
       "x",
       "icv: (standard input): illegal input sequence at position 1\n"},
      {{"-f", "UTF-8", "-t", "UTF-8"}, sample_utf8, 0, sample_utf8, ""},
  });
  // --check needs no target.
  const icv_test::icv_result check = run_icv({"--check", "-f", "UTF-8"}, text);
  EXPECT_EQ(check.status, 1);
  EXPECT_TRUE(check.err.ends_with("icv: 5 illegal input sequences (5 bytes) found\n")) << check.err;
  EXPECT_EQ(check.err.find("(standard input):1:2: position 1: E4: "), 0U) << check.err;
}

} // namespace
