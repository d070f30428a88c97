/* GB18030's dense wide-character code: a compact integer for every syntactically valid GB18030
 * character, the wide-character value of GB18030 text.
 *   0-127            one byte b1:  b1
 *   256-24195        two bytes:    256 + (b1 - 0x81) * 190 + t, t = b2 - 0x40 below 0x80, else
 *                                  b2 - 0x41 (the trail byte 0x7F is skipped)
 *   24196-1611795    four bytes:   24196 + (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81))
 *                                  * 10 + (b4 - 0x30)
 * 128-255, negative codes and codes above 1611795 have no character. The functions follow
 * mbtowc and wctomb with one extra leading handle, which neither reads. */
#ifndef ICV_GB18030_DENSE_H
#define ICV_GB18030_DENSE_H

#include <stddef.h>

#include "icv/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the character at s, looking at no more than n bytes. Returns its length (1, 2 or 4) or
 * 0 for NUL, with the code stored in *pwc when pwc is not null; 0 for a null s (no shift state).
 * -1 with errno unchanged when the bytes run out (n is 0, or too short for the second byte or the
 * four-byte form); -1 with errno EILSEQ for malformed bytes. Nothing is stored on failure. */
ICV_EXPORT int __mbtowc_dense_gb18030(void *handle, wchar_t *pwc, const char *s, size_t n);

/* Writes the bytes of code wc to s (room for 4) and returns their count (code 0 writes one zero
 * byte); 0 for a null s. -1, nothing written and errno unchanged for a code with no character. */
ICV_EXPORT int __wctomb_dense_gb18030(void *handle, char *s, wchar_t wc);

#ifdef __cplusplus
}
#endif

#endif /* ICV_GB18030_DENSE_H */
