// Conversion spread over many calls: the prose fixture fed in random input and output windows
// gives the one-shot result, with the iconv invariants holding at every call; resets and control
// requests between calls act from the next character on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

// The most output that one step of the loop writes at once: the UTF-8 form of a character, the
// hexadecimal replacement of a four-byte unit, or the characters of an escape attempt that an
// earlier call held and a mismatch writes out.
constexpr size_t max_char_output = 3;
constexpr size_t max_hex_output = 24;
constexpr size_t max_held_escape_output = 5;

std::string one_shot(int flags, const std::string &input) {
  handle h(gb18030_utf8(), flags);
  const call_outcome o = convert_once(h, input, input.size() * 8 + 16);
  EXPECT_EQ(o.result, 0u) << "errno " << o.error;
  EXPECT_EQ(o.in_left, 0u);
  return o.output;
}

std::string split(int flags, const std::string &input, unsigned seed, size_t max_window,
                  size_t max_step_output) {
  return feed_in_windows(gb18030_utf8(), flags, input, seed, max_window, max_step_output);
}

// The offset of the first character boundary at or after offset n of GB18030 text: a byte below
// 0x80 is a character; a lead byte makes four bytes with a digit after it, else two.
size_t boundary_at_or_after(const std::string &text, size_t n) {
  size_t offset = 0;
  while (offset < n && offset < text.size()) {
    if (static_cast<unsigned char>(text[offset]) < 0x80)
      offset += 1;
    else if (offset + 1 < text.size() && text[offset + 1] >= '0' && text[offset + 1] <= '9')
      offset += 4;
    else
      offset += 2;
  }
  return offset;
}

// The prose fixture with illegal input put between its characters: a byte that begins no
// character, an unmapped four-byte sequence, and a lead byte followed by a space.
std::string prose_with_illegal_input() {
  const std::string prose = read_fixture("prose.gb18030.txt");
  const size_t first = boundary_at_or_after(prose, 100);
  const size_t second = boundary_at_or_after(prose, 1000);
  return prose.substr(0, first) + bytes({0x80}) + prose.substr(first, second - first) +
         bytes({0x84, 0x31, 0xA5, 0x30}) + bytes({0x81}) + " " + prose.substr(second);
}

} // namespace

TEST(split_feeding, prose_in_one_call_equals_the_reference_conversion) {
  EXPECT_EQ(one_shot(0, read_fixture("prose.gb18030.txt")), read_fixture("prose.utf8.txt"));
}

