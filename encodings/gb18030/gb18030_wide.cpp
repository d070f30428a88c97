#include "encodings/gb18030/gb18030_wide.h"

#include <cerrno>
#include <cstring>

#include "encodings/encoding_common.h"
#include "generic_iconv/icv_assert.h"
#include "icv/gb18030_dense.h"

namespace encodings {

static_assert(sizeof(wchar_t) == sizeof(int32_t), "a dense code is one 32-bit wchar_t");

int gb18030_to_wc(int32_t *wc, const unsigned char *mb, size_t len) {
  wchar_t code = 0;
  const int result =
      __mbtowc_dense_gb18030(nullptr, &code, reinterpret_cast<const char *>(mb), len);
  if (result >= 0)
    *wc = static_cast<int32_t>(code);
  return result;
}

int wc_to_gb18030(unsigned char mb[4], int32_t wc) {
  return __wctomb_dense_gb18030(nullptr, reinterpret_cast<char *>(mb), static_cast<wchar_t>(wc));
}

int read_gb18030_wchar(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                       uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0);
  if (inbytesleft < 4) {
    st->_errno = EINVAL;
    return 0;
  }
  int32_t wc = 0;
  std::memcpy(&wc, inbuf, sizeof wc);
  if (wc == 0) {
    *inc = 0;
    return 4;
  }
  unsigned char mb[4];
  const int len = wc_to_gb18030(mb, wc);
  if (len <= 0) {
    // The whole wide character is the illegal unit.
    st->_errno = EILSEQ;
    return 4;
  }
  mb_to_inc(inc, mb, static_cast<size_t>(len));
  return 4;
}

int output_gb18030_wchar(generic_state *st, uint32_t inc, unsigned char *outbuf,
                         size_t outbytesleft) {
  if (outbytesleft < 4) {
    st->_errno = E2BIG;
    return 0;
  }
  unsigned char mb[4];
  size_t len = 0;
  inc_to_mb(mb, &len, inc);
  // The dense-code function reports malformed bytes through errno, but this writer reports only
  // through the state, so the caller's errno is kept.
  const int saved_errno = errno;
  int32_t wc = 0;
  const int result = gb18030_to_wc(&wc, mb, len);
  errno = saved_errno;
  // A complete character uses every byte of its code; NUL (one 0x00 byte) is reported as 0. A
  // code such as 0x4142 would decode only its first byte and is refused like malformed bytes.
  const bool complete = result == static_cast<int>(len) || (result == 0 && inc == 0);
  if (!complete) {
    st->_errno = EILSEQ;
    return 0;
  }
  std::memcpy(outbuf, &wc, sizeof wc);
  return 4;
}

} // namespace encodings
