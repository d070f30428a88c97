/*
 * Passes a code through unchanged as one UCS-4 value; INC_NONE stores nothing.
 */
#include "encodings/utf8/utf8.h"

int dummy_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
  if (inc == INC_NONE)
    return -1;
  *ucs4 = inc;
  *ucs4_len = sizeof inc;
  return 4;
}
