// How icv takes its input and puts its output: a regular file is read through windows mapped
// into memory and anything else with read(2); a regular file is written in whole aligned blocks
// and anything else as the output comes, a pipe widened. None of it may show in the text.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "icv_process.h"

namespace {

using namespace std::chrono_literals;
using icv_test::read_file;
using icv_test::repeated;
using icv_test::run_shell;

const std::string prose_gb = read_file(icv_test::source_path("tests/data/prose.gb18030.txt"));
const std::string prose_utf8 = read_file(icv_test::source_path("tests/data/prose.utf8.txt"));

// About 5 MB: a few of the mapped windows and of the output's blocks, ending inside neither.
constexpr std::size_t big_times = 5'000'000 / 3666;

const std::string big_gb = repeated(prose_gb, big_times);
const std::string big_utf8 = repeated(prose_utf8, big_times);

TEST(icv_file_io, every_way_in_gives_the_one_text) {
  // "$1" is the input, "$2" the chunk size: the default, one whose chunks end inside the
  // windows, and one larger than a window.
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("big.txt", big_gb);
  const struct {
    const char *script;
    const char *how;
  } ways[] = {
      {"exec \"$0\" -s \"$2\" \"$1\"", "a file named"},
      {"exec \"$0\" -s \"$2\" - <\"$1\"", "standard input, a file"},
      {"cat \"$1\" | \"$0\" -s \"$2\"", "standard input, a pipe"},
  };
  for (const auto &way : ways)
    for (const char *chunk :
         {"--chunk-size=262144", "--chunk-size=1000003", "--chunk-size=3145729"}) {
      const icv_test::icv_result r = run_shell(way.script, {input, chunk});
      EXPECT_EQ(r.status, 0) << way.how << ", " << chunk;
      EXPECT_EQ(r.err, "") << way.how << ", " << chunk;
      EXPECT_TRUE(r.out == big_utf8) << way.how << ", " << chunk << ": the output differs";
    }
}

TEST(icv_file_io, regular_files_that_cannot_be_mapped_are_read) {
  // Files of the kernel's own, in ASCII: one whose size says nothing (0), and one whose size is
  // a page but which the kernel refuses to map.
  for (const std::string file : {"/proc/version", "/sys/devices/system/cpu/online"}) {
    if (!std::filesystem::exists(file)) {
      ADD_FAILURE() << file << " is missing";
      continue;
    }
    const icv_test::icv_result r = icv_test::run_icv({file});
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.err, "") << file;
    EXPECT_EQ(r.out, read_file(file)) << file;
  }
}

TEST(icv_file_io, standard_input_is_read_from_where_it_stands_and_left_at_its_end) {
  // dd takes the first five bytes; icv converts the rest, and cat after it finds nothing left,
  // as after a program that reads its input with read(2).
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("big.txt", "skip!" + big_gb);
  const icv_test::icv_result r = run_shell(
      "{ dd bs=5 count=1 status=none >/dev/null; \"$0\" -s; echo '|'; cat; } <\"$1\"", {input});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == big_utf8 + "|\n") << "the output differs";
}

TEST(icv_file_io, output_that_starts_inside_a_block_of_a_file_is_whole) {
  // The file's first block is written short, up to its end, and the others whole.
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("big.txt", big_gb);
  const std::string output = dir.path("out.txt");
  for (const char *script : {"printf abc >\"$2\" && exec \"$0\" -s \"$1\" >>\"$2\"",
                             "{ printf abc && exec \"$0\" -s \"$1\"; } >\"$2\""}) {
    const icv_test::icv_result r = run_shell(script, {input, output});
    EXPECT_EQ(r.status, 0) << script;
    EXPECT_EQ(r.err, "") << script;
    EXPECT_TRUE(read_file(output) == "abc" + big_utf8) << script << ": the output differs";
  }
}

TEST(icv_file_io, a_pipe_to_or_from_icv_is_widened_to_a_mebibyte) {
  // The other end reads the pipe's capacity: after icv has written all, or, feeding icv, once
  // icv has opened its input (within ten seconds).
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("in.txt", prose_gb);
  const icv_test::icv_result out = run_shell("\"$0\" -s \"$1\" | python3 -c 'import fcntl, sys\n"
                                             "sys.stdin.buffer.read()\n"
                                             "print(fcntl.fcntl(0, fcntl.F_GETPIPE_SZ))'",
                                             {input});
  EXPECT_EQ(out.out, "1048576\n") << "output pipe";
  const icv_test::icv_result in = run_shell(
      "python3 -c 'import fcntl, sys, time\n"
      "sys.stdout.buffer.write(open(sys.argv[1], \"rb\").read()); sys.stdout.flush()\n"
      "end = time.time() + 10\n"
      "while fcntl.fcntl(1, fcntl.F_GETPIPE_SZ) < 1048576 and time.time() < end: time.sleep(0.01)\n"
      "print(fcntl.fcntl(1, fcntl.F_GETPIPE_SZ), file=sys.stderr)' \"$1\" | \"$0\" -s",
      {input});
  EXPECT_EQ(in.err, "1048576\n") << "input pipe";
  EXPECT_TRUE(in.out == prose_utf8) << "the output differs";
}

TEST(icv_file_io, a_file_that_shrinks_while_it_is_read_stops_with_what_came_before_it) {
  // icv writes into a pipe that the script reads part of, then cuts the input short; what icv
  // wrote is the start of the text, with nothing made of the pages that went.
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("big.txt", big_gb);
  const std::string fifo = dir.path("fifo");
  const std::string err = dir.path("err");
  const icv_test::icv_result r = run_shell(
      "mkfifo \"$2\" && { \"$0\" -s \"$1\" >\"$2\" 2>\"$3\" & } && exec 3<\"$2\" && "
      "dd bs=4096 count=1 status=none <&3 && : >\"$1\" && cat <&3 && wait $!; echo \" $?\"",
      {input, fifo, err});
  const std::size_t status_at = r.out.rfind(' ');
  ASSERT_NE(status_at, std::string::npos);
  const std::string written = r.out.substr(0, status_at);
  EXPECT_EQ(r.out.substr(status_at), " 2\n");
  EXPECT_EQ(read_file(err),
            "icv: cannot read input file `" + input + "': the file shrank while it was read\n");
  EXPECT_LT(written.size(), big_utf8.size());
  EXPECT_TRUE(big_utf8.starts_with(written)) << "what was written is not the start of the text";
}

TEST(icv_file_io, a_bus_error_that_no_read_of_icv_raised_ends_icv_by_it) {
  // A mapped input has installed the handler of SIGBUS; icv then waits for a FIFO that no
  // program writes, and a SIGBUS sent to it ends it as it ends other programs.
  const icv_test::scratch_dir dir;
  const std::string input = dir.file("in.txt", prose_gb);
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = dir.path("out.txt");
  icv_test::icv_child child({"-s", input, fifo}, out);
  // The first input's output is written before the second is opened.
  ASSERT_TRUE(icv_test::eventually([&] { return read_file(out) == prose_utf8; }, 10s));
  child.send(SIGBUS);
  const std::optional<icv_test::icv_result> r = child.wait_for(10s);
  ASSERT_TRUE(r) << "still running after SIGBUS";
  EXPECT_EQ(r->signal, SIGBUS);
}

} // namespace
