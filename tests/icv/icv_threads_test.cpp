// -j: a file converted on several threads, cut into pieces, gives what one thread gives in
// every respect: output, messages, report lines, exit status, the output file of -o. Pieces of
// a few bytes (the hidden --piece-size) put cuts next to every kind of unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icv_process.h"

namespace {

using icv_test::icv_result;
using icv_test::read_file;
using icv_test::run_icv;

const std::string prose_gb = read_file(icv_test::source_path("tests/data/prose.gb18030.txt"));
const std::string prose_utf8 = read_file(icv_test::source_path("tests/data/prose.utf8.txt"));

struct input_case {
  const char *what;
  std::string bytes;
};

// GB18030 texts with units next to the bytes below 0x30 where pieces are cut.
const std::vector<input_case> gb18030_inputs = {
    {"prose", prose_gb},
    {"a lead byte and a space: one unit", "ab\x81 cd\n\x81\n\xB0\xA1\n"},
    {"four-byte forms cut by a newline", "x\x81\x30\n\x81\x30\x81\n\x81\x30\x8A\x31\n"},
    {"bytes that begin nothing at cuts", "\x80\n\xFF \x80\x80\n\x90\x30\x81\x30\n"},
    {"a character cut off by the end", prose_gb.substr(0, 200) + "\n\xB0"},
    {"escape texts around cuts", "IL--41 NI--4e IL-\nx IL--\n41 IL--FF\nNI--\xB0\xA1IL--4"},
    {"illegal units spread over prose",
     [] {
       std::string s;
       for (std::size_t i = 0; i < prose_gb.size(); i += 97)
         s += prose_gb.substr(i, 97) + (i % 3 == 0 ? "\x80" : i % 3 == 1 ? "\x81 " : "\xFF\n");
       return s;
     }()},
};

// Texts of the sources that spare ASCII (the later editions, GBK, GB2312), with lone lead bytes
// before the bytes where pieces are cut and before those that are read again after them.
const std::vector<input_case> ascii_sparing_inputs = {
    {"prose", prose_gb},
    {"lone lead bytes before ASCII", "ab\x81 cd\n\x81\n\xB0\xA1\x81\"<\xF3\x77\xB0\xA1 \x81"},
    {"four-byte forms, broken and whole",
     "x\x81\x30\n\x81\x30\x81 \x95\x37\xFB\x33\n\x81\x30\x8A\x31?\x90\x30\x81\x30\n"},
    {"bytes that begin nothing and unmapped codes",
     "\x80\n\xFF \x80\x80\xA8\xBC\n\xE3\x32\x9A\x36\x81\xFF\n"},
    {"illegal units spread over prose",
     [] {
       std::string s;
       for (std::size_t i = 0; i < prose_gb.size(); i += 89)
         s += prose_gb.substr(i, 89) + (i % 3 == 0   ? "\x81\x30"
                                        : i % 3 == 1 ? "\x81 "
                                                     : "\xF3\x41");
       return s;
     }()},
};

// UTF-8 texts with units next to the ASCII bytes and whole characters where pieces are cut.
const std::vector<input_case> utf8_inputs = {
    {"prose", prose_utf8},
    {"a character cut off by the next byte", "a\xE4\xB8"
                                             "A\xE4\xB8\xE4\xB8\xAD\n"},
    {"over-long, surrogate and beyond Unicode",
     "\xC0\x80 \xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80!"},
    {"continuation bytes alone", "\x80\x80\xE4\xB8\xAD\xBF\n\xF5\xFF"},
    {"characters without a GB18030 code", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80\xE4\xB8\xAD\n"},
    {"a character cut off by the end", prose_utf8.substr(0, 300) + "\xF0\x9F\x98"},
};

const std::vector<std::vector<std::string>> policies = {
    {},
    {"-c"},
    {"--replace"},
    {"--hex"},
    {"--report", "-c"},
    {"--check"},
    {"--hex", "--report"},
    {"--unhex", "-c"},
    {"-s", "--replace"},
};

void expect_same_on_threads(const std::vector<std::string> &charsets,
                            const std::vector<input_case> &inputs) {
  icv_test::scratch_dir dir;
  for (const input_case &input : inputs) {
    const std::string file = dir.file("in", input.bytes);
    for (const auto &policy : policies) {
      std::vector<std::string> args = charsets;
      args.insert(args.end(), policy.begin(), policy.end());
      std::vector<std::string> one = args;
      one.insert(one.end(), {"-j", "1", file});
      const icv_result expected = run_icv(one);
      for (const char *piece : {"1", "3", "8", "64"}) {
        std::vector<std::string> many = args;
        many.insert(many.end(), {"-j", "4", std::string("--piece-size=") + piece, file});
        const icv_result r = run_icv(many);
        std::string shown;
        for (const std::string &a : policy)
          shown += a + " ";
        const std::string where = std::string(input.what) + " with " + shown + "pieces of " + piece;
        EXPECT_EQ(r.status, expected.status) << where;
        EXPECT_EQ(r.out, expected.out) << where;
        EXPECT_EQ(r.err, expected.err) << where;
      }
      // Into a file of -o, which the threads write at places: there or not, and its bytes.
      const auto into_file = [&](const std::vector<std::string> &threads) {
        const std::string out = dir.path("out");
        std::filesystem::remove(out);
        std::vector<std::string> to_file = args;
        to_file.insert(to_file.end(), {"-o", out});
        to_file.insert(to_file.end(), threads.begin(), threads.end());
        to_file.push_back(file);
        icv_result r = run_icv(to_file);
        r.out = std::filesystem::exists(out) ? "written: " + read_file(out) : "not written";
        return r;
      };
      const icv_result one_file = into_file({"-j", "1"});
      const icv_result r = into_file({"-j", "3", "--piece-size=5"});
      EXPECT_EQ(r.status, one_file.status) << input.what;
      EXPECT_EQ(r.err, one_file.err) << input.what;
      EXPECT_EQ(r.out, one_file.out) << input.what;
    }
  }
}

TEST(icv_threads, gb18030_on_threads_gives_what_one_thread_gives) {
  expect_same_on_threads({"-f", "GB18030", "-t", "UTF-8"}, gb18030_inputs);
}

TEST(icv_threads, utf8_on_threads_gives_what_one_thread_gives) {
  expect_same_on_threads({"-f", "UTF-8", "-t", "GB18030"}, utf8_inputs);
}

TEST(icv_threads, the_later_editions_on_threads_give_what_one_thread_gives) {
  expect_same_on_threads({"-f", "GB18030-2022", "-t", "UTF-8"}, ascii_sparing_inputs);
}

TEST(icv_threads, gbk_on_threads_gives_what_one_thread_gives) {
  expect_same_on_threads({"-f", "GBK", "-t", "UTF-8"}, ascii_sparing_inputs);
}

TEST(icv_threads, gb2312_on_threads_gives_what_one_thread_gives) {
  expect_same_on_threads({"-f", "GB2312", "-t", "UTF-8"}, ascii_sparing_inputs);
}

TEST(icv_threads, several_files_report_in_order_and_stop_at_the_first_unit) {
  icv_test::scratch_dir dir;
  const std::string clean = dir.file("clean", prose_gb);
  const std::string broken = dir.file("broken", prose_gb + "\x80\n" + prose_gb + "\x81 ");
  for (const std::vector<std::string> &policy :
       std::vector<std::vector<std::string>>{{}, {"--report", "-c"}, {"--check"}}) {
    std::vector<std::string> one = policy;
    one.insert(one.end(), {"-j", "1", clean, broken, clean});
    std::vector<std::string> many = policy;
    many.insert(many.end(), {"-j", "3", "--piece-size=50", clean, broken, clean});
    const icv_result expected = run_icv(one);
    const icv_result r = run_icv(many);
    EXPECT_EQ(r.status, expected.status);
    EXPECT_EQ(r.out, expected.out);
    EXPECT_EQ(r.err, expected.err);
  }
}

TEST(icv_threads, the_output_file_is_written_whole_or_not_at_all) {
  icv_test::scratch_dir dir;
  const std::string clean = dir.file("clean", prose_gb + prose_gb);
  const std::string broken = dir.file("broken", prose_gb + "\x80" + prose_gb);
  const std::string out = dir.file("out", "old contents");
  // A stop in a late piece leaves the old file as it was, and no temporary file.
  const icv_result stopped = run_icv({"-j", "4", "--piece-size=40", "-o", out, broken});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(read_file(out), "old contents");
  EXPECT_EQ(icv_test::files_in(dir.path("")), 3U);
  const icv_result whole = run_icv({"-j", "4", "--piece-size=40", "-o", out, clean});
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(read_file(out), run_icv({"-j", "1", clean}).out);
  // Inputs on threads and one too short to be cut between them, each after the last.
  const std::string tiny = dir.file("tiny", "\xB0\xA1\n");
  const std::string joined = dir.path("joined");
  EXPECT_EQ(run_icv({"-j", "4", "--piece-size=40", "-o", joined, clean, tiny, clean}).status, 0);
  EXPECT_EQ(read_file(joined), run_icv({"-j", "1", clean, tiny, clean}).out);
  // An output that cannot be written fails as on one thread.
  const icv_result full =
      run_icv({"-j", "4", "--piece-size=40", clean}, "", icv_test::output_target::full_device);
  const icv_result full_one = run_icv({"-j", "1", clean}, "", icv_test::output_target::full_device);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.status, full_one.status);
  EXPECT_EQ(full.err, full_one.err);
}

// A file system without room for the output (a tmpfs of 128 KiB, mounted in a mount namespace of
// the test's own where the system lets it): the threads' writes find no room, and the
// conversion fails as on one thread, with the same message and status, leaving no file.
TEST(icv_threads, an_output_file_without_room_fails_as_on_one_thread) {
  icv_test::scratch_dir dir;
  const std::string input = dir.file("in", icv_test::repeated(prose_gb, 64));
  const std::string small = dir.path("small");
  std::filesystem::create_directory(small);
  const std::string script = R"(dir=$1; shift
exec unshare --mount --propagation private sh -c '
  mount -t tmpfs -o size=128k icv-test "$1" || exit 3
  icv=$0 dir=$1; shift
  "$icv" "$@" 2>&1; echo "status $?"; ls -A "$dir"' "$0" "$dir" "$@")";
  const std::string out = small + "/out";
  const icv_result one = icv_test::run_shell(script, {small, "-j", "1", "-o", out, input});
  if (one.status != 0)
    GTEST_SKIP() << "no tmpfs of its own: " << one.err;
  EXPECT_EQ(one.out,
            "icv: cannot write output file `" + out + "': No space left on device\nstatus 2\n");
  for (const char *piece : {"4096", "300000"}) {
    const icv_result many = icv_test::run_shell(
        script, {small, "-j", "3", std::string("--piece-size=") + piece, "-o", out, input});
    EXPECT_EQ(many.status, 0) << piece;
    EXPECT_EQ(many.out, one.out) << piece;
  }
}

TEST(icv_threads, standard_input_is_converted_on_one_thread_as_it_comes) {
  const std::string input = prose_gb + "\x80" + prose_gb;
  const icv_result expected = run_icv({"-j", "1", "--report", "-c"}, input);
  const icv_result r = run_icv({"-j", "8", "--piece-size=1", "--report", "-c"}, input);
  EXPECT_EQ(r.status, expected.status);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
}

} // namespace
