// icv between two sets of the GB18030 family that have no module of their own pair: the source's
// module to UTF-8, then the target's module from UTF-8, in one process. The bytes are those of
// the editions (the 2000 edition's as Python's gb18030 codec has them, the later editions' by the
// codes that they move); a character that the target lacks stops with its code point and its
// position in the input, illegal input with the unit by the source's grammar; the policies,
// --report, --check, --unhex, -o and the memory bound hold through the chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::expect_runs;
using icv_test::read_file;
using icv_test::repeated;
using icv_test::run_icv;

struct family_pair {
  const char *from;
  const char *to;
  std::string in;
  std::string out;
};

// Codes that the editions and sets read apart. In the 2000 edition A6D9 is U+E78D (private use),
// 84318236 U+FE10, A8BC U+E7C7, 8135F437 U+1E3F and FE59 U+E81E; the 2005 edition swaps A8BC and
// 8135F437 (U+1E3F, U+E7C7); the 2022 edition gives A6D9 U+FE10 and FE59 U+9FB4, moving U+E78D to
// 84318236 and U+E81E to 82359037. GBK and GB2312 read their codes as the 2000 edition does.
const family_pair pairs[] = {
    {"GB18030", "GB18030-2022", "a\xD6\xD0\xA6\xD9\xA8\xBC\x81\x35\xF4\x37\xFE\x59\n",
     "a\xD6\xD0\x84\x31\x82\x36\x81\x35\xF4\x37\xA8\xBC\x82\x35\x90\x37\n"},
    {"GB18030-2022", "GB18030",
     "a\xD6\xD0\x84\x31\x82\x36\x81\x35\xF4\x37\xA8\xBC\x82\x35\x90\x37\xA6\xD9\n",
     "a\xD6\xD0\xA6\xD9\xA8\xBC\x81\x35\xF4\x37\xFE\x59\x84\x31\x82\x36\n"},
    {"GB18030-2000", "GB18030-2005", "\xA8\xBC\x81\x35\xF4\x37\xA6\xD9\xFE\x59",
     "\x81\x35\xF4\x37\xA8\xBC\xA6\xD9\xFE\x59"},
    // U+21D53 of another plane stays as it is between the editions that have every plane.
    {"GB18030-2005", "GB18030-2022", "\xA6\xD9\xFE\x59\xA8\xBC\x95\x37\xFB\x33",
     "\x84\x31\x82\x36\x82\x35\x90\x37\xA8\xBC\x95\x37\xFB\x33"},
    {"GB18030-2022", "GB18030-2005", "\xA6\xD9\x84\x31\x82\x36\x95\x37\xFB\x33",
     "\x84\x31\x82\x36\xA6\xD9\x95\x37\xFB\x33"},
    {"GBK", "GB18030-2022", "\xD6\xD0\xCE\xC4\xA6\xD9\xFE\x59\xA8\xBC",
     "\xD6\xD0\xCE\xC4\x84\x31\x82\x36\x82\x35\x90\x37\x81\x35\xF4\x37"},
    {"GB18030-2022", "CP936", "\xD6\xD0\x81\x35\xF4\x37\x84\x31\x82\x36",
     "\xD6\xD0\xA8\xBC\xA6\xD9"},
    {"GB2312", "GB18030-2022", "\xB0\xA1\xA1\xA3z", "\xB0\xA1\xA1\xA3z"},
    {"EUC-CN", "GBK", "\xB0\xA1\xD6\xD0", "\xB0\xA1\xD6\xD0"},
    {"gbk", "gb2312", "\xD6\xD0\xCE\xC4\n", "\xD6\xD0\xCE\xC4\n"},
    // A set to itself reads and writes it again: text of its own goes through unchanged.
    {"GB18030-2022", "GB18030-2022", "\x94\x39\xFC\x36\xA6\xD9", "\x94\x39\xFC\x36\xA6\xD9"},
};

