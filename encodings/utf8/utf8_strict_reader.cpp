/*
 * Puts the precondition check in front of the inline strict reader, which reads the first byte
 * without testing anything.
 */
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/icv_assert.h"

namespace detail {

int read_strict_utf8_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                          uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0);
  return read_strict_utf8(st, inbuf, inbytesleft, inc);
}

} // namespace detail
