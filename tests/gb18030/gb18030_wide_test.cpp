/*
 * Converts between wide input units, each a four-byte int32_t in host order holding a dense code,
 * and internal codes, whose bytes spell the GB18030 character. Fixed cases pin the boundaries and
 * the refusals of the reader and the writer, then a full sweep feeds the reader's result to the
 * writer. Each call gets a fresh generic_state, because errors are read from its _errno.
 */
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "encodings/gb18030/gb18030_wide.h"

namespace {

// Its bytes DE AD BE EF form no GB18030 character, so finding this value afterwards shows that the
// reader stored nothing.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;
constexpr unsigned char FILL = 0xAA;

struct wide_read {
  int consumed;
  int error;
  uint32_t inc;
};

// Reads one dense code placed one byte into the buffer, so the stream is not aligned.
wide_read read_code(int32_t code, size_t available = 4) {
  unsigned char buf[5] = {FILL};
  std::memcpy(buf + 1, &code, sizeof code);
  generic_state st{};
  uint32_t inc = UNTOUCHED;
  // The buffer holds the whole code even when available is smaller, so a reader that ignored the
  // count would return a character and fail the case.
  const int consumed = encodings::read_gb18030_wchar(&st, buf + 1, available, &inc);
  return {consumed, st._errno, inc};
}

} // namespace

TEST(gb18030_wide_reader, dense_codes_read_as_internal_codes) {
  // Two-byte codes start at 256 and number 126 * 190 = 23940, so four-byte codes start at 24196.
  // An illegal code still consumes its four bytes, while short input consumes none.
  const struct {
    int32_t code;
    size_t available;
    int consumed;
    int error;
    uint32_t inc;
  } cases[] = {
      {0, 4, 4, 0, 0},
      {65, 4, 4, 0, 0x41},
      {256, 4, 4, 0, 0x8140},
      {24195, 4, 4, 0, 0xFEFE},
      {24196, 4, 4, 0, 0x81308130},
      {1611795, 4, 4, 0, 0xFE39FE39},
      {200, 4, 4, EILSEQ, UNTOUCHED},
      {-1, 4, 4, EILSEQ, UNTOUCHED},
      {1611796, 4, 4, EILSEQ, UNTOUCHED},
      {65, 3, 0, EINVAL, UNTOUCHED},
      {65, 1, 0, EINVAL, UNTOUCHED},
  };
  for (const auto &c : cases) {
    const wide_read got = read_code(c.code, c.available);
    EXPECT_EQ(got.consumed, c.consumed) << c.code;
    EXPECT_EQ(got.error, c.error) << c.code;
    EXPECT_EQ(got.inc, c.inc) << c.code;
  }
}

TEST(gb18030_wide_reader, empty_input_is_a_broken_precondition) {
  generic_state st{};
  const unsigned char buf[4] = {};
  uint32_t inc = 0;
  // The abort happens in a child process, so the other tests still run; the match needs a build
  // with assertions enabled.
  EXPECT_DEATH(static_cast<void>(encodings::read_gb18030_wchar(&st, buf, 0, &inc)),
               "Assertion `st != NULL && inbuf != NULL && inbytesleft != 0' failed");
}

TEST(gb18030_wide_writer, writes_dense_code_in_host_order_or_refuses) {
  const struct {
    uint32_t inc;
    size_t room;
    int written;
    int error;
    int32_t code;
  } cases[] = {
      {0x8140, 4, 4, 0, 256},        {0, 4, 4, 0, 0},
      {0x41, 8, 4, 0, 65},           {0xFE39FE39, 4, 4, 0, 1611795},
      {0x8140, 3, 0, E2BIG, 0},      {0x81, 4, 0, EILSEQ, 0}, // a lead byte alone
      {0x80, 4, 0, EILSEQ, 0},                                // no character begins with 0x80
      {0x4142, 4, 0, EILSEQ, 0},     // two ASCII bytes are not one character
      {0x813081, 4, 0, EILSEQ, 0},   // three bytes are never a character
      {0x81308120, 4, 0, EILSEQ, 0}, // malformed fourth byte
  };
  for (const auto &c : cases) {
    generic_state st{};
    unsigned char out[9];
    std::memset(out, FILL, sizeof out);
    // No case expects ERANGE, so a writer that set errno would be noticed.
    errno = ERANGE;
    EXPECT_EQ(encodings::output_gb18030_wchar(&st, c.inc, out + 1, c.room), c.written) << c.inc;
    EXPECT_EQ(st._errno, c.error) << std::hex << c.inc;
    EXPECT_EQ(errno, ERANGE) << "the writer reports through the state only";
    EXPECT_EQ(out[0], FILL);
    if (c.written == 4) {
      int32_t code = -1;
      std::memcpy(&code, out + 1, sizeof code);
      EXPECT_EQ(code, c.code) << std::hex << c.inc;
    }
    // After a refusal written is 0, so the check covers the whole output area.
    for (size_t i = 1 + static_cast<size_t>(c.written); i < sizeof out; ++i)
      EXPECT_EQ(out[i], FILL) << std::hex << c.inc << ": byte " << i << " was touched";
  }
}

TEST(gb18030_wide, every_code_with_a_character_reads_and_writes_back) {
  for (int32_t code = 0; code <= 1611795; ++code) {
    // These values lie between the one-byte and two-byte codes and have no character; the reader
    // answers EILSEQ, as for 200 above.
    if (code >= 128 && code <= 255)
      continue;
    unsigned char in[4];
    std::memcpy(in, &code, sizeof code);
    generic_state st{};
    uint32_t inc = UNTOUCHED;
    ASSERT_EQ(encodings::read_gb18030_wchar(&st, in, sizeof in, &inc), 4) << code;
    unsigned char out[4];
    ASSERT_EQ(encodings::output_gb18030_wchar(&st, inc, out, sizeof out), 4) << code;
    ASSERT_EQ(std::memcmp(in, out, 4), 0) << code;
  }
}
