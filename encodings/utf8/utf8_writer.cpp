/*
 * Writes a code as its four bytes in host order, or nothing when fewer remain.
 */
#include <cerrno>
#include <cstring>

#include "encodings/utf8/utf8.h"

int output_utf8_wchar(generic_state *st, uint32_t inc, unsigned char *outbuf, size_t outbytesleft) {
  if (outbytesleft < sizeof inc) {
    st->_errno = E2BIG;
    return 0;
  }
  // Copied bytewise, so outbuf needs no alignment.
  std::memcpy(outbuf, &inc, sizeof inc);
  return static_cast<int>(sizeof inc);
}
