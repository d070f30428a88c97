/* The entry points of a conversion module, as an iconv-style host framework calls them by name,
 * with the control requests of _icv_iconvctl. C and C++ alike can include this header; the
 * handle is an opaque pointer to the module's conversion state.
 *
 * Calling order: _icv_open or _icv_open_attr first; then any number of _icv_iconv and
 * _icv_iconvctl calls on the handle; _icv_close last, once. _icv_iconvstr takes no handle: it
 * runs that whole sequence by itself. Failures follow the iconv interface: (size_t)-1, -1 or the
 * handle ICV_INVALID_HANDLE, with errno set. */
#ifndef ICV_ENTRY_POINTS_H
#define ICV_ENTRY_POINTS_H

#include <stddef.h>

#include "icv/conv_flags.h"
#include "icv/export.h"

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
  CTL_GET_DISCARD = 2,  /* *arg = 1 if CONV_DROP_ILLEGAL or CONV_DROP_NON_ID is set, else 0 */
  CTL_GET_TRANSLIT = 3, /* *arg = 1 if CONV_TRANSLIT_NON_ID is set, else 0 */
  CTL_SET_FLAGS = 4,    /* flags = *arg, all 32 bits */
  CTL_SET_DISCARD = 5,  /* *arg != 0 sets both drop flags, 0 clears both; other bits stay */
  CTL_SET_TRANSLIT = 6, /* *arg != 0 sets CONV_TRANSLIT_NON_ID, 0 clears it */
  CTL_GET_RESERVED = 7  /* *arg = the handle's reserved word, which nothing sets */
};

/* A new handle with flags 0, or ICV_INVALID_HANDLE with errno ENOMEM. */
ICV_EXPORT struct generic_state *_icv_open(void);

/* A new handle whose flags are the first argument, all 32 bits; the second is reserved. */
ICV_EXPORT struct generic_state *_icv_open_attr(int flags, void *reserved);

/* Converts from *inbuf to *outbuf, advancing both pointers and lowering both counts by what it
 * consumed and wrote. Returns the number of non-identical conversions, or (size_t)-1 with errno
 * E2BIG, EILSEQ, EINVAL, or EBADF for a null cd. The *outbytesleft bytes at *outbuf belong to
 * the call while it runs: bytes after those it reports written may be stored to meanwhile, and
 * hold their own values again when it returns (so they must be writable, and no other thread may
 * use them during the call). What does not fit (E2BIG) leaves no byte of it there.
 *
 * A null inbuf or *inbuf resets the handle. Between calls a handle may hold characters whose
 * bytes an earlier call consumed: with CONV_UNHEX_ILLEGAL or CONV_UNHEX_NON_ID, the start of an
 * escape cut off by the end of that call's input. A reset with an output buffer writes them out
 * as text and the handle starts anew; one that cannot write them returns (size_t)-1 with E2BIG
 * and keeps them. A reset with a null outbuf or *outbuf writes nothing and keeps them for the
 * next call, which goes on with the escape: the input "IL--4", a reset without an output buffer,
 * then "1 new text" give "A new text". So to start a new text on a reused handle, reset it with
 * an output buffer and take what the reset writes as the end of the previous text. */
ICV_EXPORT size_t _icv_iconv(struct generic_state *cd, const char **inbuf, size_t *inbytesleft,
                             char **outbuf, size_t *outbytesleft);

/* Releases the handle. A null cd sets errno to EBADF and does nothing else. */
ICV_EXPORT void _icv_close(struct generic_state *cd);

/* Converts one whole string with a private handle in string mode. Only CONV_SKIP_NUL and
 * CONV_SUBST_INVALID count. *inlen becomes the input bytes not consumed and *outlen the room
 * left; the two arrays' pointers are not changed. */
ICV_EXPORT size_t _icv_iconvstr(const char *inarray, size_t *inlen, char *outarray, size_t *outlen,
                                int flags);

/* Carries out a control request on the handle: 0, or -1 with errno EBADF (null cd), EINVAL
 * (null arg) or ENOTSUP (a request number outside CTL_GET_FLAGS to CTL_GET_RESERVED). */
ICV_EXPORT int _icv_iconvctl(struct generic_state *cd, int request, void *arg);

#ifdef __cplusplus
}
#endif

#endif /* ICV_ENTRY_POINTS_H */
