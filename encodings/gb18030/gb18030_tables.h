// The lookups on the GB18030 mapping tables, whose records and exported arrays the public header
// declares. The hot path reads the forward tables' values from two internal 16-bit arrays instead,
// which hold the same values in the same order and take a quarter of the cache lines:
//   gb18030_two_byte_values   value of gbk_unicode_tab[i] at i
//   gb18030_four_byte_values  value of gbk4_unicode_tab[i] at i
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "icv/gb18030_tables.h"

static_assert(std::is_standard_layout_v<map_entry> && std::is_trivial_v<map_entry>);
static_assert(sizeof(map_entry) == 8);
static_assert(offsetof(map_entry, key) == 0 && offsetof(map_entry, value) == 4);

namespace detail {

// Generated with the tables; not exported.
[[gnu::visibility("hidden")]] extern const uint16_t gb18030_two_byte_values[GBK_UNICODE_TAB_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t gb18030_four_byte_values[GBK4_UNICODE_TAB_LEN];

// Index of the record of tab[0..count) whose key is `key`, or -1 (also for a count of 0 or less).
[[nodiscard]] int32_t binsearch(uint32_t key, const map_entry *tab, int32_t count);

// Position of a two-byte code in gbk_unicode_tab, which holds every two-byte code in order:
// 190 trail bytes per lead byte, trail 0x7F skipped so that 0x80 follows 0x7E. The bytes are a
// lead byte and a two-byte trail byte.
[[nodiscard]] constexpr uint32_t gb18030_two_byte_position(uint32_t b1, uint32_t b2) {
  return (b1 - 0x81) * 190 + (b2 < 0x80 ? b2 - 0x40 : b2 - 0x41);
}

// gb18030_two_byte_position of a code, or -1 for a value that is no two-byte code.
[[nodiscard]] constexpr int32_t gb18030_two_byte_index(uint32_t code) {
  const uint32_t b1 = code >> 8;
  const uint32_t b2 = code & 0xFFu;
  if (b1 < 0x81 || b1 > 0xFE || b2 < 0x40 || b2 == 0x7F || b2 == 0xFF)
    return -1;
  return static_cast<int32_t>(gb18030_two_byte_position(b1, b2));
}

// Linear position of a four-byte code's bytes: b1 0x81-0xFE, b2 0x30-0x39, b3 0x81-0xFE, b4
// 0x30-0x39 counted as digits of radix 126, 10, 126, 10. 0x81308130 has position 0, 0xFE39FE39
// position 1587599.
[[nodiscard]] constexpr uint32_t gb18030_four_byte_position(uint32_t b1, uint32_t b2, uint32_t b3,
                                                            uint32_t b4) {
  return (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

// gb18030_four_byte_position of a code, or -1 for a value that is no four-byte code.
[[nodiscard]] constexpr int32_t gb18030_four_byte_index(uint32_t code) {
  const uint32_t b1 = code >> 24;
  const uint32_t b2 = (code >> 16) & 0xFFu;
  const uint32_t b3 = (code >> 8) & 0xFFu;
  const uint32_t b4 = code & 0xFFu;
  if (b1 < 0x81 || b1 > 0xFE || b2 < 0x30 || b2 > 0x39 || b3 < 0x81 || b3 > 0xFE || b4 < 0x30 ||
      b4 > 0x39)
    return -1;
  return static_cast<int32_t>(gb18030_four_byte_position(b1, b2, b3, b4));
}

// Position of a code point in unicode_gbk_tab, whose keys are U+0080-U+FFFF less the 2048
// surrogates; -1 for a code point outside them.
[[nodiscard]] constexpr int32_t ucs4_reverse_index(uint32_t ucs4) {
  if (ucs4 < 0x80 || ucs4 > 0xFFFF || (ucs4 >= 0xD800 && ucs4 <= 0xDFFF))
    return -1;
  return static_cast<int32_t>(ucs4 < 0xD800 ? ucs4 - 0x80 : ucs4 - 0x80 - 0x800);
}

// Record of tab at a computed index, accepted only when its key is the one sought: the same
// answer as binsearch over the complete table, in one probe.
[[nodiscard]] inline const map_entry *indexed_record(const map_entry *tab, int32_t count,
                                                     int32_t index, uint32_t key) {
  if (index < 0 || index >= count || tab[index].key != key)
    return nullptr;
  return &tab[index];
}

// UCS-4 value of an internal code: 0x00-0x7F by identity, two- and four-byte codes from their
// tables. False, with nothing stored, for every other value. Gives exactly what binsearch over
// the tables gives: the forward tables hold every code of their range at its computed position,
// so a well-formed code's position alone finds its value. The hot path of the conversion loop may
// call it inline.
[[nodiscard]] inline bool gb18030_to_ucs4_fast(uint32_t inc, uint32_t *ucs4) {
  if (inc < 0x80) {
    *ucs4 = inc;
    return true;
  }
  if (inc <= 0xFFFF) {
    const int32_t index = gb18030_two_byte_index(inc);
    if (index < 0)
      return false;
    *ucs4 = gb18030_two_byte_values[index];
    return true;
  }
  const int32_t index = gb18030_four_byte_index(inc);
  if (index < 0 || index >= GBK4_UNICODE_TAB_LEN)
    return false;
  *ucs4 = gb18030_four_byte_values[index];
  return true;
}

// Lookup on a character's unpacked bytes (len 1, 2 or 4): 1 with *ucs4 stored, or 0.
[[nodiscard]] int gb18030_to_ucs4(uint32_t *ucs4, const unsigned char *mb, size_t len);

// The GB18030 bytes of a code point: 1 with mb[0..*len) stored (1, 2 or 4 bytes), or 0.
[[nodiscard]] int ucs4_to_gb18030(unsigned char mb[4], size_t *len, uint32_t ucs4);

// The UCS-4 form of an internal code, as inc_to_ucs4 gives it: the value and 4 as its length
// stored, result 4; 0 with nothing stored when the code has no mapping. Inline so that a
// conversion loop can inline it per character.
[[nodiscard]] inline int gb18030_ucs4_form(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
  uint32_t value = 0;
  if (!gb18030_to_ucs4_fast(inc, &value))
    return 0;
  ucs4[0] = value;
  *ucs4_len = 4;
  return 4;
}

// inc_to_ucs4 of the GB18030 descriptor: gb18030_ucs4_form of a code that has 1 byte below 0x80,
// or 2 or 4 significant bytes (the reader never produces anything else), which it checks.
[[nodiscard]] int gb18030_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);

// ucs4_to_inc of the GB18030 descriptor. Stores the internal code of the first UCS-4 value
// (ucs4_len is not consulted) and returns 4; returns 0 with nothing stored for a surrogate or a
// code point above U+FFFF.
[[nodiscard]] int ucs4_to_gb18030_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

} // namespace detail
