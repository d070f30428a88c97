#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/icv_assert.h"

namespace detail {

namespace {
constexpr unsigned char MSB = 0x80;
} // namespace

int32_t binsearch(uint32_t key, const map_entry *tab, int32_t count) {
  int32_t lo = 0;
  int32_t hi = count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (key < tab[mid].key)
      hi = mid - 1;
    else if (key > tab[mid].key)
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

int gb18030_to_ucs4(uint32_t *ucs4, const unsigned char *mb, size_t len) {
  uint32_t inc = 0;
  mb_to_inc(&inc, mb, len);
  return gb18030_to_ucs4_fast(inc, ucs4) ? 1 : 0;
}

int ucs4_to_gb18030(unsigned char mb[4], size_t *len, uint32_t ucs4) {
  if (ucs4 < MSB) {
    mb[0] = static_cast<unsigned char>(ucs4);
    *len = 1;
    return 1;
  }
  const map_entry *record =
      indexed_record(unicode_gbk_tab, UNICODE_GBK_TAB_LEN, ucs4_reverse_index(ucs4), ucs4);
  if (record == nullptr)
    return 0;
  // A two-byte code sits below 0x10000; every other value is a four-byte code, so inc_to_mb
  // gives exactly the character's bytes.
  inc_to_mb(mb, len, record->value);
  return 1;
}

int gb18030_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
  // The grouping is the documented precondition's own, on the code's significant bytes: a
  // one-byte code must be ASCII, and any two- or four-byte code is accepted for lookup.
  ICV_ASSERT_TEXT(inc < 0x80 || (inc >= 0x100 && inc <= 0xFFFF) || inc >= 0x1000000,
                  "mb && (len == 1 && *mb < MSB) || len == 2 || len == 4");
  return gb18030_ucs4_form(ucs4, ucs4_len, inc);
}

// Only the first value counts: one character at a time, whatever length the caller passes.
int ucs4_to_gb18030_inc(uint32_t *inc, const uint32_t *ucs4, size_t /*ucs4_len*/) {
  unsigned char mb[4];
  size_t len = 0;
  if (ucs4_to_gb18030(mb, &len, ucs4[0]) == 0)
    return 0;
  mb_to_inc(inc, mb, len);
  return 4;
}

} // namespace detail