// Each pair in pieces of every size around the units, the chain's middle cut between them.
TEST(icv_family_chain, each_pair_writes_the_target_editions_bytes) {
  for (const family_pair &p : pairs)
    for (const char *chunk : {"1", "2", "3", "262144"}) {
      const icv_test::icv_result r =
          run_icv({"-f", p.from, "-t", p.to, "--chunk-size", chunk}, p.in);
      EXPECT_EQ(r.status, 0) << p.from << " to " << p.to << " " << chunk << ": " << r.err;
      EXPECT_TRUE(r.out == p.out) << p.from << " to " << p.to << " " << chunk;
    }
}

// The 2000 edition's text to the 2022 edition and back is the text again, megabytes of it, which
// fill the converter's buffers and the chain's middle many times over.
TEST(icv_family_chain, a_round_trip_through_two_editions_gives_the_text_back) {
  const std::string sample = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
  const std::string text = repeated(sample + "\xA6\xD9\xA8\xBC\x81\x35\xF4\x37\xFE\x59\n", 20000);
  const icv_test::icv_result there = run_icv({"-f", "GB18030", "-t", "GB18030-2022"}, text);
  EXPECT_EQ(there.status, 0) << there.err;
  EXPECT_EQ(there.out.find("\xA6\xD9"), std::string::npos);
  const icv_test::icv_result back = run_icv({"-f", "GB18030-2022", "-t", "GB18030"}, there.out);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.out == text);
}

// x, U+1F600 of another plane (at 1), 中, a byte that begins no character (at 7), a lead byte
// alone before a quote (at 9) and y.
const std::string text_2022 = "x\x94\x39\xFC\x36\xD6\xD0\x80z\x81\"y";

TEST(icv_family_chain, what_the_target_lacks_and_illegal_input_go_by_the_policy) {
  const std::vector<std::string> pair = {"-f", "GB18030-2022", "-t", "GBK"};
  const auto args = [&](std::vector<std::string> more) {
    more.insert(more.begin(), pair.begin(), pair.end());
    return more;
  };
  const auto summaries = [](const std::string &verb) {
    return "icv: 2 illegal input sequences (2 bytes) " + verb +
           "\nicv: 1 character without a code in GBK " + verb + "\n";
  };
  const std::string report = "(standard input):1:2: position 1: 94 39 FC 36: no GBK code for "
                             "U+1F600\n"
                             "(standard input):1:4: position 7: 80: byte that begins no character\n"
                             "(standard input):1:6: position 9: 81: lead byte that the next byte "
                             "cannot follow\n";
  expect_runs({
      {pair, text_2022, 1, "x", "icv: (standard input): no GBK code for U+1F600, at position 1\n"},
      {args({"-c"}), text_2022, 1, "x\xD6\xD0z\"y", summaries("dropped")},
      {args({"-t", "GBK//IGNORE"}), text_2022, 1, "x\xD6\xD0z\"y", summaries("dropped")},
      // GBK has no U+FFFD: its "?" replaces illegal input too.
      {args({"--replace"}), text_2022, 1, "x?\xD6\xD0?z?\"y", summaries("replaced")},
      // The escapes are of the bytes in the input, as the module of a pair writes them.
      {args({"--hex"}), text_2022, 1, "xNI--94NI--39NI--FCNI--36\xD6\xD0IL--80zIL--81\"y",
       summaries("escaped")},
      {args({"--report", "-c"}), text_2022, 1, "x\xD6\xD0z\"y", report + summaries("dropped")},
      {args({"--check"}), text_2022, 1, "", report + summaries("found")},
      // The target's module transliterates, as it does from UTF-8; the illegal byte still stops.
      {args({"-t", "GBK//TRANSLIT"}), "x\x94\x39\xFC\x36\x80", 1, "x:-D",
       "icv: (standard input): illegal input sequence at position 5\n"},
  });
}