TEST(split_feeding, prose_in_random_windows_equals_the_reference_conversion) {
  const std::string input = read_fixture("prose.gb18030.txt");
  const std::string reference = read_fixture("prose.utf8.txt");
  for (unsigned seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(split(0, input, seed, seed % 2 == 0 ? 8 : 5, max_char_output), reference)
        << "seed " << seed;
}

TEST(split_feeding, hex_replaced_illegal_input_in_random_windows_equals_one_shot) {
  const std::string input = prose_with_illegal_input();
  const std::string expected = one_shot(CONV_HEX_ILLEGAL, input);
  ASSERT_NE(expected.find("IL--80"), std::string::npos);
  ASSERT_NE(expected.find("IL--84IL--31IL--A5IL--30"), std::string::npos);
  // The lead byte and the space after it are one illegal unit.
  ASSERT_NE(expected.find("IL--81IL--20"), std::string::npos);
  // A window of output smaller than one escape would never let it through.
  for (unsigned seed = 1; seed <= 10; ++seed)
    EXPECT_EQ(split(CONV_HEX_ILLEGAL, input, seed, 30, max_hex_output), expected)
        << "seed " << seed;
}

TEST(split_feeding, escapes_cut_by_the_windows_are_restored_as_in_one_shot) {
  // Escapes between Chinese text, some of them false starts that stay text.
  std::string input;
  const std::string river = bytes({0xBA, 0xD3});            // 河
  const std::string river_utf8 = bytes({0xE6, 0xB2, 0xB3}); // 河
  for (int i = 0; i < 40; ++i)
    input += river + "IL--4" + static_cast<char>('0' + i % 10) + "IL-" + river + "IIL--7e";
  const std::string expected = one_shot(CONV_UNHEX_ILLEGAL, input);
  ASSERT_NE(expected.find(river_utf8 + "@IL-" + river_utf8 + "I~"), std::string::npos);
  for (unsigned seed = 1; seed <= 10; ++seed)
    EXPECT_EQ(split(CONV_UNHEX_ILLEGAL, input, seed, 8, max_held_escape_output), expected)
        << "seed " << seed;
}

TEST(split_feeding, reset_between_characters_changes_nothing) {
  const std::string input = read_fixture("prose.gb18030.txt");
  handle h(gb18030_utf8());
  const size_t half = input.find('\n', input.size() / 2) + 1;
  std::string output = convert_once(h, input.substr(0, half), input.size() * 2).output;
  char room[8];
  char *out = room;
  size_t out_left = sizeof room;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(out_left, sizeof room);
  output += convert_once(h, input.substr(half), input.size() * 2).output;
  EXPECT_EQ(output, read_fixture("prose.utf8.txt"));
}

TEST(split_feeding, reset_inside_an_escape_writes_its_start_as_text) {
  const std::string river = bytes({0xBA, 0xD3});            // 河
  const std::string river_utf8 = bytes({0xE6, 0xB2, 0xB3}); // 河
  handle h(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  std::string output = convert_once(h, river + "IL-", 16).output;
  char room[8];
  char *out = room;
  size_t out_left = sizeof room;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  output.append(room, sizeof room - out_left);
  output += convert_once(h, std::string("-41") + river, 16).output;
  EXPECT_EQ(output, river_utf8 + "IL--41" + river_utf8);

  // Without the reset the same calls restore the byte.
  handle unbroken(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  std::string joined = convert_once(unbroken, river + "IL-", 16).output;
  joined += convert_once(unbroken, std::string("-41") + river, 16).output;
  EXPECT_EQ(joined, river_utf8 + "A" + river_utf8);
}

TEST(split_feeding, flags_changed_between_calls_act_from_the_next_call) {
  handle h(gb18030_utf8());
  const std::string input = bytes({'A', 0x80}) + bytes({'B', 0xFF}) + bytes({'C', 0x80}) + "D";
  std::string output;
  std::string rest = input;

  // No policy: the first illegal byte stops the call in front of it.
  call_outcome o = convert_once(h, rest, 64);
  ASSERT_EQ(o.error, EILSEQ);
  output += o.output;
  rest = rest.substr(rest.size() - o.in_left);

  // Hex replacement from now on.
  int32_t flags = CONV_HEX_ILLEGAL;
  ASSERT_EQ(h.control(CTL_SET_FLAGS, &flags), 0);
  o = convert_once(h, rest.substr(0, 3), 64); // 0x80 B 0xFF
  ASSERT_EQ(o.result, 0u);
  output += o.output;
  rest = rest.substr(3);

  // Dropping, with the hex flag still set: dropping comes first.
  int32_t on = 1;
  ASSERT_EQ(h.control(CTL_SET_DISCARD, &on), 0);
  o = convert_once(h, rest.substr(0, 2), 64); // C 0x80
  ASSERT_EQ(o.result, 0u);
  output += o.output;
  rest = rest.substr(2);

  // Back to no policy.
  flags = 0;
  ASSERT_EQ(h.control(CTL_SET_FLAGS, &flags), 0);
  o = convert_once(h, bytes({0x80}) + rest, 64);
  EXPECT_EQ(o.error, EILSEQ);
  EXPECT_EQ(o.in_left, rest.size() + 1);

  EXPECT_EQ(output, "AIL--80BIL--FFC");
}
