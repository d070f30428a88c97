// icv in both directions under every policy, where the module directory holds UTF-8%GB18030.so:
// the replacement is the target's, the units of UTF-8 input are named in reports, a character
// that GB18030 has no code for is a kind of its own (stopped at, dropped, replaced, escaped,
// counted), and a module whose source icv has no classifier for still converts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::read_file;
using icv_test::run_icv;

// Only the file's presence is asked for, so a module that is there but does not convert fails the
// tests instead of skipping them.
bool has_reverse_module() {
  return std::filesystem::exists(icv_test::module_dir() + "/UTF-8%GB18030.so");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would leave the helper alone and the test would run on. It has to come before anything
// that uses the module, and in a function that returns void.
#define REQUIRE_REVERSE_MODULE()                                                                   \
  if (!has_reverse_module())                                                                       \
  GTEST_SKIP() << "no UTF-8%GB18030.so in the module directory"

const std::string grinning = "\xF0\x9F\x98\x80"; // U+1F600, which GB18030 has no code for here
const std::string zhong_utf8 = "\xE4\xB8\xAD";   // 中
// The same character as zhong_utf8 in its two-byte GB18030 form. Set after bad units in the
// inputs, the pair shows that conversion picks up again at the right byte.
const std::string zhong_gb = "\xD6\xD0";
// A, U+1F600 at 1, B, a lead byte cut off by the letter after it (E4 at 6), 中, a newline.
const std::string utf8_text = "A" + grinning + "B\xE4" + "A" + zhong_utf8 + "\n";
// A, a byte that begins no character (80 at 1), B, 中.
const std::string gb_text = "A\x80"
                            "B" +
                            zhong_gb;

// One run of icv and all that it must give. The rows are filled by position, so the order of the
// fields matters: out and err are both strings, and swapping them would still compile. In
// policy_cases the name also becomes part of the test's name, so there it must be unique and hold
// only letters, digits and underscores.
struct policy_case {
  const char *name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// policy_case. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const policy_case &c, std::ostream *os) {
  *os << c.name;
}

// Fits utf8_text alone, which holds one unit of each kind: the lone E4 gives the first line and
// U+1F600 the second. The order is fixed, illegal input first, although U+1F600 comes earlier in
// the text.
const std::string reverse_summaries_of(const char *verb) {
  return std::string("icv: 1 illegal input sequence (1 byte) ") + verb +
         "\nicv: 1 character without a code in GB18030 " + verb + "\n";
}

// Columns count units from 1, positions count bytes from 0. In utf8_text A is column 1, the four
// bytes of U+1F600 are together column 2, B is column 3, and so E4 is column 4 at position 6.
const std::string utf8_report = "(standard input):1:2: position 1: F0 9F 98 80: no GB18030 code "
                                "for U+1F600\n(standard input):1:4: position 6: E4: character cut "
                                "off by a byte that cannot continue it\n";

// The strings above must stay above, since the rows copy them during initialization, which runs in
// order of definition. A stop keeps what came before it, here "A", and the first bad unit in the
// input decides the message. Dropping from utf8_text loses the four bytes of U+1F600 and the E4
// but keeps the A after E4, hence "ABA". Escapes take one per byte: NI-- for characters without a
// code, IL-- for illegal bytes. Status is 1 whenever a unit was stopped at, dropped, replaced,
// escaped or found, even under -s.
const policy_case policy_cases[] = {
    {"reverse_stops_at_a_character_without_a_code",
     {"-f", "UTF-8", "-t", "GB18030"},
     utf8_text,
     "A",
     "icv: (standard input): no GB18030 code for U+1F600, at position 1; -t GB18030-2022 "
     "converts it\n",
     1},
    {"reverse_stops_at_illegal_input",
     {"-f", "UTF-8", "-t", "GB18030"},
     "A\xE4"
     "A" +
         grinning,
     "A",
     "icv: (standard input): illegal input sequence at position 1\n",
     1},
    {"reverse_stops_at_a_cut_off_end",
     {"-f", "UTF-8", "-t", "GB18030"},
     "A\xE4\xB8",
     "A",
     "icv: (standard input): incomplete character or shift sequence at end of buffer (position "
     "1)\n",
     1},
    {"reverse_clean_text",
     {"-f", "UTF-8", "-t", "GB18030"},
     "A" + zhong_utf8 + "\n",
     "A" + zhong_gb + "\n",
     "",
     0},
    {"reverse_drop",
     {"-f", "UTF-8", "-t", "GB18030", "-c"},
     utf8_text,
     "ABA" + zhong_gb + "\n",
     reverse_summaries_of("dropped"),
     1},
    {"reverse_ignore_suffix_is_drop",
     {"-f", "UTF-8", "-t", "GB18030//IGNORE"},
     utf8_text,
     "ABA" + zhong_gb + "\n",
     reverse_summaries_of("dropped"),
     1},
    {"reverse_replace_writes_question_marks",
     {"-f", "UTF-8", "-t", "GB18030", "--replace"},
     utf8_text,
     "A?B?A" + zhong_gb + "\n",
     reverse_summaries_of("replaced"),
     1},
    {"reverse_hex_writes_both_escapes",
     {"-f", "UTF-8", "-t", "GB18030", "--hex"},
     utf8_text,
     "ANI--F0NI--9FNI--98NI--80BIL--E4A" + zhong_gb + "\n",
     reverse_summaries_of("escaped"),
     1},
    {"reverse_unhex_restores_both_escapes",
     {"-f", "UTF-8", "-t", "GB18030", "--unhex"},
     "IL--81IL--20NI--F0" + zhong_utf8,
     "\x81\x20\xF0" + zhong_gb,
     "",
     0},
    {"reverse_check",
     {"-f", "UTF-8", "-t", "GB18030", "--check"},
     utf8_text,
     "",
     utf8_report + reverse_summaries_of("found"),
     1},
    {"reverse_report_with_drop",
     {"-f", "UTF-8", "-t", "GB18030", "--report", "-c"},
     utf8_text,
     "ABA" + zhong_gb + "\n",
     utf8_report + reverse_summaries_of("dropped"),
     1},
    {"reverse_silent",
     {"-f", "UTF-8", "-t", "GB18030", "-c", "-s"},
     utf8_text,
     "ABA" + zhong_gb + "\n",
     "",
     1},
    {"forward_stops_at_illegal_input",
     {},
     gb_text,
     "A",
     "icv: (standard input): illegal input sequence at position 1\n",
     1},
    {"forward_drop",
     {"-c"},
     gb_text,
     "AB" + zhong_utf8,
     "icv: 1 illegal input sequence (1 byte) dropped\n",
     1},
    {"forward_replace_writes_u_fffd",
     {"--replace"},
     gb_text,
     "A\xEF\xBF\xBD"
     "B" +
         zhong_utf8,
     "icv: 1 illegal input sequence (1 byte) replaced\n",
     1},
    {"forward_hex",
     {"--hex"},
     gb_text,
     "AIL--80B" + zhong_utf8,
     "icv: 1 illegal input sequence (1 byte) escaped\n",
     1},
    {"forward_unhex_restores_the_bytes_of_characters_without_a_code",
     {"--unhex"},
     "NI--F0NI--9FNI--98NI--80",
     grinning,
     "",
     0},
};

class icv_reverse_policy : public ::testing::TestWithParam<policy_case> {};

// Messages are compared whole, so any change of wording in icv has to be made in the rows too. The
// three checks are independent: a wrong output does not hide a wrong message or status.
TEST_P(icv_reverse_policy, writes_says_and_ends_as_expected) {
  REQUIRE_REVERSE_MODULE();
  const policy_case &c = GetParam();
  const icv_test::icv_result r = run_icv(c.args, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(both_directions, icv_reverse_policy, ::testing::ValuesIn(policy_cases),
                         [](const ::testing::TestParamInfo<policy_case> &row) {
                           // The row's name replaces the index GoogleTest would use, so a single
                           // policy can be picked with a test filter.
                           return std::string(row.param.name);
                         });

TEST(icv_reverse, utf8_units_are_named_in_the_report) {
  REQUIRE_REVERSE_MODULE();
  // Each group between bars breaks UTF-8 in another way, and the bars are legal text that takes a
  // column of its own. A lead byte that can only start a forbidden form is a unit by itself, and
  // so is each byte left after it: E0 80 AF gives three units at positions 0, 1 and 2. E4 B8 is a
  // good start that the input cuts off, so it is one unit of two bytes. That makes 14 units of 15
  // bytes in all.
  const std::string input = "\xE0\x80\xAF|\xED\xA0\x80|\xC0\x80|\xF4\x90\x80\x80|\xF8|\xE4\xB8";
  const icv_test::icv_result r = run_icv({"-f", "UTF-8", "-t", "GB18030", "--check"}, input);
  const std::string at = "(standard input):1:";
  EXPECT_EQ(r.err, at + "1: position 0: E0: start of an over-long form\n" + at +
                       "2: position 1: 80: byte that begins no character\n" + at +
                       "3: position 2: AF: byte that begins no character\n" + at +
                       "5: position 4: ED: start of the form of a surrogate code point\n" + at +
                       "6: position 5: A0: byte that begins no character\n" + at +
                       "7: position 6: 80: byte that begins no character\n" + at +
                       "9: position 8: C0: start of an over-long form\n" + at +
                       "10: position 9: 80: byte that begins no character\n" + at +
                       "12: position 11: F4: start of a value above U+10FFFF\n" + at +
                       "13: position 12: 90: byte that begins no character\n" + at +
                       "14: position 13: 80: byte that begins no character\n" + at +
                       "15: position 14: 80: byte that begins no character\n" + at +
                       "17: position 16: F8: byte that begins no character\n" + at +
                       "19: position 18: E4 B8: character cut off by the end of the input\n" +
                       "icv: 14 illegal input sequences (15 bytes) found\n");
  EXPECT_EQ(r.status, 1);
}

// One round of the text is 1 + 2 + 3 + 3 + 1 = 10 bytes, so 40 rounds put U+1F600 at position 400.
// The position must count from the start of the input and not of the chunk, and "after" must never
// reach the output.
TEST(icv_reverse, a_character_without_a_code_is_stopped_at_its_position_in_any_chunks) {
  REQUIRE_REVERSE_MODULE();
  // Text of every length class before it, so that chunks end inside characters.
  std::string before;
  for (int i = 0; i < 40; ++i)
    before += "a\xC3\xA4" + zhong_utf8 + "\xEF\xBF\xBD\n";
  // The text without the stop, converted with the default chunk size, is the yardstick for the
  // loop. If this run failed, the comparisons below would mean nothing, hence the ASSERT on its
  // status.
  const icv_test::icv_result whole = run_icv({"-f", "UTF-8", "-t", "GB18030", "-s"}, before);
  ASSERT_EQ(whole.status, 0);
  for (const char *chunk : {"1", "2", "3", "5", "7", "64", "65536"}) {
    // With chunks of 3 bytes one chunk covers positions 399 to 401, so U+1F600 itself is cut after
    // its second byte and must still be named as a whole character.
    const icv_test::icv_result r =
        run_icv({"-f", "UTF-8", "-t", "GB18030", std::string("--chunk-size=") + chunk},
                before + grinning + "after");
    EXPECT_EQ(r.out, whole.out) << "chunk " << chunk;
    EXPECT_EQ(r.err, "icv: (standard input): no GB18030 code for U+1F600, at position " +
                         std::to_string(before.size()) + "; -t GB18030-2022 converts it\n")
        << "chunk " << chunk;
    EXPECT_EQ(r.status, 1);
  }
}

TEST(icv_reverse, an_escape_split_by_a_chunk_is_restored_before_a_stop) {
  REQUIRE_REVERSE_MODULE();
  // The escape takes bytes 1 to 6 of the input. A chunk of 5 ends before its two digits, one of 6
  // between them, and one of 7 just after it, where nothing may be held back or lost.
  for (const char *chunk : {"1", "2", "4", "5", "6", "7", "65536"}) {
    const icv_test::icv_result r =
        run_icv({"-f", "UTF-8", "-t", "GB18030", "--unhex", std::string("--chunk-size=") + chunk},
                "xIL--41y" + grinning);
    EXPECT_EQ(r.out, "xAy") << "chunk " << chunk;
    // Position 8 counts the bytes read, 1 + 6 + 1, and not the three bytes written: the escape
    // counts with its six input bytes although it became one A.
    EXPECT_EQ(r.err, "icv: (standard input): no GB18030 code for U+1F600, at position 8; -t "
                     "GB18030-2022 converts it\n");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(icv_reverse, characters_without_a_code_are_counted_in_any_chunks_and_calls) {
  REQUIRE_REVERSE_MODULE();
  // Each character without a code next to illegal input (a call that fails) and to text.
  std::string input;
  std::string dropped;
  // Each round adds two characters without a code and one illegal byte, so 30 rounds give 60 and
  // 30. An iconv call that fails returns an error in place of its count, so the characters passed
  // earlier in that same call would be missed if only returned counts were summed.
  for (int i = 0; i < 30; ++i) {
    input += grinning + "\xFF" + zhong_utf8 + grinning + "x";
    dropped += zhong_gb + "x";
  }
  for (const char *chunk : {"1", "3", "4", "6", "65536"}) {
    const icv_test::icv_result r = run_icv(
        {"-f", "UTF-8", "-t", "GB18030", "-c", std::string("--chunk-size=") + chunk}, input);
    EXPECT_EQ(r.out, dropped) << "chunk " << chunk;
    EXPECT_EQ(r.err, "icv: 30 illegal input sequences (30 bytes) dropped\nicv: 60 characters "
                     "without a code in GB18030 dropped\n")
        << "chunk " << chunk;
    EXPECT_EQ(r.status, 1);
  }
}

TEST(icv_reverse, escapes_larger_than_the_output_buffer_are_all_counted) {
  REQUIRE_REVERSE_MODULE();
  // 24 bytes of escapes for each 4 bytes of input: calls end with E2BIG, which returns no count.
  constexpr std::size_t characters = 100000;
  std::string input;
  for (std::size_t i = 0; i < characters; ++i)
    input += grinning;
  const icv_test::icv_result r = run_icv({"-f", "UTF-8", "-t", "GB18030", "--hex"}, input);
  // Four bytes per character, each written as an escape of six, give 24 bytes per character and
  // 2,400,000 in all. The size shows that no escape was lost or written twice where the output
  // buffer filled up.
  EXPECT_EQ(r.out.size(), characters * 24);
  EXPECT_TRUE(r.out.starts_with("NI--F0NI--9FNI--98NI--80NI--F0"));
  EXPECT_EQ(r.err, "icv: 100000 characters without a code in GB18030 escaped\n");
  EXPECT_EQ(r.status, 1);
}

// With //TRANSLIT the character has been given a text of its own, so it belongs in no count. The
// summary names the FF byte alone, which is also the only cause of status 1: the second run,
// without that byte, is silent and ends with 0.
TEST(icv_reverse, transliteration_takes_characters_without_a_code_as_converted) {
  REQUIRE_REVERSE_MODULE();
  // Next to illegal input, so that calls fail, through a module that finds the stand-in
  // library (which writes ":-D" for U+1F600).
  const std::vector<std::string> args = {"--module-dir", TRANSLIT_MODULE_DIR, "-f", "UTF-8",
                                         "-t",           "GB18030//TRANSLIT"};
  std::vector<std::string> dropping = args;
  dropping.emplace_back("-c");
  // The literal is split after \xFF because B is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  const icv_test::icv_result r = run_icv(dropping, "A" + grinning +
                                                       "\xFF"
                                                       "B");
  EXPECT_EQ(r.out, "A:-DB");
  EXPECT_EQ(r.err, "icv: 1 illegal input sequence (1 byte) dropped\n");
  EXPECT_EQ(r.status, 1);
  const icv_test::icv_result clean = run_icv(args, "A" + grinning + "B");
  EXPECT_EQ(clean.out, "A:-DB");
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(clean.status, 0);
}

TEST(icv_reverse, several_files_into_an_output_file_sum_their_counts) {
  REQUIRE_REVERSE_MODULE();
  const icv_test::scratch_dir dir;
  const std::string first = dir.file("first.txt", "A" + grinning + "\n");
  const std::string second = dir.file("second.txt", zhong_utf8 + grinning + "\xFF");
  const std::string out = dir.path("out.gb18030");
  const icv_test::icv_result r =
      run_icv({"-f", "UTF-8", "-t", "GB18030", "-c", "-o", out, first, second});
  // The first file gives "A\n" and one character without a code, the second gives 中, another such
  // character and the illegal FF. The outputs follow each other in the order of the arguments, and
  // the summary is one for the whole run: 2 and 1.
  EXPECT_EQ(read_file(out), "A\n" + zhong_gb);
  EXPECT_EQ(r.err, "icv: 1 illegal input sequence (1 byte) dropped\nicv: 2 characters without a "
                   "code in GB18030 dropped\n");
  EXPECT_EQ(r.status, 1);
  // A stop in the second file leaves the output file unmade, and names the file.
  const icv_test::icv_result stopped =
      run_icv({"-f", "UTF-8", "-t", "GB18030", "-o", dir.path("none"), first, second});
  EXPECT_FALSE(std::filesystem::exists(dir.path("none")));
  // Without -c the run ends at the U+1F600 of the first file, which follows the single byte A:
  // hence position 1 and that file's name in place of "(standard input)".
  EXPECT_EQ(stopped.err, "icv: " + first +
                             ": no GB18030 code for U+1F600, at position 1; -t GB18030-2022 "
                             "converts it\n");
  EXPECT_EQ(stopped.status, 1);
}

TEST(icv_reverse, escaped_broken_example_comes_back_byte_for_byte) {
  REQUIRE_REVERSE_MODULE();
  const std::string broken = icv_test::source_path("examples/broken.gb18030.txt");
  // The first icv turns illegal bytes into escapes in UTF-8 text, the second turns them back into
  // bytes on the way to GB18030, and cmp compares the result with the file itself. The status of a
  // pipeline is that of its last command, so the status 1 of an icv that had to escape something
  // does not show here; "same" is printed only if cmp found no difference.
  const icv_test::icv_result r =
      icv_test::run_shell("\"$0\" --hex -s \"$1\" | \"$0\" -f UTF-8 -t GB18030 --unhex | "
                          "cmp - \"$1\" && echo same",
                          {broken});
  EXPECT_EQ(r.out, "same\n") << r.err;
  EXPECT_EQ(r.status, 0);
}

// A copy of the reverse module under a source name that icv has no classifier for.
class icv_unknown_source : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running. It has to precede the copy, which
    // throws when there is no module to copy.
    REQUIRE_REVERSE_MODULE();
    std::filesystem::copy_file(icv_test::module_dir() + "/UTF-8%GB18030.so",
                               dir_.path("ODD%GB18030.so"));
  }
  icv_test::icv_result run(std::vector<std::string> args, const std::string &input) const {
    // The options go in front of the test's own, into a copy of its list. The source is given as
    // "odd" while the file and the messages say ODD, so the name is also shown to be matched
    // whatever its case.
    args.insert(args.begin(), {"--module-dir", dir_.path(""), "-f", "odd", "-t", "GB18030"});
    return run_icv(args, input);
  }
  icv_test::scratch_dir dir_;
};

// Expected ahead of the summary whenever a policy other than stopping is asked for, since the
// module then handles illegal input by itself. Runs that stop at the first bad unit need no count
// and give no warning.
const std::string unknown_warning = "icv: warning: icv does not know the units of `ODD': the "
                                    "module acts on illegal input by its own flags, and icv "
                                    "cannot count it\n";

TEST_F(icv_unknown_source, converts_under_every_policy_of_the_modules_flags) {
  // One illegal byte and one character without a code. The expected messages count only the
  // second, although the FF is dropped, replaced or escaped as well.
  const std::string input = "A\xFF"
                            "B" +
                            grinning + zhong_utf8;
  // Characters without a code are still counted here, but the stop message says "the character",
  // with neither its number nor the advice to use GB18030-2022. A character cut off by the end of
  // the input is the one illegal unit that is counted: E4 B8 is one sequence of 2 bytes, and
  // --replace writes one question mark for it.
  const policy_case cases[] = {
      {"stop_at_illegal_input",
       {},
       input,
       "A",
       "icv: (standard input): illegal input sequence at position 1\n",
       1},
      {"stop_at_a_character_without_a_code",
       {},
       "AB" + grinning,
       "AB",
       "icv: (standard input): no GB18030 code for the character, at position 2\n",
       1},
      {"drop",
       {"-c"},
       input,
       "AB" + zhong_gb,
       unknown_warning + "icv: 1 character without a code in GB18030 dropped\n",
       1},
      {"replace",
       {"--replace"},
       input,
       "A?B?" + zhong_gb,
       unknown_warning + "icv: 1 character without a code in GB18030 replaced\n",
       1},
      {"hex",
       {"--hex"},
       input,
       "AIL--FFBNI--F0NI--9FNI--98NI--80" + zhong_gb,
       unknown_warning + "icv: 1 character without a code in GB18030 escaped\n",
       1},
      {"cut_off_end_counted",
       {"-c"},
       "A\xE4\xB8",
       "A",
       unknown_warning + "icv: 1 illegal input sequence (2 bytes) dropped\n",
       1},
      {"cut_off_end_replaced_as_the_module_does",
       {"--replace"},
       "A\xE4\xB8",
       "A?",
       unknown_warning + "icv: 1 illegal input sequence (2 bytes) replaced\n",
       1},
      {"clean_text", {}, "A" + zhong_utf8, "A" + zhong_gb, "", 0},
  };
  // The rows share one test, so each check carries the row's name, and a failed one does not keep
  // the later rows from running.
  for (const policy_case &c : cases) {
    const icv_test::icv_result r = run(c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

// The same input as for the known source, and the same position 8. Escapes are restored across
// chunks here too, and --unhex alone brings no warning.
TEST_F(icv_unknown_source, an_escape_split_by_a_chunk_is_restored_before_a_stop) {
  for (const char *chunk : {"1", "5", "6", "7", "65536"}) {
    const icv_test::icv_result r =
        run({"--unhex", std::string("--chunk-size=") + chunk}, "xIL--41y" + grinning);
    EXPECT_EQ(r.out, "xAy") << "chunk " << chunk;
    EXPECT_EQ(r.err, "icv: (standard input): no GB18030 code for the character, at position 8\n");
    EXPECT_EQ(r.status, 1);
  }
}

TEST_F(icv_unknown_source, check_and_report_say_what_they_miss) {
  for (const char *option : {"--check", "--report"}) {
    // The input holds nothing illegal, yet the run is refused: the option itself cannot be
    // honoured for this source. Nothing is converted, and the status is 2, unlike the 1 that
    // stands for trouble found in the text.
    const icv_test::icv_result r = run({option}, "A");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("icv: ") + option +
                         " names each illegal unit, and icv does not know the units of `ODD'; "
                         "convert without it\n");
    EXPECT_EQ(r.status, 2);
  }
}

} // namespace
