#include "encodings/gb18030/gb18030.h"

namespace detail {

int read_gb18030_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc) {
  return read_gb18030(st, inbuf, inbytesleft, inc);
}

} // namespace detail
