/*
 * Checks a pair of functions that number GB18030 byte sequences without gaps inside each length,
 * and turn the numbers back into bytes. Single bytes take 0 to 127, two-byte forms 256 to 24195
 * and four-byte forms 24196 to 1611795, while 128 to 255 stay unused. Tables of cases pin the
 * edges of these ranges, the return values and errno; two sweeps then cover the whole mapping, one
 * starting from the bytes and one from the codes.
 */
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "icv/gb18030_dense.h"

namespace {

// An errno value that neither function ever sets, to see that errno is left as it was.
constexpr int UNRELATED_ERRNO = ERANGE;
// Lies far above the last code, 1611795, and still fits a signed 32-bit wchar_t, so no decoded
// value can be mistaken for it.
constexpr wchar_t UNTOUCHED_CODE = 0x7EADBEEF;
constexpr unsigned char FILL = 0xAA;

int decode(const std::vector<unsigned char> &bytes, size_t n, wchar_t *code) {
  return __mbtowc_dense_gb18030(nullptr, code, reinterpret_cast<const char *>(bytes.data()), n);
}

struct decode_case {
  const char *name;
  std::vector<unsigned char> bytes;
  // The length passed to the decoder, which may be less than bytes holds; the bytes beyond it must
  // not influence the result.
  size_t available;
  int result;
  wchar_t code;
  int error;
};

struct encode_case {
  int code; // an int: wchar_t is unsigned on some targets, and negative codes are cases too
  // The number of bytes written, or -1 for a code without a sequence; bytes is then empty and the
  // output must stay as it was.
  int result;
  std::vector<unsigned char> bytes;
};

// Calls fn(bytes, length) for every valid GB18030 sequence, in ascending order within each length.
template <typename Fn> void for_each_sequence(Fn fn) {
  unsigned char b[4];
  for (unsigned b1 = 0; b1 < 0x80; ++b1) {
    b[0] = static_cast<unsigned char>(b1);
    fn(b, 1);
  }
  // 126 lead bytes with 190 trail bytes each give 23940 sequences, which is 24196 - 256.
  for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1)
    for (unsigned b2 = 0x40; b2 <= 0xFE; ++b2) {
      if (b2 == 0x7F)
        continue;
      b[0] = static_cast<unsigned char>(b1);
      b[1] = static_cast<unsigned char>(b2);
      fn(b, 2);
    }
  // 126 * 10 * 126 * 10 gives 1587600 sequences, counted by form alone, whether or not a character
  // is assigned to them.
  for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1)
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
      for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          b[0] = static_cast<unsigned char>(b1);
          b[1] = static_cast<unsigned char>(b2);
          b[2] = static_cast<unsigned char>(b3);
          b[3] = static_cast<unsigned char>(b4);
          fn(b, 4);
        }
}

} // namespace

