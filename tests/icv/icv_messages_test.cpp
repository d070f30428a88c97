// Every message of the converter, with its exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "icv_process.h"

namespace {

using icv_test::output_target;
using icv_test::read_file;
using icv_test::run_icv;

// Kept as a path, since the tests hand it to the converter as an input file, while the UTF-8
// sample is read in whole as the output to expect.
const std::string sample_gb = icv_test::source_path("examples/sample.gb18030.txt");
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

// One run of the converter: its arguments, the bytes on its standard input, and the exact status,
// output and messages it must give. In these tables status 1 goes with illegal input and 2 with
// usage and file errors.
struct message_case {
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

// EXPECT rather than ASSERT, so that a failing row leaves the rest of its table running. Rows all
// fail at the same source lines, so the expected message is printed to tell which one it was.
void expect_case(const message_case &c) {
  const icv_test::icv_result r = run_icv(c.args, c.input);
  EXPECT_EQ(r.status, c.status) << c.err;
  EXPECT_EQ(r.out, c.out) << c.err;
  EXPECT_EQ(r.err, c.err);
}

TEST(icv_messages, illegal_input_stops_with_its_file_and_position) {
  const icv_test::scratch_dir dir;
  // The literal is split after \xA1 because a hex escape takes in every hex digit that follows,
  // and c is one; for the same reason \x80 is kept apart from d.
  const std::string f = dir.file("bad.txt", "ab\xB0\xA1"
                                            "c\x80"
                                            "d");
  // Positions are zero-based byte offsets in the input and name the first byte of the offending
  // character. In the first row a, b, B0, A1 and c fill offsets 0 to 4, so 80 is at 5, although
  // six bytes of output precede it. 81 20 is reported at 0, not at the 20. For 95 37 FB 33 the
  // distance from U+10000 is 5*12600 + 7*1260 + 122*10 + 3 = 73043, hex 11D53, which gives
  // U+21D53.
  const message_case cases[] = {
      {{f},
       "",
       1,
       "ab\xE5\x95\x8A"
       "c",
       "icv: " + f + ": illegal input sequence at position 5\n"},
      {{}, "\x81\x20", 1, "", "icv: (standard input): illegal input sequence at position 0\n"},
      {{"-s"}, "x\xFF", 1, "x", "icv: (standard input): illegal input sequence at position 1\n"},
      // A supplementary-plane character is named, with the edition that has it; other unmapped
      // four-byte codes are not.
      {{},
       "x\x90\x30\x81\x30",
       1,
       "x",
       "icv: (standard input): character U+10000 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1; -f GB18030-2022 converts it\n"},
      {{},
       "fortune\x95\x37\xFB\x33",
       1,
       "fortune",
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 7; -f GB18030-2022 converts it\n"},
      {{},
       "x\x84\x31\xA5\x30",
       1,
       "x",
       "icv: (standard input): illegal input sequence at position 1\n"},
      {{},
       "x\xE3\x32\x9A\x36",
       1,
       "x",
       "icv: (standard input): illegal input sequence at position 1\n"},
      {{},
       "xy\xB0",
       1,
       "xy",
       "icv: (standard input): incomplete character or shift sequence at end of buffer "
       "(position 2)\n"},
  };
  for (const message_case &c : cases)
    expect_case(c);
}

TEST(icv_messages, positions_count_from_the_start_of_each_file) {
  const icv_test::scratch_dir dir;
  const std::string good = dir.file("good.txt", "0123456789");
  const std::string bad = dir.file("bad.txt", "ab\x80");
  // good.txt has ten bytes, so an offset counted over the joined input would be 12 instead of 2.
  // The output does run on from one file to the next.
  expect_case({{good, bad},
               "",
               1,
               "0123456789ab",
               "icv: " + bad + ": illegal input sequence at position 2\n"});
}

TEST(icv_messages, a_policy_ends_with_a_summary_unless_silent) {
  const std::string one = "a\x80z";
  // Sequences of one, two and four bytes: 80, then 81 20, then 90 30 81 30. They make up the 7
  // bytes of the summaries.
  const std::string three = "\x80\x81\x20\x90\x30\x81\x30";
  // A policy goes on to the end of the input, yet the status stays 1 once something illegal was
  // met, and -s hides the summary without changing that. --replace writes one EF BF BD per
  // sequence, --hex one IL-- group per byte. The column in --check rises by one per sequence:
  // positions 0, 1 and 3 are columns 1, 2 and 3.
  const message_case cases[] = {
      {{"-c"}, one, 1, "az", "icv: 1 illegal input sequence (1 byte) dropped\n"},
      {{"-c"}, three, 1, "", "icv: 3 illegal input sequences (7 bytes) dropped\n"},
      {{"--replace"},
       three,
       1,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "icv: 3 illegal input sequences (7 bytes) replaced\n"},
      {{"--hex"}, one, 1, "aIL--80z", "icv: 1 illegal input sequence (1 byte) escaped\n"},
      {{"--check"},
       three,
       1,
       "",
       "(standard input):1:1: position 0: 80: byte that begins no character\n"
       "(standard input):1:2: position 1: 81 20: bad byte inside a character\n"
       "(standard input):1:3: position 3: 90 30 81 30: character U+10000 outside the Basic "
       "Multilingual Plane, which this conversion does not map\n"
       "icv: 3 illegal input sequences (7 bytes) found\n"},
      {{"-c", "-s"}, three, 1, "", ""},
      {{"--replace", "--silent"}, one, 1, "a\xEF\xBF\xBDz", ""},
      {{"-c"}, "clean", 0, "clean", ""},
  };
  for (const message_case &c : cases)
    expect_case(c);
}

TEST(icv_messages, a_policy_also_settles_a_character_cut_off_at_the_end) {
  // Under a policy the bytes left over at the end count together as one illegal sequence: 81 30 81
  // gives a single replacement and 3 bytes. Without a policy such input gets the message about an
  // incomplete character instead.
  const message_case cases[] = {
      {{"-c"}, "a\x81\x30", 1, "a", "icv: 1 illegal input sequence (2 bytes) dropped\n"},
      {{"--replace"},
       "a\x81\x30\x81",
       1,
       "a\xEF\xBF\xBD",
       "icv: 1 illegal input sequence (3 bytes) replaced\n"},
      {{"--hex"},
       "a\x81\x30",
       1,
       "aIL--81IL--30",
       "icv: 1 illegal input sequence (2 bytes) escaped\n"},
  };
  for (const message_case &c : cases)
    expect_case(c);
}

TEST(icv_messages, files_that_cannot_be_read_end_with_status_2) {
  const icv_test::scratch_dir dir;
  const std::string missing = dir.path("missing.txt");
  // An empty name gives the scratch directory itself. A directory can be opened for reading but
  // not read, so it reaches the read error, where a missing file already fails on opening.
  const std::string directory = dir.path("");
  // In the third row the 2 for the missing files outranks the 1 that the dropped byte alone would
  // give, and the summary comes after both file messages.
  const message_case cases[] = {
      {{missing},
       "",
       2,
       "",
       "icv: cannot open input file `" + missing + "': No such file or directory\n"},
      // A file that cannot be opened is passed over; the others are converted in order.
      {{sample_gb, missing, sample_gb},
       "",
       2,
       sample_utf8 + sample_utf8,
       "icv: cannot open input file `" + missing + "': No such file or directory\n"},
      {{missing, "-c", "-", dir.path("missing-too")},
       "a\x80",
       2,
       "a",
       "icv: cannot open input file `" + missing +
           "': No such file or directory\n"
           "icv: cannot open input file `" +
           dir.path("missing-too") +
           "': No such file or directory\n"
           "icv: 1 illegal input sequence (1 byte) dropped\n"},
      // A file that fails while it is read ends the conversion there.
      {{sample_gb, directory, sample_gb},
       "",
       2,
       sample_utf8,
       "icv: cannot read input file `" + directory + "': Is a directory\n"},
      {{directory}, "", 2, "", "icv: cannot read input file `" + directory + "': Is a directory\n"},
      {{"-o", dir.path("no/such/dir/out.txt"), sample_gb},
       "",
       2,
       "",
       "icv: cannot open output file `" + dir.path("no/such/dir/out.txt") +
           "': No such file or directory\n"},
  };
  for (const message_case &c : cases)
    expect_case(c);
}

TEST(icv_messages, write_errors_are_reported_with_status_2) {
  const icv_test::icv_result full = run_icv({sample_gb}, "", output_target::full_device);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "icv: cannot write output: No space left on device\n");

  // A pipe whose reader has gone ends the program quietly, by SIGPIPE, as head's writers end.
  for (const std::vector<std::string> &args : {std::vector<std::string>{sample_gb},
                                               {"-o", "/dev/stdout", sample_gb},
                                               {"--help"},
                                               {"-l"}}) {
    // The argument lists write by different routes: converted text to standard output, the same
    // through -o, the help and the -l listing. Each must end by the signal itself, so a write
    // error reported as a message would fail here.
    const icv_test::icv_result pipe = run_icv(args, "", output_target::closed_pipe);
    EXPECT_EQ(pipe.signal, SIGPIPE) << args.front();
    EXPECT_EQ(pipe.err, "");
  }

  const icv_test::icv_result file = run_icv({"-o", "/dev/full", sample_gb});
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.err, "icv: cannot write output file `/dev/full': No space left on device\n");

