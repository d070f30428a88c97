#include <cerrno>
#include <cstring>

#include "encodings/utf8/utf8.h"

// clang-format off
const int8_t number_of_bytes_in_utf8_char[256] = {
  // 0x00-0x7F: one byte
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
  // 0x80-0xBF: continuation bytes cannot begin a character
  -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
  -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
  -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
  -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2,
  // 0xC0, 0xC1 would only begin over-long two-byte forms; 0xC2-0xDF: two bytes
  -2, -2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
  // 0xE0-0xEF: three bytes
  3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
  // 0xF0-0xF7: four bytes; 0xF8-0xFB: five; 0xFC-0xFD: six; 0xFE, 0xFF begin nothing
  4, 4, 4, 4, 4, 4, 4, 4,  5, 5, 5, 5,  6, 6,  -2, -2,
};
// clang-format on

namespace {

// The reader's states: 0 is the first byte; states 1 to 15 each expect one continuation byte,
// numbered through the 2-, 3-, 4-, 5- and 6-byte characters in turn.
constexpr int COMPLETE = -1;

// The state that a character of each length (1 to 6) starts in after its first byte.
constexpr int state_after_lead[7] = {0, COMPLETE, 1, 2, 4, 7, 11};

// The state that follows a continuation byte in each state; the last byte of a character
// completes it. State 0 (the first byte) goes through state_after_lead instead.
// clang-format off
constexpr int state_after_continuation[16] = {
    0,                         // state 0
    COMPLETE,                  // state 1:      2-byte character, byte 2
    3, COMPLETE,               // states 2-3:   3-byte character, bytes 2-3
    5, 6, COMPLETE,            // states 4-6:   4-byte character, bytes 2-4
    8, 9, 10, COMPLETE,        // states 7-10:  5-byte character, bytes 2-5
    12, 13, 14, 15, COMPLETE,  // states 11-15: 6-byte character, bytes 2-6
};
// clang-format on

// The bits of the first byte that belong to the value, by the character's length.
constexpr uint32_t lead_value_mask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

constexpr bool is_continuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

} // namespace

int read_utf8_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                   uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0);

  const int length = number_of_bytes_in_utf8_char[inbuf[0]];
  if (length < 1) {
    st->_errno = EILSEQ;
    return 1;
  }
  int state = state_after_lead[length];
  uint32_t value = inbuf[0] & lead_value_mask[length];
  size_t examined = 1;
  while (state != COMPLETE) {
    // Running out of input inside a character consumes nothing: the caller presents these bytes
    // again with more behind them.
    if (examined == inbytesleft) {
      st->_errno = EINVAL;
      return 0;
    }
    const unsigned char byte = inbuf[examined++];
    // The offending byte belongs to the illegal sequence, so a lead byte followed by an ASCII
    // letter reports two bytes.
    if (!is_continuation(byte)) {
      st->_errno = EILSEQ;
      return static_cast<int>(examined);
    }
    value = (value << 6) | (byte & 0x3Fu);
    state = state_after_continuation[state];
  }
  *inc = value;
  return length;
}

int read_utf8_wchar(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                    uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0);

  uint32_t value;
  if (inbytesleft < sizeof value) {
    // The bytes left are what a string-mode policy treats as the incomplete character.
    st->_errno = EINVAL;
    return static_cast<int>(inbytesleft);
  }
  std::memcpy(&value, inbuf, sizeof value); // the stream need not be aligned
  if (value == 0xFFFEu || value == 0xFFFFu) {
    st->_errno = EILSEQ;
    return 4;
  }
  *inc = value;
  return 4;
}
