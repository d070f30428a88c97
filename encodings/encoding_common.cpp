/*
 * Packs and unpacks character codes by shifts alone, so the results are the same on either byte
 * order, and values hexadecimal digits.
 */
#include "encodings/encoding_common.h"

#include "generic_iconv/icv_assert.h"

void mb_to_inc(uint32_t *inc, const unsigned char *mb, size_t len) {
  ICV_ASSERT(len <= 4);
  uint32_t code = 0;
  for (size_t i = 0; i < len; ++i)
    code = (code << 8) | mb[i];
  *inc = code;
}

void inc_to_mb(unsigned char mb[4], size_t *len, uint32_t inc) {
  size_t n = 1;
  if (inc >= 0x1000000u)
    n = 4;
  else if (inc >= 0x10000u)
    n = 3;
  else if (inc >= 0x100u)
    n = 2;
  // 0x8140 has n = 2, so the shifts are 8 and 0, writing 0x81 and then 0x40.
  for (size_t i = 0; i < n; ++i)
    mb[i] = static_cast<unsigned char>(inc >> (8 * (n - 1 - i)));
  *len = n;
}

int ascii_hex_to_int(uint32_t inc) {
  if (inc >= '0' && inc <= '9')
    return static_cast<int>(inc - '0');
  if (inc >= 'A' && inc <= 'F')
    return static_cast<int>(inc - 'A' + 10);
  if (inc >= 'a' && inc <= 'f')
    return static_cast<int>(inc - 'a' + 10);
  return -1;
}