  const icv_test::icv_result help = run_icv({"--help"}, "", output_target::full_device);
  EXPECT_EQ(help.status, 2);
  EXPECT_EQ(help.err, "icv: cannot write output: No space left on device\n");
}

TEST(icv_messages, a_conversion_that_cannot_be_had_ends_with_status_2) {
  const icv_test::scratch_dir dir;
  const std::string no_dir = dir.path("none");
  const std::string junk_dir = dir.path("junk");
  // A module directory that can be read and holds a file of the right name, but with text in it
  // instead of a shared object. The lookup thus succeeds and only the loading fails.
  std::filesystem::create_directory(junk_dir);
  std::filesystem::copy_file(icv_test::source_path("examples/sample.utf8.txt"),
                             junk_dir + "/GB18030%UTF-8.so");

  // A set that neither the modules nor iconv(3) know.
  expect_case({{"-t", "UTF-17", sample_gb},
               "",
               2,
               "",
               "icv: conversion from `GB18030' to `UTF-17' is not supported\n"});
  expect_case({{"--module-dir", no_dir, sample_gb},
               "",
               2,
               "",
               "icv: cannot read module directory `" + no_dir + "': No such file or directory\n"});
  expect_case({{"-l", "--module-dir", no_dir},
               "",
               2,
               "",
               "icv: cannot read module directory `" + no_dir + "': No such file or directory\n"});
  expect_case({{"--module-dir", REFUSING_MODULE_DIR, sample_gb},
               "",
               2,
               "",
               "icv: cannot open a conversion handle: Cannot allocate memory\n"});

  const icv_test::icv_result junk = run_icv({"--module-dir", junk_dir, sample_gb});
  EXPECT_EQ(junk.status, 2);
  EXPECT_TRUE(junk.err.starts_with("icv: cannot load conversion from `GB18030' to `UTF-8': "
                                   "cannot load module " +
                                   junk_dir + "/GB18030%UTF-8.so: "))
      << junk.err;
}

TEST(icv_messages, usage_errors_point_to_help_with_status_2) {
  const std::string hint = "Try 'icv --help' for more information.\n";
  const message_case cases[] = {
      {{"--bogus"}, "", 2, "", "icv: unrecognized option '--bogus'\n" + hint},
      {{"-f"}, "", 2, "", "icv: option requires an argument -- 'f'\n" + hint},
      {{"-c", "--hex"}, "", 2, "", "icv: -c, --replace and --hex exclude each other\n" + hint},
      {{"--check", "-o", "x"},
       "",
       2,
       "",
       "icv: --check writes no output; -o cannot be used with it\n" + hint},
  };
  for (const message_case &c : cases)
    expect_case(c);
}

// Messages in Simplified Chinese, as iconv(1) speaks them, where the user asks for them: in a
// locale with a character set, as C.UTF-8, gettext takes the language from LANGUAGE; in the C
// locale it keeps to English.
TEST(icv_messages, speak_simplified_chinese_where_the_user_asks_for_it) {
  if (!std::filesystem::exists(ICV_CATALOGUE_DIR "/zh_CN/LC_MESSAGES/icv.mo"))
    GTEST_SKIP() << "built without msgfmt: no message catalogues";
  const std::string broken = icv_test::source_path("examples/broken.gb18030.txt");
  // The second setting leaves LC_ALL empty, which counts as unset, so that LC_MESSAGES and
  // LC_CTYPE decide. Its LANGUAGE is a list, in order of preference.
  for (const char *locale : {"LANGUAGE=zh_CN LC_ALL=C.UTF-8",
                             "LANGUAGE=zh_CN:en LC_ALL= LC_MESSAGES=C.UTF-8 LC_CTYPE=C.UTF-8"}) {
    // The assignments before exec go into the converter's environment. "$0" is the converter and
    // "$@" its arguments, quoted so that paths stay whole; exec puts it in the shell's place, so
    // the status seen is its own.
    const std::string run = std::string(locale) + " exec \"$0\" \"$@\"";
    const icv_test::icv_result stop = icv_test::run_shell(run, {broken});
    EXPECT_EQ(stop.status, 1);
    // Only the end is compared, so text ahead of the message does no harm. The position is the
    // same 32 as in the English run below; just the wording is translated.
    EXPECT_TRUE(stop.err.ends_with("icv: " + broken + "：非法输入序列，位置 32\n")) << stop.err;
    const icv_test::icv_result usage = icv_test::run_shell(run, {"--bogus"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err,
              "icv: 无法识别的选项 '--bogus'\n请尝试执行 'icv --help' 来获取更多信息。\n");
    const icv_test::icv_result help = icv_test::run_shell(run, {"--help"});
    EXPECT_NE(help.out.find("\n  -f, --from-code=NAME  从 NAME 转换"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("请将错误报告给：<"), std::string::npos) << help.out;
  }
  const icv_test::icv_result english =
      icv_test::run_shell("LANGUAGE=zh_CN LC_ALL=C exec \"$0\" \"$@\"", {broken});
  EXPECT_TRUE(english.err.ends_with(": illegal input sequence at position 32\n")) << english.err;
}

} // namespace
