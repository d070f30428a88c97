// --report and --check: a line for each illegal sequence; the --hex warning about text that
// already reads as an escape.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "icv_process.h"

namespace {

using icv_test::read_file;
using icv_test::run_icv;

// Initialised before main, which works in any order of initialisation because source_path() uses
// no other variable.
const std::string broken = icv_test::source_path("examples/broken.gb18030.txt");

// The lines for examples/broken.gb18030.txt (see examples/make_samples.py for its bytes).
std::string broken_report() {
  // A line holds file, line, column, byte position, the bytes in hexadecimal and the reason. Lines
  // and columns count from 1, positions from 0. The four sequences have 1, 2, 4 and 1 bytes, the 8
  // bytes of the summary.
  return broken + ":2:11: position 32: 80: byte that begins no character\n" + broken +
         ":3:13: position 67: 81 20: bad byte inside a character\n" + broken +
         ":4:23: position 128: 90 30 81 30: character U+10000 outside the Basic Multilingual "
         "Plane, which this conversion does not map\n" +
         broken + ":6:10: position 178: B0: character cut off by the end of the input\n";
}

TEST(icv_report, check_lists_every_sequence_and_writes_no_output) {
  // Chunks of 1 byte split every longer sequence, and 5 moves the boundaries about; the positions
  // must not depend on either.
  for (const std::size_t chunk : {1U, 5U, 65536U}) {
    const icv_test::icv_result r =
        run_icv({"--check", "--chunk-size=" + std::to_string(chunk), broken});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, broken_report() + "icv: 4 illegal input sequences (8 bytes) found\n")
        << "chunk " << chunk;
  }
}

TEST(icv_report, lines_are_written_in_blocks_not_one_by_one) {
  // 20000 illegal bytes, one line each: written one by one they would take 20000 writes.
  constexpr std::size_t sequences = 20000;
  std::string input;
  for (std::size_t i = 0; i < sequences; ++i)
    input += "a\x80";
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("many.txt", input);
  std::string lines;
  for (std::size_t i = 0; i < sequences; ++i)
    lines += f + ":1:" + std::to_string(2 * i + 2) + ": position " + std::to_string(2 * i + 1) +
             ": 80: byte that begins no character\n";
  // Both ways of asking for lines are tried: checking alone, and reporting beside a policy that
  // converts.
  for (const std::vector<std::string> &options :
       {std::vector<std::string>{"--check"}, {"--report", "-c"}}) {
    std::vector<std::string> args = options;
    args.push_back(f);
    std::size_t writes = 0;
    const icv_test::icv_result r = icv_test::run_icv_counting_error_writes(args, &writes);
    EXPECT_EQ(r.status, 1);
    // The list with one option is --check, whose summary says "found"; the other drops the
    // sequences.
    const std::string verb = options.size() == 1 ? "found" : "dropped";
    // A plain comparison keeps a failure from printing all 20000 lines.
    EXPECT_TRUE(r.err == lines + "icv: 20000 illegal input sequences (20000 bytes) " + verb + "\n")
        << options.front() << ": the lines differ";
    // Pipe packets hold PIPE_BUF bytes: blocks of lines fill them.
    EXPECT_LT(writes, 2 * (r.err.size() / PIPE_BUF + 1)) << options.front();
  }
}

