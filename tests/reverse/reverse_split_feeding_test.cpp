// UTF-8 to GB18030 spread over many calls: texts fed in random input and output windows give
// what one call gives, with the iconv invariants holding at every call.
#include <gtest/gtest.h>

#include "tests/reverse/reverse_module.h"

using namespace icv_host;

namespace {

// The most output that one step of the loop writes at once: a four-byte code, the hexadecimal
// replacement of a four-byte unit, or the characters of an escape attempt that an earlier call
// held and a mismatch writes out.
constexpr size_t max_char_output = 4;
constexpr size_t max_hex_output = 24;
constexpr size_t max_held_escape_output = 5;

// The prose fixture with everything between its lines that is not plain text: a character
// without a GB18030 code, a broken lead byte before a letter, an over-long form, a surrogate,
// a cut four-byte start and a stray continuation byte.
std::string prose_with_everything_between_lines() {
  const std::string prose = read_fixture("prose.utf8.txt");
  const std::string between[] = {utf8(0x1F600),
                                 bytes({0xE4}) + "x",
                                 bytes({0xE0, 0x80, 0xAF}),
                                 bytes({0xED, 0xA0, 0x80}),
                                 bytes({0xF0, 0x9F, 0x98}) + " ",
                                 bytes({0x80}),
                                 utf8(0x80) + utf8(0xFFFF)};
  std::string text;
  size_t line = 0;
  for (size_t start = 0; start < prose.size();) {
    const size_t end = std::min(prose.find('\n', start), prose.size() - 1) + 1;
    text += prose.substr(start, end - start) + between[line++ % std::size(between)];
    start = end;
  }
  return text;
}

} // namespace

TEST(reverse_split_feeding, prose_in_random_windows_equals_its_gb18030_bytes) {
  const std::string input = read_fixture("prose.utf8.txt");
  const std::string reference = read_fixture("prose.gb18030.txt");
  for (unsigned seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(
        feed_in_windows(utf8_gb18030(), 0, input, seed, seed % 2 == 0 ? 9 : 5, max_char_output),
        reference)
        << "seed " << seed;
}

TEST(reverse_split_feeding, hex_escaped_text_in_random_windows_equals_one_call) {
  const std::string input = prose_with_everything_between_lines();
  const int flags = CONV_HEX_ILLEGAL | CONV_HEX_NON_ID;
  const std::string expected = convert_whole(utf8_gb18030(), flags, input);
  ASSERT_NE(expected.find("NI--F0NI--9FNI--98NI--80"), std::string::npos);
  ASSERT_NE(expected.find("IL--E4x"), std::string::npos);
  ASSERT_NE(expected.find("IL--F0IL--9FIL--98 "), std::string::npos);
  for (unsigned seed = 1; seed <= 10; ++seed)
    EXPECT_EQ(feed_in_windows(utf8_gb18030(), flags, input, seed, 30, max_hex_output), expected)
        << "seed " << seed;
}

TEST(reverse_split_feeding, dropped_and_replaced_text_in_random_windows_equals_one_call) {
  const std::string input = prose_with_everything_between_lines();
  for (const int flags : {CONV_DROP_ILLEGAL | CONV_DROP_NON_ID, int{CONV_SUBST_INVALID}}) {
    const std::string expected = convert_whole(utf8_gb18030(), flags, input);
    for (unsigned seed = 1; seed <= 5; ++seed)
      EXPECT_EQ(feed_in_windows(utf8_gb18030(), flags, input, seed, 7, max_char_output), expected)
          << "flags " << flags << " seed " << seed;
  }
}

TEST(reverse_split_feeding, escapes_cut_by_the_windows_are_restored_as_in_one_call) {
  std::string input;
  const std::string river = utf8(0x6CB3); // 河
  for (int i = 0; i < 40; ++i)
    input += river + "IL--8" + static_cast<char>('0' + i % 10) + "NI-" + river + "INI--7e";
  const int flags = CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID;
  const std::string expected = convert_whole(utf8_gb18030(), flags, input);
  ASSERT_NE(expected.find(bytes({0xBA, 0xD3, 0x81}) + "NI-" + bytes({0xBA, 0xD3}) + "I~"),
            std::string::npos);
  for (unsigned seed = 1; seed <= 10; ++seed)
    EXPECT_EQ(feed_in_windows(utf8_gb18030(), flags, input, seed, 8, max_held_escape_output),
              expected)
        << "seed " << seed;
}
