// Many threads convert at the same time, each on handles of its own, and call the one-shot string
// conversion at the same time; every result must equal the one computed on a single thread first.
// Meant for ThreadSanitizer (run_tsan.sh), which reports any data race between the threads: the
// descriptors, tables and constants are shared and must only be read, and every handle loads and
// unloads the transliteration library for itself.
#include <atomic>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/module_under_test.h"

namespace {

constexpr int thread_count = 8;
constexpr int rounds_per_thread = 20;

std::string read_file(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Chinese prose, then units that reach the policies and the escape restoration.
std::string sample_text() {
  static constexpr char units[] =
      "\x81\x30\x81\x30\x84\x31\xA5\x30\x80\x81\x20\x00IL--41 NI--C3 IL-";
  return read_file(ICV_TEST_PROSE_FILE) + std::string(units, sizeof units - 1);
}

struct conversion {
  std::string out;
  size_t consumed;
  bool operator==(const conversion &) const = default;
};

// Converts text on a new handle in pieces of output room `room`, until the text is used up or the
// handle stops at a unit that no flag settles; then resets with output and closes.
conversion convert(int flags, const std::string &text, size_t room) {
  generic_state *cd = module_under_test().open_attr(flags, nullptr);
  if (cd == ICV_INVALID_HANDLE)
    return {"open failed", 0};
  conversion c{"", 0};
  const char *in = text.data();
  size_t in_left = text.size();
  std::vector<char> buffer(room);
  for (;;) {
    char *out = buffer.data();
    size_t out_left = room;
    const size_t result = module_under_test().iconv(cd, &in, &in_left, &out, &out_left);
    c.out.append(buffer.data(), room - out_left);
    if (result != static_cast<size_t>(-1) || (errno != E2BIG))
      break;
  }
  c.consumed = text.size() - in_left;
  char *out = buffer.data();
  size_t out_left = room;
  module_under_test().iconv(cd, nullptr, nullptr, &out, &out_left);
  c.out.append(buffer.data(), room - out_left);
  module_under_test().close(cd);
  return c;
}

conversion convert_string(int flags, const std::string &text) {
  std::vector<char> buffer(4 * text.size() + 16);
  size_t in_left = text.size();
  size_t out_left = buffer.size();
  module_under_test().iconvstr(text.data(), &in_left, buffer.data(), &out_left, flags);
  return {std::string(buffer.data(), buffer.size() - out_left), text.size() - in_left};
}

// Flags that the threads use: stopping at illegal input, substituting, hex escapes there and back.
const int flag_sets[] = {0,
                         CONV_SUBST_INVALID,
                         CONV_HEX_ILLEGAL,
                         CONV_UNHEX_ILLEGAL,
                         CONV_DROP_ILLEGAL | CONV_UNHEX_ILLEGAL,
                         every_flag};

TEST(concurrent_conversion, threads_on_handles_of_their_own_match_one_thread) {
  const std::string text = sample_text();
  std::vector<conversion> expected;
  for (const int flags : flag_sets)
    expected.push_back(convert(flags, text, 64));

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < rounds_per_thread; ++r) {
        const size_t which = static_cast<size_t>(t + r) % std::size(flag_sets);
        // Different output room per thread: the same bytes in the end, by other paths.
        const size_t room = 32 + static_cast<size_t>(t) * 5;
        if (!(convert(flag_sets[which], text, room) == expected[which]))
          ++mismatches;
      }
    });
  for (std::thread &th : threads)
    th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(concurrent_conversion, string_conversions_from_many_threads_match_one_thread) {
  const std::string text = sample_text();
  const int string_flags[] = {0, 1, 2, 3};
  std::vector<conversion> expected;
  for (const int flags : string_flags)
    expected.push_back(convert_string(flags, text));

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < rounds_per_thread; ++r) {
        const size_t which = static_cast<size_t>(t + r) % std::size(string_flags);
        if (!(convert_string(string_flags[which], text) == expected[which]))
          ++mismatches;
      }
    });
  for (std::thread &th : threads)
    th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
