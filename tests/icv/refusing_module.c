/* A stand-in module whose open always fails as when memory runs out: the converter must report
   that it cannot open a handle. The other entry points exist so that the module loads. */
#include <errno.h>
#include <stddef.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT void *_icv_open(void) {
  errno = ENOMEM;
  return (void *)-1;
}

EXPORT void *_icv_open_attr(int flags, void *reserved) {
  (void)flags;
  (void)reserved;
  return _icv_open();
}

EXPORT size_t _icv_iconv(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
                         size_t *outbytesleft) {
  (void)cd;
  (void)inbuf;
  (void)inbytesleft;
  (void)outbuf;
  (void)outbytesleft;
  errno = EBADF;
  return (size_t)-1;
}

EXPORT void _icv_close(void *cd) {
  (void)cd;
}

EXPORT size_t _icv_iconvstr(const char *inarray, size_t *inlen, char *outarray, size_t *outlen,
                            int flags) {
  (void)inarray;
  (void)inlen;
  (void)outarray;
  (void)outlen;
  (void)flags;
  errno = ENOMEM;
  return (size_t)-1;
}

EXPORT int _icv_iconvctl(void *cd, int request, void *arg) {
  (void)cd;
  (void)request;
  (void)arg;
  errno = EBADF;
  return -1;
}
