/* A stand-in module for the host layer's tests: it exports the six entry points under their
 * names, copies bytes instead of converting them, and counts opens and closes, so that the tests
 * can see what the host layer calls and how often. Built without _icv_iconvctl (the macro
 * FIXTURE_WITHOUT_ICONVCTL), it is a file that lacks an entry point. */
#include <errno.h>
#include <stddef.h>
#include <string.h>

#include "icv/entry_points.h"
#include "icv/export.h"

struct generic_state {
  int flags;
  int open;
};

enum { fixture_capacity = 16 };

static struct generic_state states[fixture_capacity];
static int opens;
static int closes;
static int double_closes;
static int resets;
static int fail_next_open;

/* The counters, read by the tests through dlsym. */
ICV_EXPORT int fixture_opens(void) {
  return opens;
}
ICV_EXPORT int fixture_closes(void) {
  return closes;
}
ICV_EXPORT int fixture_double_closes(void) {
  return double_closes;
}
ICV_EXPORT int fixture_resets(void) {
  return resets;
}
/* The next open fails with this errno value (0: it succeeds). */
ICV_EXPORT void fixture_fail_next_open(int error) {
  fail_next_open = error;
}

ICV_EXPORT struct generic_state *_icv_open_attr(int flags, void *reserved) {
  (void)reserved;
  if (fail_next_open != 0) {
    errno = fail_next_open;
    fail_next_open = 0;
    return ICV_INVALID_HANDLE;
  }
  struct generic_state *cd = &states[opens % fixture_capacity];
  ++opens;
  cd->flags = flags;
  cd->open = 1;
  return cd;
}

ICV_EXPORT struct generic_state *_icv_open(void) {
  return _icv_open_attr(0, NULL);
}

/* Copies as many bytes as fit; E2BIG when input is left over. */
ICV_EXPORT size_t _icv_iconv(struct generic_state *cd, const char **inbuf, size_t *inbytesleft,
                             char **outbuf, size_t *outbytesleft) {
  if (cd == NULL) {
    errno = EBADF;
    return (size_t)-1;
  }
  if (inbuf == NULL || *inbuf == NULL) {
    ++resets;
    return 0;
  }
  size_t n = *inbytesleft < *outbytesleft ? *inbytesleft : *outbytesleft;
  memcpy(*outbuf, *inbuf, n);
  *inbuf += n;
  *inbytesleft -= n;
  *outbuf += n;
  *outbytesleft -= n;
  if (*inbytesleft > 0) {
    errno = E2BIG;
    return (size_t)-1;
  }
  return 0;
}

ICV_EXPORT void _icv_close(struct generic_state *cd) {
  if (cd->open == 0)
    ++double_closes;
  cd->open = 0;
  ++closes;
}

/* Copies the string and reports the flags it was given as its result. */
ICV_EXPORT size_t _icv_iconvstr(const char *inarray, size_t *inlen, char *outarray, size_t *outlen,
                                int flags) {
  const char *in = inarray;
  char *out = outarray;
  struct generic_state cd = {flags, 1};
  if (_icv_iconv(&cd, &in, inlen, &out, outlen) == (size_t)-1)
    return (size_t)-1;
  return (size_t)flags;
}

#ifndef FIXTURE_WITHOUT_ICONVCTL
/* Request 1 reads the flags back; every other request is refused with ENOTSUP. */
ICV_EXPORT int _icv_iconvctl(struct generic_state *cd, int request, void *arg) {
  if (request != CTL_GET_FLAGS) {
    errno = ENOTSUP;
    return -1;
  }
  *(int *)arg = cd->flags;
  return 0;
}
#endif
