/* The generic conversion engine's exported interface: the encoding-descriptor record through
 * which the engine knows an encoding, and the engine's open, close and conversion. The engine
 * knows no encoding; everything it knows of one comes through the slots of an encoding_desc.
 * The conversion state is opaque here: its layout is private to the module. */
#ifndef ICV_ENGINE_H
#define ICV_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#include "icv/export.h"

#ifdef __cplusplus
extern "C" {
#endif

struct generic_state;

/* The slots of an encoding descriptor. Readers and writers report problems only through the
 * state code of st (E2BIG, EINVAL, EILSEQ) and return signed byte counts; a result of 0 or less
 * from a writer or a mapping is a failure. Only init_udata reports through errno. */

/* Value 0-15 of a hexadecimal digit character given as an internal code, otherwise -1. */
typedef int (*hex_to_int_fn)(uint32_t inc);
/* Makes the private record (with malloc) when *udata is null, then puts it in its initial state.
 * Greater than 0 on success; 0 or less with errno set on failure. A null slot: no private data. */
typedef int (*init_udata_fn)(void **udata);
/* Checkpoint the private data, and roll it back to the last checkpoint. Null slot: nothing to do.
 */
typedef void (*save_udata_fn)(void *udata);
typedef void (*restore_udata_fn)(void *udata);
/* Reads one character from inbuf (inbytesleft >= 1) and stores its internal code in *inc.
 * Returns the bytes the character occupies (at least 1), leaving *inc untouched when the bytes
 * form no character. EILSEQ: the result is the extent of the illegal unit. EINVAL: the input ends
 * inside a character; the result counts the bytes a string-mode policy treats as that character. */
typedef int (*read_char_fn)(struct generic_state *st, const unsigned char *inbuf,
                            size_t inbytesleft, uint32_t *inc);
/* Writes one character. Returns the bytes written (at least 1); when it does not fit, writes
 * nothing, sets E2BIG and returns 0. */
typedef int (*output_char_fn)(struct generic_state *st, uint32_t inc, unsigned char *outbuf,
                              size_t outbytesleft);
/* Writes the closing sequence at a reset; E2BIG in the state code when it does not fit.
 * Returns the bytes written. A null slot: the encoding has no closing sequence. */
typedef int (*output_reset_fn)(struct generic_state *st, unsigned char *outbuf,
                               size_t outbytesleft);
/* Internal code to UCS-4: stores the form and its length in bytes, returns greater than 0; 0 or
 * less when the code has no UCS-4 form (the character is illegal). */
typedef int (*inc_to_ucs4_fn)(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
/* UCS-4 to internal code(s): returns the bytes of internal codes stored, a positive multiple of
 * 4; 0 or less when the encoding cannot represent the character (it is non-identical). */
typedef int (*ucs4_to_inc_fn)(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

/* An encoding descriptor: 17 pointer-sized slots in this order. The exported instances make the
 * order and width part of the module's interface. An optional slot may be null. */
struct encoding_desc {
  const uint32_t *non_id_chars;   /* replacement character(s) when this encoding is the target */
  size_t non_id_chars_len;        /* their length in bytes */
  const uint32_t *non_id_prefix;  /* "NI--", looked for by hex-escape restoration */
  size_t non_id_prefix_len;       /* 16 */
  const uint32_t *illegal_prefix; /* "IL--" */
  size_t illegal_prefix_len;      /* 16 */
  hex_to_int_fn hex_to_int;
  init_udata_fn init_udata;       /* optional */
  save_udata_fn save_udata;       /* optional */
  restore_udata_fn restore_udata; /* optional */
  read_char_fn read_char;
  read_char_fn read_wchar; /* optional: reads from a stream of 32-bit wide characters */
  output_char_fn output_char;
  output_char_fn output_wchar;  /* optional: writes to a stream of wide characters */
  output_reset_fn output_reset; /* optional */
  inc_to_ucs4_fn inc_to_ucs4;
  ucs4_to_inc_fn ucs4_to_inc;
};

/* Fills a state whose from_enc and to_enc are set: the descriptors' private data and the
 * transliteration library. 1 on success, 0 on failure (errno as the failing initialiser set it). */
ICV_EXPORT int _generic_iconv_open(struct generic_state *st);
/* Frees the private data and unloads the transliteration library; the state itself stays. */
ICV_EXPORT void _generic_iconv_close(struct generic_state *st);
/* Converts (or, with a null inbuf or *inbuf, resets) as iconv(3) does. Returns the number of
 * non-identical conversions, or (size_t)-1 with errno set. */
ICV_EXPORT size_t _generic_iconv(struct generic_state *st, const char **inbuf, size_t *inbytesleft,
                                 char **outbuf, size_t *outbytesleft);

#ifdef __cplusplus
}
#endif

#endif /* ICV_ENGINE_H */
