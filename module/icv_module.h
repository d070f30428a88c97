/* The entry points of a conversion module, as an iconv-style host framework calls them by name.
 * C and C++ alike can include this header; the handle is an opaque pointer to the module's
 * conversion state.
 *
 * Calling order: _icv_open or _icv_open_attr first; then any number of _icv_iconv and
 * _icv_iconvctl calls on the handle; _icv_close last, once. _icv_iconvstr takes no handle: it
 * runs that whole sequence by itself. Failures follow the iconv interface: (size_t)-1, -1 or the
 * handle ICV_INVALID_HANDLE, with errno set. */
#ifndef ICV_MODULE_H
#define ICV_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct generic_state;

/* The handle value (all bits set) that the open functions return when no handle could be made. */
#ifdef __cplusplus
#define ICV_INVALID_HANDLE (reinterpret_cast<struct generic_state *>(static_cast<ptrdiff_t>(-1)))
#else
#define ICV_INVALID_HANDLE ((struct generic_state *)(ptrdiff_t)-1)
#endif

/* Control request numbers of _icv_iconvctl. arg points to a signed 32-bit integer. */
enum icv_ctl_request {
  CTL_GET_FLAGS = 1,    /* *arg = the whole flags word */
  CTL_GET_DISCARD = 2,  /* *arg = 1 if either drop flag (0x0100, 0x0800) is set, else 0 */
  CTL_GET_TRANSLIT = 3, /* *arg = 1 if the transliteration flag (0x4000) is set, else 0 */
  CTL_SET_FLAGS = 4,    /* flags = *arg, all 32 bits */
  CTL_SET_DISCARD = 5,  /* *arg != 0 sets both drop flags, 0 clears both; other bits stay */
  CTL_SET_TRANSLIT = 6, /* *arg != 0 sets the transliteration flag, 0 clears it */
  CTL_GET_RESERVED = 7  /* *arg = the handle's reserved word, which nothing sets */
};

/* A new handle with flags 0, or ICV_INVALID_HANDLE with errno ENOMEM. */
struct generic_state *_icv_open(void);

/* A new handle whose flags are the first argument, all 32 bits; the second is reserved. */
struct generic_state *_icv_open_attr(int flags, void *reserved);

/* Converts from *inbuf to *outbuf, advancing both pointers and lowering both counts by what it
 * consumed and wrote. A null inbuf or *inbuf resets the handle, writing out what it still holds
 * when an output buffer is given. Returns the number of non-identical conversions, or (size_t)-1
 * with errno E2BIG, EILSEQ, EINVAL, or EBADF for a null cd. */
size_t _icv_iconv(struct generic_state *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
                  size_t *outbytesleft);

/* Releases the handle. A null cd sets errno to EBADF and does nothing else. */
void _icv_close(struct generic_state *cd);

/* Converts one whole string with a private handle in string mode. Only the flags 0x0001 (skip
 * NUL characters) and 0x0002 (substitute illegal input) count. *inlen becomes the input bytes not
 * consumed and *outlen the room left; the two arrays' pointers are not changed. */
size_t _icv_iconvstr(const char *inarray, size_t *inlen, char *outarray, size_t *outlen, int flags);

/* Carries out a control request on the handle: 0, or -1 with errno EBADF (null cd), EINVAL
 * (null arg) or ENOTSUP (a request number outside 1 to 7). */
int _icv_iconvctl(struct generic_state *cd, int request, void *arg);

#ifdef __cplusplus
}
#endif

#endif /* ICV_MODULE_H */
