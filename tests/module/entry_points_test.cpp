// The handle's life through the entry points: open, open with flags, null handles, resets, and
// a room without limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

int32_t flags_of(handle &h) {
  int32_t flags = -1;
  EXPECT_EQ(h.control(CTL_GET_FLAGS, &flags), 0);
  return flags;
}

} // namespace

TEST(entry_points, open_gives_a_handle_with_flags_zero) {
  handle h(gb18030_utf8());
  EXPECT_EQ(flags_of(h), 0);
}

TEST(entry_points, open_attr_stores_its_flags_unmasked) {
  handle translit(gb18030_utf8(), CONV_TRANSLIT_NON_ID);
  EXPECT_EQ(flags_of(translit), CONV_TRANSLIT_NON_ID);
  handle all_bits(gb18030_utf8(), -1);
  EXPECT_EQ(flags_of(all_bits), -1);
}

TEST(entry_points, close_of_a_null_handle_sets_ebadf_and_does_nothing_else) {
  errno = 0;
  gb18030_utf8().entry().close(nullptr);
  EXPECT_EQ(errno, EBADF);
}

TEST(entry_points, conversion_on_a_null_handle_fails_with_ebadf) {
  const char input[] = "A";
  const char *in = input;
  size_t in_left = 1;
  char output[4];
  char *out = output;
  size_t out_left = sizeof output;
  errno = 0;
  EXPECT_EQ(gb18030_utf8().entry().iconv(nullptr, &in, &in_left, &out, &out_left),
            static_cast<size_t>(-1));
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(in_left, 1u);
  EXPECT_EQ(out_left, sizeof output);
}

TEST(entry_points, successful_conversion_clears_errno) {
  handle h(gb18030_utf8());
  errno = EINTR;
  const call_outcome o = convert_once(h, "A", 4);
  EXPECT_EQ(o.result, 0u);
  EXPECT_EQ(errno, 0);
}

TEST(entry_points, reset_without_an_output_buffer_succeeds) {
  handle h(gb18030_utf8());
  const call_result r = h.reset();
  EXPECT_EQ(r.value, 0u);
}

TEST(entry_points, reset_with_nothing_pending_writes_nothing) {
  handle h(gb18030_utf8());
  ASSERT_EQ(convert_once(h, "AB", 8).output, "AB");
  char output[8];
  char *out = output;
  size_t out_left = sizeof output;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(out_left, sizeof output);
}

TEST(entry_points, failed_call_leaves_the_handle_usable_for_the_rest) {
  handle h(gb18030_utf8());
  const std::string input = bytes({'A', 0x80}) + "B";
  const call_outcome first = convert_once(h, input, 8);
  ASSERT_EQ(first.error, EILSEQ);
  // The caller skips the illegal byte itself, as iconv callers do, and goes on.
  const call_outcome rest = convert_once(h, input.substr(input.size() - first.in_left + 1), 8);
  EXPECT_EQ(rest.result, 0u);
  EXPECT_EQ(rest.output, "B");
}

// An escape cut off by the end of the input is held by the handle: its bytes are consumed and a
// reset with room writes them out as text, once.
TEST(entry_points, reset_writes_the_start_of_an_escape_held_by_the_handle) {
  handle h(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  const call_outcome held = convert_once(h, "IL", 8);
  EXPECT_EQ(held.result, 0u);
  EXPECT_EQ(held.in_left, 0u);
  EXPECT_EQ(held.output, "");

  // The held characters come first and do not fit in one byte of room.
  const call_outcome blocked = convert_once(h, "x", 1);
  EXPECT_EQ(blocked.result, static_cast<size_t>(-1));
  EXPECT_EQ(blocked.error, E2BIG);
  EXPECT_EQ(blocked.in_left, 1u);

  char output[10];
  char *out = output;
  size_t out_left = sizeof output;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(std::string(output, sizeof output - out_left), "IL");

  out = output;
  out_left = sizeof output;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(out_left, sizeof output);
}

TEST(entry_points, reset_without_a_buffer_keeps_the_held_escape_for_the_next_call) {
  handle h(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert_once(h, "IL-", 8).output, "");
  EXPECT_EQ(h.reset().value, 0u);
  EXPECT_EQ(convert_once(h, "-41", 8).output, "A");
}

TEST(entry_points, reset_that_cannot_write_the_held_escape_is_e2big_and_keeps_it) {
  handle h(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert_once(h, "IL-", 8).output, "");
  char output[8];
  char *out = output;
  size_t out_left = 2;
  const call_result blocked = h.reset(&out, &out_left);
  EXPECT_TRUE(blocked.failed());
  EXPECT_EQ(blocked.error, E2BIG);
  EXPECT_EQ(out_left, 2u);
  out_left = sizeof output;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(std::string(output, sizeof output - out_left), "IL-");
}

// A room of SIZE_MAX (no limit, as some callers pass) converts as any large room does: the run
// that takes the text in bulk must not compute the end of its room past the end of the address
// space. The fixture is long enough for the vector kernels' blocks.
TEST(entry_points, a_room_of_size_max_converts_the_whole_text) {
  const std::string input = read_fixture("prose.gb18030.txt");
  const std::string expected = read_fixture("prose.utf8.txt");
  std::string output(expected.size() + 16, '\0');

  handle h(gb18030_utf8());
  const char *in = input.data();
  size_t in_left = input.size();
  char *out = output.data();
  size_t out_left = SIZE_MAX;
  const call_result converted = h.convert(&in, &in_left, &out, &out_left);
  EXPECT_EQ(converted.value, 0u);
  EXPECT_EQ(in_left, 0u);
  EXPECT_EQ(SIZE_MAX - out_left, expected.size());
  EXPECT_EQ(output.substr(0, expected.size()), expected);

  size_t in_len = input.size();
  size_t out_len = SIZE_MAX;
  const call_result string =
      convert_string(gb18030_utf8(), input.data(), &in_len, output.data(), &out_len, 0);
  EXPECT_EQ(string.value, 0u);
  EXPECT_EQ(in_len, 0u);
  EXPECT_EQ(SIZE_MAX - out_len, expected.size());
  EXPECT_EQ(output.substr(0, expected.size()), expected);
}
