// The threads' stores into mappings of an output file on tmpfs: every byte lands at its place
// whatever the order of the writes, across windows and regions, after bytes written before; the
// windows that are written whole are unmapped while the writes go on; finish() leaves the file
// exactly as long as what was written, and nothing mapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <linux/magic.h>
#include <random>
#include <string>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "output_windows.h"

namespace {

using icv::output_windows;

// The kibibytes of the file's mappings that are resident, from /proc/self/smaps.
std::uint64_t mapped_kib(const std::string &path) {
  std::ifstream smaps("/proc/self/smaps");
  std::uint64_t kib = 0;
  bool ours = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos &&
        line.find(':') > line.find(' '))
      ours = line.ends_with(path);
    else if (ours && line.starts_with("Rss:"))
      kib += std::stoull(line.substr(4));
  }
  return kib;
}

struct stretch {
  std::uint64_t offset;
  std::size_t length;
};

TEST(output_windows, writes_in_any_order_land_whole_and_leave_a_few_windows_mapped) {
  struct statfs fs {};
  if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC)
    GTEST_SKIP() << "no tmpfs at /dev/shm";
  std::string path = "/dev/shm/icv-windows-XXXXXX";
  const int fd = ::mkstemp(path.data());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(output_windows::suit(fd));
  // Bytes written before, ending inside a window three windows before a region's end (a sparse
  // file of that length), then a run of writes that crosses into the next region.
  const std::uint64_t from = output_windows::region_size - 3 * output_windows::window_size - 12345;
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(from)), 0);
  std::mt19937 random(21);
  std::vector<char> bytes(7 * output_windows::window_size + 777);
  std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
  std::vector<stretch> pieces;
  for (std::uint64_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(1 + random() % (700 * 1024), bytes.size() - at);
    pieces.push_back({at, n});
    at += n;
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  {
    output_windows windows(fd);
    // All but the first and last piece from four threads at once, so that every window between
    // them is written whole.
    std::vector<stretch> middle;
    stretch first{}, last{};
    for (const stretch &p : pieces) {
      if (p.offset == 0)
        first = p;
      else if (p.offset + p.length == bytes.size())
        last = p;
      else
        middle.push_back(p);
    }
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        for (std::size_t i = t; i < middle.size(); i += 4)
          EXPECT_TRUE(windows.write(std::span(bytes).subspan(middle[i].offset, middle[i].length),
                                    from + middle[i].offset, from));
      });
    for (std::thread &t : threads)
      t.join();
    // Only the windows of the first and the last piece can still be mapped.
    EXPECT_LE(mapped_kib(path), 2 * output_windows::window_size / 1024);
    for (const stretch &p : {first, last})
      ASSERT_TRUE(
          windows.write(std::span(bytes).subspan(p.offset, p.length), from + p.offset, from));
    ASSERT_EQ(windows.finish(from + bytes.size()), 0);
    EXPECT_EQ(mapped_kib(path), 0U);
    // Another run after it, as the next input's, from where the first ended.
    const std::string tail = "the next input";
    ASSERT_TRUE(windows.write(std::span(tail.data(), tail.size()), from + bytes.size(),
                              from + bytes.size()));
    ASSERT_EQ(windows.finish(from + bytes.size() + tail.size()), 0);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
  }
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), static_cast<off_t>(from + bytes.size()));
  std::vector<char> back(bytes.size());
  ASSERT_EQ(::pread(fd, back.data(), back.size(), static_cast<off_t>(from)),
            static_cast<ssize_t>(back.size()));
  EXPECT_TRUE(back == bytes);
  ::close(fd);
  ::unlink(path.c_str());
}

} // namespace
