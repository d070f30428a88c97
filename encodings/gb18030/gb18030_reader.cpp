/*
 * Asserts the preconditions of a character read, then returns read_gb18030's result unchanged.
 */
#include "encodings/gb18030/gb18030.h"

#include "generic_iconv/icv_assert.h"

namespace detail {

int read_gb18030_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc) {
  // An _errno left from an earlier read must be cleared first.
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0);
  return read_gb18030(st, inbuf, inbytesleft, inc);
}

} // namespace detail