TEST(gb18030_dense, decoding_results_codes_and_errno) {
  // A two-byte code is 256 + 190 * (b1 - 0x81) + (b2 - 0x40), less 1 above the skipped 0x7F: 81 80
  // gives 256 + 64 - 1 = 319. A four-byte code counts 12600 per first byte, 1260 per second, 10
  // per third and 1 per fourth: 84 31 A4 39 gives 24196 + 37800 + 1260 + 350 + 9 = 63615.
  // Incomplete input returns -1 with errno untouched, illegal input returns -1 with EILSEQ, and
  // neither stores a code.
  const decode_case cases[] = {
      {"letter A", {0x41}, 1, 1, 65, UNRELATED_ERRNO},
      {"NUL gives result 0", {0x00}, 1, 0, 0, UNRELATED_ERRNO},
      {"first two-byte", {0x81, 0x40}, 2, 2, 256, UNRELATED_ERRNO},
      {"before the skipped 0x7F", {0x81, 0x7E}, 2, 2, 318, UNRELATED_ERRNO},
      {"after the skipped 0x7F", {0x81, 0x80}, 2, 2, 319, UNRELATED_ERRNO},
      {"end of the first row", {0x81, 0xFE}, 2, 2, 445, UNRELATED_ERRNO},
      {"start of the second row", {0x82, 0x40}, 2, 2, 446, UNRELATED_ERRNO},
      {"last two-byte", {0xFE, 0xFE}, 2, 2, 24195, UNRELATED_ERRNO},
      {"first four-byte", {0x81, 0x30, 0x81, 0x30}, 4, 4, 24196, UNRELATED_ERRNO},
      {"fourth byte 0x39", {0x81, 0x30, 0x81, 0x39}, 4, 4, 24205, UNRELATED_ERRNO},
      {"third byte carries", {0x81, 0x30, 0x82, 0x30}, 4, 4, 24206, UNRELATED_ERRNO},
      {"last of the BMP", {0x84, 0x31, 0xA4, 0x39}, 4, 4, 63615, UNRELATED_ERRNO},
      {"first beyond the BMP", {0x90, 0x30, 0x81, 0x30}, 4, 4, 213196, UNRELATED_ERRNO},
      {"last four-byte", {0xFE, 0x39, 0xFE, 0x39}, 4, 4, 1611795, UNRELATED_ERRNO},
      {"no bytes", {0x41}, 0, -1, UNTOUCHED_CODE, UNRELATED_ERRNO},
      {"lead with one byte", {0x81, 0x40}, 1, -1, UNTOUCHED_CODE, UNRELATED_ERRNO},
      {"four-byte with two bytes",
       {0x81, 0x30, 0x20, 0x20},
       2,
       -1,
       UNTOUCHED_CODE,
       UNRELATED_ERRNO},
      {"four-byte with three bytes, bad third unseen",
       {0x81, 0x30, 0x20, 0x20},
       3,
       -1,
       UNTOUCHED_CODE,
       UNRELATED_ERRNO},
      {"lead 0x80", {0x80}, 1, -1, UNTOUCHED_CODE, EILSEQ},
      {"lead 0xFF", {0xFF}, 1, -1, UNTOUCHED_CODE, EILSEQ},
      {"trail 0x7F", {0x81, 0x7F}, 2, -1, UNTOUCHED_CODE, EILSEQ},
      {"trail space", {0x81, 0x20}, 2, -1, UNTOUCHED_CODE, EILSEQ},
      {"bad fourth byte", {0x81, 0x30, 0x81, 0x20}, 4, -1, UNTOUCHED_CODE, EILSEQ},
      {"bad third byte", {0x81, 0x30, 0x7F, 0x30}, 4, -1, UNTOUCHED_CODE, EILSEQ},
  };
  for (const decode_case &c : cases) {
    wchar_t code = UNTOUCHED_CODE;
    errno = UNRELATED_ERRNO;
    EXPECT_EQ(decode(c.bytes, c.available, &code), c.result) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    errno = UNRELATED_ERRNO;
    // Without a place for the code, the result and errno must be the same as with one.
    EXPECT_EQ(decode(c.bytes, c.available, nullptr), c.result) << c.name << " (no code pointer)";
    EXPECT_EQ(errno, c.error) << c.name << " (no code pointer)";
  }
}

// A null byte pointer asks both functions whether the encoding has a shift state; the answer 0
// comes without storing a code or touching errno.
TEST(gb18030_dense, null_bytes_pointer_means_no_shift_state) {
  wchar_t code = UNTOUCHED_CODE;
  errno = UNRELATED_ERRNO;
  EXPECT_EQ(__mbtowc_dense_gb18030(nullptr, &code, nullptr, 4), 0);
  EXPECT_EQ(code, UNTOUCHED_CODE);
  EXPECT_EQ(__wctomb_dense_gb18030(nullptr, nullptr, 65), 0);
  EXPECT_EQ(errno, UNRELATED_ERRNO);
}

