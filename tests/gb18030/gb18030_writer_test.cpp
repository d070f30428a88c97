/*
 * Writes an internal code's bytes, highest first, and checks the count, the error and the
 * untouched rest of the buffer. The length follows from the highest nonzero byte, with 0 written
 * as one byte, and too little room writes nothing. A sweep then reads every two-byte code back
 * through gb18030_desc.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030.h"

namespace {

struct writer_case {
  const char *name;
  uint32_t inc;
  size_t room;
  // The size doubles as the expected return value, so an empty vector means a refusal.
  std::vector<unsigned char> written;
  int error;
};

constexpr unsigned char FILL = 0xAA;

} // namespace

TEST(gb18030_writer, writes_significant_bytes_or_nothing) {
  // 0x123456 gives three bytes although no character has that length, and 0x81000030 keeps its
  // inner zeros because 0x81 already makes it four bytes long.
  const writer_case cases[] = {
      {"ascii", 0x41, 1, {0x41}, 0},
      {"NUL writes one zero byte", 0, 1, {0x00}, 0},
      {"two-byte code", 0x8140, 2, {0x81, 0x40}, 0},
      {"two-byte code with one byte of room", 0x8140, 1, {}, E2BIG},
      {"four-byte code", 0x81308130, 4, {0x81, 0x30, 0x81, 0x30}, 0},
      {"four-byte code with three bytes of room", 0x8431A439, 3, {}, E2BIG},
      {"no room at all", 0x41, 0, {}, E2BIG},
      {"code is not validated", 0x123456, 3, {0x12, 0x34, 0x56}, 0},
      {"zero bytes inside the code are written", 0x81000030, 4, {0x81, 0x00, 0x00, 0x30}, 0},
  };
  for (const writer_case &c : cases) {
    generic_state st{};
    unsigned char out[8];
    std::fill(std::begin(out), std::end(out), FILL);
    const int written = encodings::output_gb18030_char(&st, c.inc, out, c.room);
    EXPECT_EQ(written, static_cast<int>(c.written.size())) << c.name;
    EXPECT_EQ(st._errno, c.error) << c.name;
    EXPECT_EQ(std::vector<unsigned char>(out, out + c.written.size()), c.written) << c.name;
    for (size_t i = c.written.size(); i < sizeof out; ++i)
      EXPECT_EQ(out[i], FILL) << c.name << ": byte " << i << " was touched";
  }
}

TEST(gb18030_writer, every_two_byte_code_reads_back_as_itself) {
  for (uint32_t b1 = 0x81; b1 <= 0xFE; ++b1)
    for (uint32_t b2 = 0x40; b2 <= 0xFE; ++b2) {
      // 0x7F is no trail byte, which leaves 190 for each lead byte.
      if (b2 == 0x7F)
        continue;
      generic_state st{};
      unsigned char out[4];
      const uint32_t inc = b1 << 8 | b2;
      ASSERT_EQ(encodings::output_gb18030_char(&st, inc, out, sizeof out), 2);
      uint32_t back = 0;
      // Only two bytes of out were written; the rest is uninitialised, so the reader is given a
      // length of exactly 2.
      ASSERT_EQ(gb18030_desc.read_char(&st, out, 2, &back), 2);
      ASSERT_EQ(back, inc);
    }
}
