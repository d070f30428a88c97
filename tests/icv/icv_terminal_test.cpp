// The progress line on a terminal: drawn in place within the terminal's width, whatever the
// length of the file name, and cleared at the end.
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

TEST(icv_terminal, the_progress_line_of_a_long_name_fits_a_terminal_of_40_columns) {
  const icv_test::scratch_dir dir;
  std::string name;
  for (int i = 0; i < 10; ++i)
    name += "很长的文件名-";
  const std::string fifo = dir.path(name + ".txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string block;
  while (block.size() < 100 * 1024)
    block += sample_gb;
  // The line appears once a file has taken a second: the input comes in three parts over two.
  const icv_test::icv_result r = icv_test::run_icv_on_terminal({fifo}, 40, [&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    write_all(fd, block);
    std::this_thread::sleep_for(1200ms);
    write_all(fd, block);
    std::this_thread::sleep_for(700ms);
    write_all(fd, block);
    ::close(fd);
  });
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

} // namespace
