#include <cerrno>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "generic_iconv/icv_assert.h"

namespace detail {

namespace {

constexpr bool is_lead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
constexpr bool is_two_byte_trail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}
constexpr bool is_four_byte_digit(unsigned char b) {
  return b >= 0x30 && b <= 0x39;
}

} // namespace

int read_gb18030_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0);

  // Each step looks at one more byte. An illegal byte is reported with its position, so the
  // illegal unit is everything from the first byte up to and including it: a lead byte followed
  // by a space reports two bytes, the space among them. Running out of input with no illegal
  // byte seen consumes nothing; an illegal byte before the end wins over the shortage.
  size_t len = 0;
  const unsigned char b1 = inbuf[0];
  if (b1 < 0x80) {
    len = 1;
  } else if (!is_lead(b1)) {
    st->_errno = EILSEQ;
    return 1;
  } else if (inbytesleft < 2) {
    st->_errno = EINVAL;
    return 0;
  } else if (is_two_byte_trail(inbuf[1])) {
    len = 2;
  } else if (!is_four_byte_digit(inbuf[1])) {
    st->_errno = EILSEQ;
    return 2;
  } else if (inbytesleft < 3) {
    st->_errno = EINVAL;
    return 0;
  } else if (!is_lead(inbuf[2])) {
    st->_errno = EILSEQ;
    return 3;
  } else if (inbytesleft < 4) {
    st->_errno = EINVAL;
    return 0;
  } else if (!is_four_byte_digit(inbuf[3])) {
    st->_errno = EILSEQ;
    return 4;
  } else {
    len = 4;
  }
  mb_to_inc(inc, inbuf, len);
  return static_cast<int>(len);
}

} // namespace detail
