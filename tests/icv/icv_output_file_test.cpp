// -o FILE never leaves a file truncated or half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "icv_process.h"

namespace {

using icv_test::files_in;
using icv_test::read_file;
using icv_test::run_icv;

// Held as bytes, not as a path, so that each test can write its own copy into a scratch directory
// and let the converter overwrite it.
const std::string sample_gb = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

TEST(icv_output_file, writes_the_converted_text_to_a_new_file) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const icv_test::icv_result r = run_icv({"-o", dir.path("out.txt"), in});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir.path("out.txt")), sample_utf8);
  EXPECT_EQ(files_in(dir.path("")), 2U); // no temporary file left beside it
}

TEST(icv_output_file, can_replace_its_own_input) {
  // Longer than a chunk, so that reading goes on after the first output was written.
  std::string big;
  // Whole samples are added until there are at least 200 KiB, so that no character is cut at the
  // end. The sample must not be empty, or the loop would not finish.
  while (big.size() < 200 * 1024)
    big += sample_gb;
  std::string expected;
  // The division comes first and gives the number of copies in big, so expected gets as many: with
  // a sample of 1000 bytes, 205000 / 1000 = 205.
  while (expected.size() < big.size() / sample_gb.size() * sample_utf8.size())
    expected += sample_utf8;
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("text.txt", big);
  const icv_test::icv_result r = run_icv({"-o", f, f});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
  EXPECT_TRUE(read_file(f) == expected);
  EXPECT_EQ(files_in(dir.path("")), 1U);
}

TEST(icv_output_file, keeps_the_old_file_when_the_conversion_stops) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", "good\x80"
                                            "bad");
  const std::string out = dir.file("out.txt", "precious");
  const icv_test::icv_result r = run_icv({"-o", out, in});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "icv: " + in + ": illegal input sequence at position 4\n");
  EXPECT_EQ(read_file(out), "precious");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_output_file, keeps_its_own_input_when_the_conversion_stops) {
  const icv_test::scratch_dir dir;
  // A lone lead byte after the whole sample makes the conversion stop only at the very end, when
  // everything before it has been converted.
  const std::string original = sample_gb + "\x81";
  const std::string f = dir.file("text.txt", original);
  const icv_test::icv_result r = run_icv({"-o", f, f});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(f), original);
}

TEST(icv_output_file, keeps_the_old_file_when_an_input_cannot_be_read) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "precious");
  // The first input converts in full and only the second is missing; that alone is enough to keep
  // the old file.
  const icv_test::icv_result r = run_icv({"-o", out, in, dir.path("missing")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(read_file(out), "precious");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_output_file, a_conversion_that_settles_illegal_input_replaces_the_file) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", "a\x80"
                                            "b");
  const std::string out = dir.file("out.txt", "old");
  // The status is 1 here as for a stopped conversion, yet the file is replaced: what counts is
  // that the conversion reached its end.
  const icv_test::icv_result r = run_icv({"-c", "-o", out, in});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(out), "ab");
}

TEST(icv_output_file, a_replaced_file_keeps_its_permissions) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "old");
  // 0640 differs from what a new file usually gets, such as 0644 under umask 022, so the mode has
  // to come from the old file.
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  ASSERT_EQ(run_icv({"-o", out, in}).status, 0);
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  EXPECT_EQ(read_file(out), sample_utf8);
}

TEST(icv_output_file, through_a_symbolic_link_the_file_it_names_is_replaced) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string target = dir.file("target.txt", "old");
  std::filesystem::create_symlink(target, dir.path("link.txt"));
  ASSERT_EQ(run_icv({"-o", dir.path("link.txt"), in}).status, 0);
  // A rename over the link's own name would put a regular file there and leave target.txt with its
  // old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
  EXPECT_EQ(read_file(target), sample_utf8);
}

} // namespace
