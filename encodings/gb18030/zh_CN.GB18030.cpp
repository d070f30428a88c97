#include "icv/gb18030_dense.h"

#include <cerrno>

#include "encodings/gb18030/gb18030_bytes.h"

namespace {

// The dense code of a two-byte code is its position after the 256 codes of single bytes, that of a
// four-byte code its position after the two-byte codes.
constexpr int FIRST_TWO_BYTE_CODE = 256;
constexpr int FIRST_FOUR_BYTE_CODE =
    FIRST_TWO_BYTE_CODE + static_cast<int>(gb18030::two_byte_codes);
constexpr int LAST_CODE = FIRST_FOUR_BYTE_CODE + static_cast<int>(gb18030::four_byte_codes) - 1;
static_assert(FIRST_FOUR_BYTE_CODE == 24196 && LAST_CODE == 1611795);

} // namespace

int __mbtowc_dense_gb18030(void * /*handle*/, wchar_t *pwc, const char *s, size_t n) {
  if (s == nullptr)
    return 0;
  if (n == 0)
    return -1;
  const auto *mb = reinterpret_cast<const unsigned char *>(s);
  const unsigned char b1 = mb[0];
  if (b1 < 0x80) {
    if (pwc != nullptr)
      *pwc = static_cast<wchar_t>(b1);
    return b1 == 0 ? 0 : 1;
  }
  if (!gb18030::is_lead(b1)) {
    errno = EILSEQ;
    return -1;
  }
  if (n < 2)
    return -1;
  const unsigned char b2 = mb[1];
  if (gb18030::is_two_byte_trail(b2)) {
    if (pwc != nullptr)
      *pwc = static_cast<wchar_t>(FIRST_TWO_BYTE_CODE +
                                  static_cast<int>(gb18030::two_byte_position(b1, b2)));
    return 2;
  }
  if (!gb18030::is_digit(b2)) {
    errno = EILSEQ;
    return -1;
  }
  // A four-byte form needs all four bytes before the third is even looked at.
  if (n < 4)
    return -1;
  const unsigned char b3 = mb[2];
  const unsigned char b4 = mb[3];
  if (!gb18030::is_lead(b3) || !gb18030::is_digit(b4)) {
    errno = EILSEQ;
    return -1;
  }
  if (pwc != nullptr)
    *pwc = static_cast<wchar_t>(FIRST_FOUR_BYTE_CODE +
                                static_cast<int>(gb18030::four_byte_position(b1, b2, b3, b4)));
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
    gb18030::two_byte_code_at(static_cast<uint32_t>(code - FIRST_TWO_BYTE_CODE), mb);
    return 2;
  }
  gb18030::four_byte_code_at(static_cast<uint32_t>(code - FIRST_FOUR_BYTE_CODE), mb);
  return 4;
}
