/* The behaviour flags of a conversion handle, as the host's iconv interface fixes them: the word
 * that _icv_open_attr takes and that the control requests of _icv_iconvctl read and set. A handle
 * stores the word as it is given; bits not listed here have no effect and read back unchanged. */
#ifndef ICV_CONV_FLAGS_H
#define ICV_CONV_FLAGS_H

enum icv_conv_flag {
  CONV_SKIP_NUL = 0x0001,       /* string conversion: a NUL is consumed, and nothing written */
  CONV_SUBST_INVALID = 0x0002,  /* illegal input -> the target's replacement character */
  CONV_DROP_ILLEGAL = 0x0100,   /* illegal input is dropped */
  CONV_HEX_ILLEGAL = 0x0200,    /* each illegal byte -> "IL--" and two hexadecimal digits */
  CONV_UNHEX_ILLEGAL = 0x0400,  /* "IL--XX" in the input -> the byte XX */
  CONV_DROP_NON_ID = 0x0800,    /* a character the target cannot represent is dropped */
  CONV_HEX_NON_ID = 0x1000,     /* each byte of such a character -> "NI--" and two digits */
  CONV_UNHEX_NON_ID = 0x2000,   /* "NI--XX" in the input -> the byte XX */
  CONV_TRANSLIT_NON_ID = 0x4000 /* such a character is transliterated */
};

#endif /* ICV_CONV_FLAGS_H */
