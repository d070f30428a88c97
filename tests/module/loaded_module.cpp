/*
 * Runs single conversion calls against the module and checks what they report and which bytes they
 * touch. Stream calls go through convert_once, which puts a guard area behind the output room; the
 * windowed feeding and the stream table rows build on it. One-shot string calls have their own
 * check with a filler behind the room. A handle keeps its state between calls, so feed_in_windows
 * uses one for a whole text, while a table row opens a new one.
 */
#include "tests/module/loaded_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr unsigned char guard_byte = 0xA5;
constexpr size_t guard_size = 16;

// The longest character of either encoding.
constexpr size_t max_input_char = 4;

} // namespace

// Even a room of 0 gets a valid output address, because the guard bytes keep the area from being
// empty. The returned output is cut to the bytes the call counted as written.
call_outcome convert_once(icv_host::handle &h, const std::string &input, size_t room) {
  std::vector<char> area(room + guard_size, static_cast<char>(guard_byte));
  const char *in = input.data();
  size_t in_left = input.size();
  char *out = area.data();
  size_t out_left = room;
  const icv_host::call_result r = h.convert(&in, &in_left, &out, &out_left);

  // The pointers and the counts move together, and nothing is written past the room.
  EXPECT_EQ(static_cast<size_t>(in - input.data()), input.size() - in_left);
  EXPECT_EQ(static_cast<size_t>(out - area.data()), room - out_left);
  for (size_t i = room; i < area.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(area[i]), guard_byte) << "byte " << i << " past the room";
  return {std::string(area.data(), room - out_left), r.value, r.error, in_left, out_left};
}

// Bytes a call leaves unread are offered again at the start of the next window. If a window of 2
// cuts a four-byte character and nothing is consumed, done stays put and a later, longer window
// can take it whole. The handle is not reset at the end, so output still held in it is not
// returned.
std::string feed_in_windows(const icv_host::module &m, int flags, const std::string &input,
                            unsigned seed, size_t max_window, size_t max_step_output) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> window(1, max_window);
  icv_host::handle h(m, flags);
  std::string output;
  size_t done = 0;
  size_t calls_without_progress = 0;
  while (done < input.size()) {
    const size_t in_window = std::min(window(random), input.size() - done);
    const size_t room = window(random);
    const call_outcome o = convert_once(h, input.substr(done, in_window), room);
    const size_t consumed = in_window - o.in_left;
    if (o.result == static_cast<size_t>(-1)) {
      if (o.error == E2BIG) {
        EXPECT_LT(o.out_left, max_step_output) << "E2BIG with room left at offset " << done;
      } else {
        EXPECT_EQ(o.error, EINVAL) << "at offset " << done;
        EXPECT_LT(o.in_left, max_input_char) << "at offset " << done;
        // EINVAL is accepted only while more input follows, so callers must pass a text that does
        // not end inside a character.
        EXPECT_LT(done + in_window, input.size()) << "the whole input is a complete text";
      }
    }
    output += o.output;
    done += consumed;
    // Either reading or writing counts as progress, since a call may do one without the other.
    calls_without_progress = consumed == 0 && o.output.empty() ? calls_without_progress + 1 : 0;
    // Unlucky small windows may stall several times in a row, but a max_window of 2 could never
    // take a three-byte output character. The limit turns such an endless loop into a failure.
    if (calls_without_progress > 64) {
      ADD_FAILURE() << "no progress at offset " << done;
      break;
    }
  }
  return output;
}

void expect_call_case(const icv_host::module &m, const call_case &c) {
  icv_host::handle h(m, c.flags);
  const call_outcome o = convert_once(h, c.input, c.room);
  EXPECT_EQ(o.output, c.output);
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.in_left, c.in_left);
  // The sizes are unsigned, so a row's output must not be longer than its room.
  EXPECT_EQ(o.out_left, c.room - c.output.size());
}

void expect_string_case(const icv_host::module &m, const call_case &c) {
  std::vector<char> out(c.room + 8, '\x5A');
  size_t in_left = c.input.size();
  size_t out_left = c.room;
  errno = 0;
  const icv_host::call_result r =
      icv_host::convert_string(m, c.input.data(), &in_left, out.data(), &out_left, c.flags);
  EXPECT_EQ(r.value, c.result);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(in_left, c.in_left);
  EXPECT_EQ(out_left, c.room - c.output.size());
  EXPECT_EQ(std::string(out.data(), c.room - out_left), c.output);
  // No terminating NUL or anything else is added behind the converted text.
  for (size_t i = c.output.size(); i < out.size(); ++i)
    EXPECT_EQ(out[i], '\x5A') << "byte " << i << " behind the output";
}

// Keeps the low eight bits of each value; zeros are stored like any other byte.
std::string bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

std::string read_fixture(const std::string &name) {
  std::ifstream file(std::string(ICV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read the text fixture " + name);
  // Stream buffer iterators copy every byte, where formatted reading would skip white space.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
