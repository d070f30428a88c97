#include "generic_iconv/iconv_common_impl.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "icv/entry_points.h"
#include "icv/export.h"

generic_state *icv_open_pair(const module_pair &pair, int flags) {
  auto *st = static_cast<generic_state *>(std::calloc(1, sizeof(generic_state)));
  if (st == nullptr) {
    errno = ENOMEM;
    return ICV_INVALID_HANDLE;
  }
  st->from_enc = pair.from_enc;
  st->to_enc = pair.to_enc;
  st->conversion = pair.conversion;
  if (_generic_iconv_open(st) == 0) {
    // The engine's open loads the transliteration library whatever the outcome, so the close
    // path unloads it as well as freeing the private data that was made. The initialiser's
    // errno is what the caller must see, and freeing and unloading may overwrite it.
    const int error = errno;
    _icv_close(st);
    errno = error;
    return ICV_INVALID_HANDLE;
  }
  st->flags = flags;
  return st;
}

size_t icv_iconvstr_pair(const module_pair &pair, const char *inarray, size_t *inlen,
                         char *outarray, size_t *outlen, int flags) {
  // A null array has no bytes to convert: with a length that says otherwise the call fails, as
  // a handle would otherwise take the null input pointer for a reset and report success.
  if (inarray == nullptr && *inlen != 0) {
    errno = EINVAL;
    return static_cast<size_t>(-1);
  }
  // Only skipping NUL characters and substituting illegal input have a meaning for a string.
  generic_state *cd = icv_open_pair(pair, flags & (CONV_SKIP_NUL | CONV_SUBST_INVALID));
  if (cd == ICV_INVALID_HANDLE)
    return static_cast<size_t>(-1);
  cd->via_iconvstr = 1;

  // The caller's pointers stay as they are; its two lengths tell how far the conversion got.
  const char *in = inarray;
  char *out = outarray;
  size_t result = _icv_iconv(cd, &in, inlen, &out, outlen);
  const int code = cd->_errno;
  if (code == 0) {
    // Writes out whatever the handle still holds behind the converted text.
    if (_icv_iconv(cd, nullptr, inlen, &out, outlen) == static_cast<size_t>(-1))
      result = static_cast<size_t>(-1);
  } else if (code == EILSEQ || code == EINVAL) {
    // The reset's own outcome does not count: the conversion's error is the one reported.
    static_cast<void>(_icv_iconv(cd, nullptr, inlen, &out, outlen));
    errno = code;
  }
  // Closing frees and unloads, which must not disturb the errno of a failed conversion.
  const int error = errno;
  _icv_close(cd);
  errno = error;
  return result;
}

extern "C" {

ICV_EXPORT size_t _icv_iconv(generic_state *cd, const char **inbuf, size_t *inbytesleft,
                             char **outbuf, size_t *outbytesleft) {
  return _generic_iconv(cd, inbuf, inbytesleft, outbuf, outbytesleft);
}

ICV_EXPORT void _icv_close(generic_state *cd) {
  if (cd == nullptr) {
    errno = EBADF;
    return;
  }
  _generic_iconv_close(cd);
  std::free(cd);
}

ICV_EXPORT int _icv_iconvctl(generic_state *cd, int request, void *arg) {
  // A null handle or argument is refused before the request number is looked at, so nothing is
  // read or written through either.
  if (cd == nullptr) {
    errno = EBADF;
    return -1;
  }
  if (arg == nullptr) {
    errno = EINVAL;
    return -1;
  }
  auto *value = static_cast<int32_t *>(arg);
  constexpr int32_t discard_flags = CONV_DROP_ILLEGAL | CONV_DROP_NON_ID;
  switch (request) {
  case CTL_GET_FLAGS:
    *value = cd->flags;
    return 0;
  case CTL_GET_DISCARD:
    *value = (cd->flags & discard_flags) != 0 ? 1 : 0;
    return 0;
  case CTL_GET_TRANSLIT:
    *value = (cd->flags & CONV_TRANSLIT_NON_ID) != 0 ? 1 : 0;
    return 0;
  case CTL_SET_FLAGS:
    cd->flags = *value;
    return 0;
  case CTL_SET_DISCARD:
    cd->flags = *value != 0 ? cd->flags | discard_flags : cd->flags & ~discard_flags;
    return 0;
  case CTL_SET_TRANSLIT:
    cd->flags = *value != 0 ? cd->flags | CONV_TRANSLIT_NON_ID : cd->flags & ~CONV_TRANSLIT_NON_ID;
    return 0;
  case CTL_GET_RESERVED:
    *value = cd->ctl_reserved;
    return 0;
  default:
    errno = ENOTSUP;
    return -1;
  }
}

} // extern "C"
