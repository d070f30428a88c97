// The converter reads in fixed chunks: where the chunks end must not show in the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "icv_process.h"

namespace {

using icv_test::read_file;
using icv_test::repeated;
using icv_test::run_icv;
using icv_test::run_icv_within;

const std::string prose_gb = read_file(icv_test::source_path("tests/data/prose.gb18030.txt"));
const std::string prose_utf8 = read_file(icv_test::source_path("tests/data/prose.utf8.txt"));

constexpr std::size_t default_chunk = 64 * 1024;

std::string chunk_option(std::size_t size) {
  return "--chunk-size=" + std::to_string(size);
}

TEST(icv_streaming, a_chunk_boundary_inside_a_character_is_not_an_error) {
  struct split_case {
    std::string input; // GB18030
    std::size_t chunk; // ends the first chunk inside the character after the first byte
    std::string expected;
  };
  const std::string ae = "\x81\x30\x8A\x31"; // U+00E4, four bytes
  const split_case cases[] = {
      {"A\xB0\xA1"
       "B",
       2,
       "A\xE5\x95\x8A"
       "B"},                                     // after the first of two bytes
      {ae + "z", 1, "\xC3\xA4z"},                // after the first of four bytes
      {ae + "z", 2, "\xC3\xA4z"},                // after the second
      {ae + "z", 3, "\xC3\xA4z"},                // after the third
      {"xy" + ae + ae, 3, "xy\xC3\xA4\xC3\xA4"}, // two cuts in a row
  };
  for (const split_case &c : cases) {
    const icv_test::icv_result r = run_icv({chunk_option(c.chunk)}, c.input);
    EXPECT_EQ(r.status, 0) << "chunk " << c.chunk;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.expected) << "chunk " << c.chunk;
  }
}

TEST(icv_streaming, the_default_chunk_boundary_inside_a_character_is_not_an_error) {
  // The first chunk ends 1, 2 or 3 bytes into a four-byte character, or 1 byte into a
  // two-byte one.
  const std::string ae = "\x81\x30\x8A\x31";
  for (std::size_t before_end = 1; before_end <= 3; ++before_end) {
    const std::string ascii(default_chunk - before_end, 'a');
    const icv_test::icv_result r = run_icv({}, ascii + ae + "!");
    EXPECT_EQ(r.status, 0) << before_end;
    EXPECT_EQ(r.out, ascii + "\xC3\xA4!") << before_end;
  }
  const std::string ascii(default_chunk - 1, 'a');
  const icv_test::icv_result r = run_icv({}, ascii + "\xB0\xA1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ascii + "\xE5\x95\x8A");
}

TEST(icv_streaming, every_chunk_size_gives_the_one_text) {
  for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
    const icv_test::icv_result r = run_icv({chunk_option(chunk)}, prose_gb);
    EXPECT_EQ(r.status, 0) << chunk;
    EXPECT_EQ(r.out, prose_utf8) << "chunk " << chunk;
  }
}

TEST(icv_streaming, an_input_many_times_the_chunk_size_converts_whole) {
  // About 60 default chunks; the text's length is not a multiple of anything in sight, so
  // chunk boundaries fall inside characters many times over.
  const std::size_t times = 60 * default_chunk / prose_gb.size();
  const icv_test::scratch_dir dir;
  const std::string big = dir.file("big.txt", repeated(prose_gb, times));
  const icv_test::icv_result r = run_icv({big});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == repeated(prose_utf8, times)) << "output differs";
}

#ifndef ICV_TEST_SANITIZED
// The sanitizers reserve terabytes of address space for their shadow memory.
TEST(icv_streaming, memory_does_not_grow_with_the_input) {
  // 40 MB of input through a program allowed 16 MB of address space in all: it could hold
  // neither the input nor its output.
  const icv_test::scratch_dir dir;
  const std::string large = dir.file("large.txt", repeated(prose_gb, 40'000'000 / prose_gb.size()));
  const std::string out = dir.path("large.out");
  const icv_test::icv_result r = run_icv_within(16 * 1024, {"-o", out, large});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(std::filesystem::file_size(out), prose_utf8.size() * (40'000'000 / prose_gb.size()));
}
#endif

TEST(icv_streaming, an_illegal_unit_across_a_chunk_boundary_is_one_unit) {
  // 0x81 0x30 ends the first chunk; the space that makes it illegal starts the second.
  const icv_test::icv_result r = run_icv({chunk_option(3), "--hex", "--report"}, "a\x81\x30 b");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "aIL--81IL--30IL--20b");
  EXPECT_EQ(r.err, "(standard input):1:2: position 1: 81 30 20: bad byte inside a character\n"
                   "icv: 1 illegal input sequence (3 bytes) escaped\n");
}

TEST(icv_streaming, a_character_cut_by_the_end_of_the_input_is_an_error_after_a_split) {
  const icv_test::icv_result r = run_icv({chunk_option(1)}, "ok\x81\x30\x81");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ok");
  EXPECT_EQ(r.err, "icv: (standard input): incomplete character or shift sequence at end of "
                   "buffer (position 2)\n");
}

} // namespace
