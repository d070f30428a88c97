/*
 * Converts between GB18030 bytes and wide character codes that run through the one-, two- and
 * four-byte forms in byte order, so both directions are plain arithmetic without a table. Decoding
 * and encoding are inverses built on the same range constants. Neither uses its handle, so nothing
 * is carried between calls.
 */
#include "icv/gb18030_dense.h"

#include <cerrno>

namespace {

constexpr int FIRST_TWO_BYTE_CODE = 256;
constexpr int FIRST_FOUR_BYTE_CODE = FIRST_TWO_BYTE_CODE + 126 * 190;     // 24196
constexpr int LAST_CODE = FIRST_FOUR_BYTE_CODE + 126 * 10 * 126 * 10 - 1; // 1611795

constexpr bool is_lead(unsigned b) {
  return b >= 0x81 && b <= 0xFE;
}
constexpr bool is_two_byte_trail(unsigned b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}
constexpr bool is_four_byte_digit(unsigned b) {
  return b >= 0x30 && b <= 0x39;
}

} // namespace

int __mbtowc_dense_gb18030(void * /*handle*/, wchar_t *pwc, const char *s, size_t n) {
  if (s == nullptr)
    return 0;
  if (n == 0)
    return -1;
  const auto *mb = reinterpret_cast<const unsigned char *>(s);
  const unsigned b1 = mb[0];
  if (b1 < 0x80) {
    if (pwc != nullptr)
      *pwc = static_cast<wchar_t>(b1);
    return b1 == 0 ? 0 : 1;
  }
  if (!is_lead(b1)) {
    errno = EILSEQ;
    return -1;
  }
  // A sequence cut short also gives -1 but leaves errno alone; only malformed bytes set EILSEQ.
  if (n < 2)
    return -1;
  const unsigned b2 = mb[1];
  if (is_two_byte_trail(b2)) {
    // 0x7F is no trail byte, so trails above the gap shift by one more: 0x7E gives 62, 0x80 gives
    // 63 and 0xFE gives 189.
    const unsigned trail = b2 < 0x80 ? b2 - 0x40 : b2 - 0x41;
    if (pwc != nullptr)
      *pwc =
          static_cast<wchar_t>(FIRST_TWO_BYTE_CODE + static_cast<int>((b1 - 0x81) * 190 + trail));
    return 2;
  }
  if (!is_four_byte_digit(b2)) {
    errno = EILSEQ;
    return -1;
  }
  // A four-byte form needs all four bytes before the third is even looked at.
  if (n < 4)
    return -1;
  const unsigned b3 = mb[2];
  const unsigned b4 = mb[3];
  if (!is_lead(b3) || !is_four_byte_digit(b4)) {
    errno = EILSEQ;
    return -1;
  }
  // Mixed-radix number with the last byte fastest: 81 30 81 30 gives 0, 81 30 82 30 gives 10, and
  // FE 39 FE 39 gives 1587599, which lands on LAST_CODE.
  const unsigned index = (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
  if (pwc != nullptr)
    *pwc = static_cast<wchar_t>(FIRST_FOUR_BYTE_CODE + static_cast<int>(index));
  return 4;
}

int __wctomb_dense_gb18030(void * /*handle*/, char *s, wchar_t wc) {
  if (s == nullptr)
    return 0;
  const int code = static_cast<int>(wc);
  auto *mb = reinterpret_cast<unsigned char *>(s);
  if (code >= 0 && code <= 0x7F) {
    mb[0] = static_cast<unsigned char>(code);
    return 1;
  }
  // Codes above the last four-byte character would need a first byte beyond 0xFE.
  if (code < FIRST_TWO_BYTE_CODE || code > LAST_CODE)
    return -1;
  if (code < FIRST_FOUR_BYTE_CODE) {
    const int a = code - FIRST_TWO_BYTE_CODE;
    const int r = a % 190;
    mb[0] = static_cast<unsigned char>(0x81 + a / 190);
    mb[1] = static_cast<unsigned char>(r < 63 ? 0x40 + r : 0x41 + r);
    return 2;
  }
  // Peels the digits off from the last byte backwards. The range check above keeps the final n /
  // 10 at 125 or less, so the first byte stays within 0xFE.
  int n = code - FIRST_FOUR_BYTE_CODE;
  mb[3] = static_cast<unsigned char>(0x30 + n % 10);
  n /= 10;
  mb[2] = static_cast<unsigned char>(0x81 + n % 126);
  n /= 126;
  mb[1] = static_cast<unsigned char>(0x30 + n % 10);
  mb[0] = static_cast<unsigned char>(0x81 + n / 10);
  return 4;
}
