/*
 * Unpacks a character's internal code into a local buffer, then copies the bytes out only if all
 * fit.
 */
#include <cerrno>
#include <cstring>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"

namespace encodings {

int output_gb18030_char(generic_state *st, uint32_t inc, unsigned char *outbuf,
                        size_t outbytesleft) {
  unsigned char mb[4];
  size_t len = 0;
  inc_to_mb(mb, &len, inc);
  // A length of 4 with 3 bytes left stops here, before outbuf is touched.
  if (len > outbytesleft) {
    st->_errno = E2BIG;
    return 0;
  }
  std::memcpy(outbuf, mb, len);
  return static_cast<int>(len);
}

} // namespace encodings
