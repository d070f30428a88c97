// The progress line on a terminal: drawn in place within the terminal's width, whatever the
// length of the file name, and cleared at the end; not drawn when the converted text goes to the
// terminal too, which it would run into.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "icv_process.h"

namespace {

using namespace std::chrono_literals;
using icv_test::read_file;

const std::string sample_gb = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

// Columns of UTF-8 text as a terminal shows these: ideographs (and all from U+1100 on that the
// name below holds) take two.
std::size_t columns_of(const std::string &text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    columns += length >= 3 ? 2 : 1;
    i += length;
  }
  return columns;
}

void write_all(int fd, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
}

// A FIFO in the directory that gets the block three times over two seconds and more, so that a
// conversion of it takes longer than the second after which the progress line appears.
struct slow_input {
  std::string path;
  std::function<void()> feed;
};

slow_input slow_input_in(const icv_test::scratch_dir &dir, const std::string &name,
                         const std::string &block) {
  slow_input input{dir.path(name), {}};
  EXPECT_EQ(::mkfifo(input.path.c_str(), 0600), 0);
  input.feed = [path = input.path, &block] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    write_all(fd, block);
    std::this_thread::sleep_for(1200ms);
    write_all(fd, block);
    std::this_thread::sleep_for(700ms);
    write_all(fd, block);
    ::close(fd);
  };
  return input;
}

// What a terminal shows of a text that a program writes: its output processing sends each
// newline as a carriage return and a newline.
std::string as_the_terminal_sends(const std::string &text) {
  std::string sent;
  for (const char c : text)
    c == '\n' ? sent.append("\r\n") : sent.append(1, c);
  return sent;
}

TEST(icv_terminal, the_progress_line_of_a_long_name_fits_a_terminal_of_40_columns) {
  const icv_test::scratch_dir dir;
  std::string name;
  for (int i = 0; i < 10; ++i)
    name += "很长的文件名-";
  std::string block;
  while (block.size() < 100 * 1024)
    block += sample_gb;
  // The line appears once a file has taken a second: the input comes in three parts over two.
  const slow_input fifo = slow_input_in(dir, name + ".txt", block);
  const icv_test::icv_result r = icv_test::run_icv_on_terminal({fifo.path}, 40, fifo.feed);
  EXPECT_EQ(r.status, 0);
  std::string expected;
  while (expected.size() < 3 * (block.size() / sample_gb.size()) * sample_utf8.size())
    expected += sample_utf8;
  EXPECT_TRUE(r.out == expected) << "the output differs";

  // Each drawing goes back to the start of the line, writes the line and erases the rest; the
  // last one only erases. Nothing starts a new line.
  EXPECT_EQ(r.err.find('\n'), std::string::npos) << r.err;
  ASSERT_TRUE(r.err.ends_with("\r\033[K")) << r.err;
  std::size_t drawn = 0;
  for (std::size_t at = r.err.find('\r'); at != std::string::npos; at = r.err.find('\r', at + 1)) {
    const std::size_t end = r.err.find("\033[K", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = r.err.substr(at + 1, end - at - 1);
    if (line.empty())
      continue;
    ++drawn;
    EXPECT_LT(columns_of(line), 40U) << line;
    EXPECT_TRUE(line.starts_with("icv: ...")) << line;
    EXPECT_TRUE(line.ends_with(" MB/s")) << line;
    EXPECT_NE(line.find("名-.txt: "), std::string::npos) << line; // the end of the name
  }
  EXPECT_GE(drawn, 1U) << r.err;
}

// Text and progress on one terminal: the terminal shows the converted text alone, as long as the
// conversion takes, in both directions and through iconv(3).
TEST(icv_terminal, no_progress_line_runs_into_text_on_the_same_terminal) {
  const icv_test::scratch_dir dir;
  std::string block;
  while (block.size() < 60 * 1024)
    block += sample_gb;
  const std::string text = icv_test::repeated(sample_utf8, 3 * (block.size() / sample_gb.size()));
  struct direction {
    std::vector<std::string> options;
    std::string input;
    std::string shown;
  };
  const std::string text_block = icv_test::repeated(sample_utf8, block.size() / sample_gb.size());
  const direction directions[] = {
      {{}, block, text},
      {{"-f", "UTF-8", "-t", "GB18030"},
       text_block,
       icv_test::repeated(sample_gb, 3 * (block.size() / sample_gb.size()))},
      {{"-o", "/dev/stdout"}, block, text},
      {{"-t", "UTF-16LE"}, block, ""},
  };
  for (const direction &d : directions) {
    const slow_input fifo = slow_input_in(dir, "in", d.input);
    std::vector<std::string> args = d.options;
    args.push_back(fifo.path);
    const icv_test::icv_result r =
        icv_test::run_icv_on_terminal(args, 80, fifo.feed, icv_test::output_target::terminal);
    ::unlink(fifo.path.c_str());
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 200);
    EXPECT_EQ(r.err.find("MB/s"), std::string::npos) << args[0];
    EXPECT_EQ(r.err.find("\033[K"), std::string::npos) << args[0];
    if (!d.shown.empty()) {
      EXPECT_TRUE(r.err == as_the_terminal_sends(d.shown)) << args[0];
    }
  }
}

} // namespace
