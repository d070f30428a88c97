/* A C program linked against the module that includes the public headers, calls every entry
 * point and reads the exported data: the headers are valid C, and their declarations, laid out
 * by a C compiler, reach the module's definitions. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "icv/descriptors.h"
#include "icv/entry_points.h"
#include "icv/gb18030_dense.h"
#include "icv/gb18030_tables.h"

/* Counted up by CHECK and turned into the exit status by main. */
static int failures;

/* A failed check is reported and counted, but the function goes on, so code that depends on a
   condition must test it again and return. The do-while wrapper makes the macro a single statement
   that takes a semicolon. */
#define CHECK(cond)                                                                                \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                     \
      ++failures;                                                                                  \
    }                                                                                              \
  } while (0)

static void converts_through_a_handle(void) {
  struct generic_state *cd = _icv_open();
  CHECK(cd != ICV_INVALID_HANDLE);
  /* CHECK does not stop the function; this return keeps the invalid handle out of the calls below. */
  if (cd == ICV_INVALID_HANDLE)
    return;
  const char input[] = "A\xB0\xA1";
  const char *in = input;
  /* Three, not sizeof input, which would also convert the terminating NUL. */
  size_t in_left = 3;
  char output[10];
  char *out = output;
  size_t out_left = sizeof output;
  CHECK(_icv_iconv(cd, &in, &in_left, &out, &out_left) == 0);
  /* A stays one byte and B0 A1 becomes three, so 4 of the 10 bytes are used and 6 remain. */
  CHECK(in_left == 0 && out_left == 6);
  CHECK(memcmp(output, "A\xE5\x95\x8A", 4) == 0);
  /* Null input pointers ask for a reset; with nothing held back it returns 0. */
  CHECK(_icv_iconv(cd, NULL, NULL, &out, &out_left) == 0);
  _icv_close(cd);
}

static void controls_the_flags(void) {
  struct generic_state *cd = _icv_open_attr(CONV_TRANSLIT_NON_ID, NULL);
  CHECK(cd != ICV_INVALID_HANDLE);
  if (cd == ICV_INVALID_HANDLE)
    return;
  int32_t value = 0;
  CHECK(_icv_iconvctl(cd, CTL_GET_TRANSLIT, &value) == 0 && value == 1);
  value = 1;
  CHECK(_icv_iconvctl(cd, CTL_SET_DISCARD, &value) == 0);
  /* Setting discard turns on both drop flags and keeps the transliteration flag given at open. */
  CHECK(_icv_iconvctl(cd, CTL_GET_FLAGS, &value) == 0 &&
        value == (CONV_TRANSLIT_NON_ID | CONV_DROP_ILLEGAL | CONV_DROP_NON_ID));
  /* Cleared first, so that the value tested afterwards comes from this call. */
  errno = 0;
  CHECK(_icv_iconvctl(cd, CTL_GET_RESERVED + 1, &value) == -1 && errno == ENOTSUP);
  errno = 0;
  CHECK(_icv_iconvctl(NULL, CTL_GET_FLAGS, &value) == -1 && errno == EBADF);
  _icv_close(cd);
  errno = 0;
  _icv_close(NULL);
  CHECK(errno == EBADF);
}

static void converts_a_string(void) {
  const char input[] = "A\x81";
  size_t in_len = 2;
  char output[8];
  size_t out_len = sizeof output;
  errno = 0;
  /* The input ends after the lead byte 81. With flags 0 the call fails there, having converted A,
     and both lengths come back as what is left. */
  CHECK(_icv_iconvstr(input, &in_len, output, &out_len, 0) == (size_t)-1 && errno == EINVAL);
  CHECK(in_len == 1 && out_len == sizeof output - 1 && output[0] == 'A');
  /* The first call changed both lengths, so they have to be set again. */
  in_len = 2;
  out_len = sizeof output;
  /* Here substitution also covers a character cut off by the end of the string, whereas a handle
     conversion reports EINVAL for one even under that flag. The output is A plus the three bytes
     of U+FFFD, 4 in all. */
  CHECK(_icv_iconvstr(input, &in_len, output, &out_len, CONV_SUBST_INVALID) == 0);
  CHECK(in_len == 0 && out_len == sizeof output - 4);
  CHECK(memcmp(output, "A\xEF\xBF\xBD", 4) == 0);
}

static void reads_the_exported_data(void) {
  CHECK(sizeof(struct encoding_desc) == 17 * sizeof(void *));
  CHECK(utf8_desc.non_id_chars_len == 4 && utf8_desc.non_id_chars[0] == 0xFFFD);
  CHECK(gb18030_desc.illegal_prefix_len == 16 && gb18030_desc.illegal_prefix[0] == 'I');
  CHECK(gb18030_desc.init_udata == NULL && utf8_desc.init_udata != NULL);
  uint32_t ucs4[2] = {0, 0};
  size_t ucs4_len = 0;
  /* The two bytes B0 A1 are passed as one number, high byte first. The length that comes back
     counts bytes, so 4 means one UCS-4 value. */
  CHECK(gb18030_desc.inc_to_ucs4(ucs4, &ucs4_len, 0xB0A1) > 0);
  CHECK(ucs4[0] == 0x554A && ucs4_len == 4);

  CHECK(sizeof(struct map_entry) == 8);
  CHECK(gbk_unicode_tab[0].key == 0x8140 && gbk_unicode_tab[0].value == 0x4E02);
  /* Indexing by the length constant checks that the header's constant reaches the last entry. Its
     key packs the bytes 84 31 A4 39 in the same high-first order. */
  CHECK(gbk4_unicode_tab[GBK4_UNICODE_TAB_LEN - 1].key == 0x8431A439);
  CHECK(unicode_gbk_tab[0].key == 0x80);

  wchar_t wc = 0;
  /* The dense wide value is not Unicode: 81 40 gives 256 here, while the table above maps it to
     4E02. */
  CHECK(__mbtowc_dense_gb18030(NULL, &wc, "\x81\x40", 2) == 2 && wc == 256);
  char mb[4];
  /* There are 126 lead bytes times 190 trail bytes, or 23940 two-byte codes, and 256 + 23940 =
     24196, so the first four-byte code follows directly after them. */
  CHECK(__wctomb_dense_gb18030(NULL, mb, 24196) == 4 && memcmp(mb, "\x81\x30\x81\x30", 4) == 0);
}

int main(void) {
  converts_through_a_handle();
  controls_the_flags();
  converts_a_string();
  reads_the_exported_data();
  if (failures != 0)
    fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