TEST(gb18030_dense, encoding_results_and_bytes) {
  // The failing codes are the two ends of the unused range, negative values, the first code past
  // the last one, and 1624396, which is 12600 further, as many codes as one lead byte covers.
  // Unlike decoding, a failure here leaves errno alone.
  const encode_case cases[] = {
      {65, 1, {0x41}},
      {0, 1, {0x00}},
      {127, 1, {0x7F}},
      {256, 2, {0x81, 0x40}},
      {318, 2, {0x81, 0x7E}},
      {319, 2, {0x81, 0x80}},
      {24195, 2, {0xFE, 0xFE}},
      {24196, 4, {0x81, 0x30, 0x81, 0x30}},
      {63615, 4, {0x84, 0x31, 0xA4, 0x39}},
      {1611795, 4, {0xFE, 0x39, 0xFE, 0x39}},
      {128, -1, {}},
      {255, -1, {}},
      {-1, -1, {}},
      {-2, -1, {}},
      {INT_MIN, -1, {}},
      {1611796, -1, {}},
      {1624396, -1, {}},
      {INT_MAX, -1, {}},
  };
  for (const encode_case &c : cases) {
    // Longer than the longest sequence, so a write past the expected length hits a filler byte and
    // is seen.
    unsigned char out[6];
    std::memset(out, FILL, sizeof out);
    errno = UNRELATED_ERRNO;
    EXPECT_EQ(__wctomb_dense_gb18030(nullptr, reinterpret_cast<char *>(out),
                                     static_cast<wchar_t>(c.code)),
              c.result)
        << c.code;
    EXPECT_EQ(errno, UNRELATED_ERRNO) << c.code;
    EXPECT_EQ(std::vector<unsigned char>(out, out + c.bytes.size()), c.bytes) << c.code;
    for (size_t i = c.bytes.size(); i < sizeof out; ++i)
      EXPECT_EQ(out[i], FILL) << c.code << ": byte " << i << " was touched";
  }
}

TEST(gb18030_dense, every_sequence_gets_the_next_code_of_its_length_and_encodes_back) {
  // The next expected code, indexed by sequence length; entries 0 and 3 are unused. Sequences
  // arrive in ascending order, so each must get exactly the code after its predecessor's.
  wchar_t next[5] = {0, 0, 256, 0, 24196};
  for_each_sequence([&next](const unsigned char *bytes, size_t len) {
    wchar_t code = UNTOUCHED_CODE;
    const int result =
        __mbtowc_dense_gb18030(nullptr, &code, reinterpret_cast<const char *>(bytes), len);
    ASSERT_EQ(result, bytes[0] == 0 ? 0 : static_cast<int>(len));
    ASSERT_EQ(code, next[len]++);
    char out[4];
    ASSERT_EQ(__wctomb_dense_gb18030(nullptr, out, code), static_cast<int>(len));
    ASSERT_EQ(std::memcmp(out, bytes, len), 0) << static_cast<int>(code);
  });
  // The counters end one past the last code of each length, which proves the ranges were filled to
  // their ends.
  EXPECT_EQ(next[1], 128);
  EXPECT_EQ(next[2], 24196);
  EXPECT_EQ(next[4], 1611796);
}

TEST(gb18030_dense, every_code_with_a_character_decodes_back_to_itself) {
  for (wchar_t code = 0; code <= 1611795; ++code) {
    char bytes[4];
    const int len = __wctomb_dense_gb18030(nullptr, bytes, code);
    // The gap between the single-byte and two-byte codes must be refused, and there are then no
    // bytes to decode back.
    if (code >= 128 && code <= 255) {
      ASSERT_EQ(len, -1) << static_cast<int>(code);
      continue;
    }
    ASSERT_GT(len, 0) << static_cast<int>(code);
    wchar_t back = UNTOUCHED_CODE;
    ASSERT_EQ(__mbtowc_dense_gb18030(nullptr, &back, bytes, static_cast<size_t>(len)),
              code == 0 ? 0 : len);
    ASSERT_EQ(back, code);
  }
}