TEST(icv_family_chain, a_stop_names_the_unit_or_character_and_the_edition_that_has_it) {
  const std::string grinning_2022 = "\x94\x39\xFC\x36";
  const std::string ascii(1000003, 'a');
  expect_runs({
      {{"-f", "GB18030-2022", "-t", "GB18030"},
       "ab" + grinning_2022,
       1,
       "ab",
       "icv: (standard input): no GB18030 code for U+1F600, at position 2; -t GB18030-2022 "
       "converts it\n"},
      {{"-f", "GBK", "-t", "GB2312"},
       "\xD6\xD0\xF3\x77\n",
       1,
       "\xD6\xD0",
       "icv: (standard input): no GB2312 code for U+9AD4, at position 2\n"},
      // The 2000 edition refuses the code of another plane; the 2022 edition reads it.
      {{"-f", "GB18030", "-t", "GB18030-2005"},
       "x\x95\x37\xFB\x33",
       1,
       "x",
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1; -f GB18030-2022 converts it\n"},
      // Read by the 2022 edition, GBK would lack it all the same.
      {{"-f", "GB18030", "-t", "GBK"},
       "x\x95\x37\xFB\x33",
       1,
       "x",
       "icv: (standard input): character U+21D53 outside the Basic Multilingual Plane, which "
       "this conversion does not map, at position 1\n"},
      // The illegal unit by the source's grammar: GB2312 refuses what GBK has.
      {{"-f", "GB2312", "-t", "GB18030-2022"},
       "\xB0\xA1\xF3\x77",
       1,
       "\xB0\xA1",
       "icv: (standard input): illegal input sequence at position 2\n"},
      {{"-f", "GB18030-2022", "-t", "GB2312"},
       "\xB0\xA1\x81\x30",
       1,
       "\xB0\xA1",
       "icv: (standard input): incomplete character or shift sequence at end of buffer "
       "(position 2)\n"},
      // Positions are in the bytes of the input, in small pieces.
      {{"-f", "GB18030-2022", "-t", "GBK", "--chunk-size", "4093"},
       ascii + "\xD6\xD0" + grinning_2022,
       1,
       ascii + "\xD6\xD0",
       "icv: (standard input): no GBK code for U+1F600, at position 1000005\n"},
  });
}

// What --hex escapes of the 2022 edition in GBK, --unhex restores into the 2022 edition: the
// emoji's code and the illegal byte come back as they were.
TEST(icv_family_chain, escapes_make_the_round_trip_through_a_set_that_lacks_them) {
  const icv_test::icv_result escaped =
      run_icv({"-f", "GB18030-2022", "-t", "GBK", "--hex", "-s"}, text_2022);
  EXPECT_EQ(escaped.status, 1);
  const icv_test::icv_result restored =
      run_icv({"-f", "GBK", "-t", "GB18030-2022", "--unhex"}, escaped.out);
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_TRUE(restored.out == text_2022) << restored.out;
}

// -o is written whole or not at all, and the chain runs on one thread as the chains with
// iconv(3) do, giving what one thread gives.
TEST(icv_family_chain, output_files_and_threads_go_as_for_a_module) {
  const icv_test::scratch_dir dir;
  const std::string out = dir.file("out.txt", "old");
  const std::string good = dir.file("good.txt", repeated("\xA6\xD9\xD6\xD0\n", 300000));
  const std::string bad = dir.file("bad.txt", repeated("\xD6\xD0", 300000) + "\x94\x39\xFC\x36");
  const icv_test::icv_result stopped = run_icv({"-f", "GB18030-2022", "-t", "GBK", "-o", out, bad});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(read_file(out), "old");
  const icv_test::icv_result converted =
      run_icv({"-f", "GB18030", "-t", "GB18030-2022", "-j", "4", "-o", out, good});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(read_file(out) == repeated("\x84\x31\x82\x36\xD6\xD0\n", 300000));
}

#ifndef ICV_TEST_SANITIZED
// The sanitizers reserve terabytes of address space for their shadow memory.
TEST(icv_family_chain, memory_does_not_grow_with_the_input) {
  // 40 MB through both modules in 16 MB of address space.
  const icv_test::scratch_dir dir;
  const std::string large =
      dir.file("large.txt", repeated("\xA6\xD9\xD6\xD0\x94\x39\xFC\x36 text\n", 2'500'000));
  const std::string out = dir.path("large.out");
  const icv_test::icv_result r = icv_test::run_icv_within(
      16 * 1024, {"-f", "GB18030-2005", "-t", "GB18030-2022", "-o", out, large});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::filesystem::file_size(out), std::size_t{2'500'000} * 16);
}
#endif

} // namespace