// The status and the empty standard error together show that a check without findings writes no
// summary either.
TEST(icv_report, check_of_a_clean_file_is_silent_and_succeeds) {
  const icv_test::icv_result r =
      run_icv({"--check", icv_test::source_path("examples/sample.gb18030.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(icv_report, report_lists_the_sequences_while_the_policy_converts) {
  const icv_test::icv_result r = run_icv({"--report", "--replace", "-s", broken});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, broken_report()); // -s silences the summary, not the report
  // The same run without --report shows that listing the sequences leaves the converted output
  // unchanged.
  const icv_test::icv_result plain = run_icv({"--replace", "-s", broken});
  EXPECT_EQ(r.out, plain.out);
}

TEST(icv_report, report_without_a_policy_lists_the_sequence_it_stops_at) {
  const icv_test::icv_result r = run_icv({"--report"}, "a\nbc\xFF"
                                                       "d\x80");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a\nbc");
  EXPECT_EQ(r.err, "(standard input):2:3: position 4: FF: byte that begins no character\n"
                   "icv: (standard input): illegal input sequence at position 4\n");
}

TEST(icv_report, columns_count_characters_and_illegal_units) {
  // A two-byte, a four-byte and an illegal unit before the reported one.
  const icv_test::icv_result r =
      run_icv({"--check"}, "x\n\xB0\xA1\x81\x30\x8A\x31\x80\xFF\n\x81\x30\x81");
  EXPECT_EQ(r.err, "(standard input):2:3: position 8: 80: byte that begins no character\n"
                   "(standard input):2:4: position 9: FF: byte that begins no character\n"
                   "(standard input):3:1: position 11: 81 30 81: character cut off by the end "
                   "of the input\n"
                   "icv: 3 illegal input sequences (5 bytes) found\n");
}

TEST(icv_report, lines_name_each_file_and_count_from_its_start) {
  const icv_test::scratch_dir dir;
  const std::string a = dir.file("a.txt", "\x80\n");
  const std::string b = dir.file("b.txt", "\n\n\x81\x7F");
  const icv_test::icv_result r = run_icv({"--check", a, b});
  EXPECT_EQ(r.err, a + ":1:1: position 0: 80: byte that begins no character\n" + b +
                       ":3:1: position 2: 81 7F: bad byte inside a character\n"
                       "icv: 2 illegal input sequences (3 bytes) found\n");
}

TEST(icv_report, hex_warns_once_about_text_that_reads_as_an_escape) {
  // Position 3 is the first escape, after "ab "; its lower-case "4f" counts as hexadecimal too.
  // The second escape brings no further warning.
  const std::string warning =
      "icv: warning: (standard input): text at position 3 already reads as an escape (IL-- "
      "and two hexadecimal digits); --unhex could not tell it from the escapes written by "
      "--hex\n";
  // The escape is cut by every chunk boundary in turn; it is found all the same, and once.
  for (const std::size_t chunk : {1U, 2U, 4U, 7U}) {
    const icv_test::icv_result r =
        run_icv({"--hex", "--chunk-size=" + std::to_string(chunk)}, "ab IL--4f IL--00");
    // The warning alone does not make the run fail, and the text passes through unchanged.
    EXPECT_EQ(r.status, 0) << chunk;
    EXPECT_EQ(r.out, "ab IL--4f IL--00");
    EXPECT_EQ(r.err, warning) << "chunk " << chunk;
  }
}

TEST(icv_report, the_escape_warning_needs_hex_and_no_silence) {
  const std::string text = "IL--41";
  // No policy, another policy, --hex silenced by -s, and --hex together with --unhex: none of them
  // may warn.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"-c"}, {"--hex", "-s"}, {"--hex", "--unhex"}}) {
    const icv_test::icv_result r = run_icv(args, text);
    EXPECT_EQ(r.err, "") << args.size();
  }
}

TEST(icv_report, text_broken_by_an_illegal_unit_is_no_escape) {
  // Split so that "41" is not read as part of \x80. The illegal byte stands between "IL--" and
  // "41", so the input holds no escape, and the output is "IL--", then "IL--80" for the byte, then
  // "41".
  const icv_test::icv_result r = run_icv({"--hex"}, "IL--\x80"
                                                    "41");
  EXPECT_EQ(r.out, "IL--IL--8041");
  // The summary is the whole of standard error, so there was no warning; a count of one takes the
  // singular, "sequence" and "byte".
  EXPECT_EQ(r.err, "icv: 1 illegal input sequence (1 byte) escaped\n");
  EXPECT_EQ(r.status, 1);
}

} // namespace
