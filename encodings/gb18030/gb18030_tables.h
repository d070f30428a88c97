// The lookups on the GB18030 mapping tables, whose records and exported arrays the public header
// declares. The hot path reads the forward tables' values from two internal 16-bit arrays instead,
// which hold the same values in the same order and take a quarter of the cache lines:
//   gb18030_two_byte_values   value of gbk_unicode_tab[i] at i
//   gb18030_four_byte_values  value of gbk4_unicode_tab[i] at i
// and the reverse direction's hot path the two-byte codes of unicode_gbk_tab by code point:
//   gb18030_reverse_two_byte_values  at u, the two-byte code of U+u, or 0 (ASCII, a surrogate, a
//                                    code point with a four-byte code)
// The 2005 and 2022 editions have arrays of their own of each kind, named gb18030_2005_... and
// gb18030_2022_...: the 2000 rows with the few that each edition changes, and their reverse
// records (gb18030_2005_reverse, laid out as unicode_gbk_tab), all internal. Their planes beyond
// the Basic Multilingual Plane follow by rule (gb18030_bytes.h) and have no table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "encodings/gb18030/gb18030_bytes.h"
#include "icv/gb18030_tables.h"

static_assert(std::is_standard_layout_v<map_entry> && std::is_trivial_v<map_entry>);
static_assert(sizeof(map_entry) == 8);
static_assert(offsetof(map_entry, key) == 0 && offsetof(map_entry, value) == 4);

static_assert(static_cast<uint32_t>(GBK_UNICODE_TAB_LEN) == gb18030::two_byte_codes,
              "the two-byte table holds every code");

// Entries of gb18030_reverse_two_byte_values: one per code point of the plane, and a 0 after
// them, so that a 32-bit read at any code point's entry stays within the array.
inline constexpr int32_t GB18030_REVERSE_TWO_BYTE_LEN = 0x10000 + 1;

namespace encodings {

// Generated with the tables; not exported.
[[gnu::visibility("hidden")]] extern const uint16_t gb18030_two_byte_values[GBK_UNICODE_TAB_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t gb18030_four_byte_values[GBK4_UNICODE_TAB_LEN];
[[gnu::visibility(
    "hidden")]] extern const uint16_t gb18030_reverse_two_byte_values[GB18030_REVERSE_TWO_BYTE_LEN];

[[gnu::visibility(
    "hidden")]] extern const uint16_t gb18030_2005_two_byte_values[GBK_UNICODE_TAB_LEN];
[[gnu::visibility(
    "hidden")]] extern const uint16_t gb18030_2005_four_byte_values[GBK4_UNICODE_TAB_LEN];
[[gnu::visibility("hidden")]] extern const map_entry gb18030_2005_reverse[UNICODE_GBK_TAB_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t
    gb18030_2005_reverse_two_byte_values[GB18030_REVERSE_TWO_BYTE_LEN];

[[gnu::visibility(
    "hidden")]] extern const uint16_t gb18030_2022_two_byte_values[GBK_UNICODE_TAB_LEN];
[[gnu::visibility(
    "hidden")]] extern const uint16_t gb18030_2022_four_byte_values[GBK4_UNICODE_TAB_LEN];
[[gnu::visibility("hidden")]] extern const map_entry gb18030_2022_reverse[UNICODE_GBK_TAB_LEN];
[[gnu::visibility("hidden")]] extern const uint16_t
    gb18030_2022_reverse_two_byte_values[GB18030_REVERSE_TWO_BYTE_LEN];

} // namespace encodings

// The tables of the 2000 edition, as the GB18030 sides and lookups below take them: a set of
// tables of one edition or subset names
//   two_byte_values     the value of every two-byte code, at its position
//   four_byte_values    the value of the first four_byte_count four-byte codes, at their positions
//   reverse, reverse_count   the records of code points and their codes, the record of U+u at
//                       ucs4_reverse_index(u) when there is one
//   reverse_two_byte_values  at u, the two-byte code of U+u or 0, GB18030_REVERSE_TWO_BYTE_LEN
//                       entries
//   all_planes          whether the four-byte codes 90308130-E3329A35 are U+10000-U+10FFFF in
//                       order, both ways; the 2000 edition's modules keep to the Basic
//                       Multilingual Plane
//   unit_rule           where the source's illegal units end (gb18030_bytes.h)
struct gb18030_2000_tables {
  static constexpr const uint16_t *two_byte_values = encodings::gb18030_two_byte_values;
  static constexpr const uint16_t *four_byte_values = encodings::gb18030_four_byte_values;
  static constexpr int32_t four_byte_count = GBK4_UNICODE_TAB_LEN;
  static constexpr const map_entry *reverse = unicode_gbk_tab;
  static constexpr int32_t reverse_count = UNICODE_GBK_TAB_LEN;
  static constexpr const uint16_t *reverse_two_byte_values =
      encodings::gb18030_reverse_two_byte_values;
  static constexpr bool all_planes = false;
  static constexpr gb18030::unit_rule unit_rule = gb18030::unit_rule::ending_byte_taken;
};

// The 2005 edition: the 2000 edition with A8BC and 8135F437 exchanged (U+1E3F and U+E7C7), every
// plane, and illegal units that spare ASCII.
struct gb18030_2005_tables {
  static constexpr const uint16_t *two_byte_values = encodings::gb18030_2005_two_byte_values;
  static constexpr const uint16_t *four_byte_values = encodings::gb18030_2005_four_byte_values;
  static constexpr int32_t four_byte_count = GBK4_UNICODE_TAB_LEN;
  static constexpr const map_entry *reverse = encodings::gb18030_2005_reverse;
  static constexpr int32_t reverse_count = UNICODE_GBK_TAB_LEN;
  static constexpr const uint16_t *reverse_two_byte_values =
      encodings::gb18030_2005_reverse_two_byte_values;
  static constexpr bool all_planes = true;
  static constexpr gb18030::unit_rule unit_rule = gb18030::unit_rule::lead_alone;
};

// The 2022 edition: the 2005 edition with 18 two-byte codes moved from Private Use to the
// characters since encoded, whose four-byte codes take the Private Use values.
struct gb18030_2022_tables {
  static constexpr const uint16_t *two_byte_values = encodings::gb18030_2022_two_byte_values;
  static constexpr const uint16_t *four_byte_values = encodings::gb18030_2022_four_byte_values;
  static constexpr int32_t four_byte_count = GBK4_UNICODE_TAB_LEN;
  static constexpr const map_entry *reverse = encodings::gb18030_2022_reverse;
  static constexpr int32_t reverse_count = UNICODE_GBK_TAB_LEN;
  static constexpr const uint16_t *reverse_two_byte_values =
      encodings::gb18030_2022_reverse_two_byte_values;
  static constexpr bool all_planes = true;
  static constexpr gb18030::unit_rule unit_rule = gb18030::unit_rule::lead_alone;
};

namespace encodings {

// The position (gb18030_bytes.h) of a code in gbk_unicode_tab, which holds every two-byte code in
// order, or -1 for a value that is no two-byte code.
[[nodiscard]] constexpr int32_t gb18030_two_byte_index(uint32_t code) {
  const auto b1 = static_cast<unsigned char>(code >> 8);
  const auto b2 = static_cast<unsigned char>(code);
  if (code > 0xFFFFu || !gb18030::is_two_byte_code(b1, b2))
    return -1;
  return static_cast<int32_t>(gb18030::two_byte_position(b1, b2));
}

// The position of a four-byte code in the order of gbk4_unicode_tab, whose codes are the first
// GBK4_UNICODE_TAB_LEN four-byte codes, or -1 for a value that is no four-byte code.
[[nodiscard]] constexpr int32_t gb18030_four_byte_index(uint32_t code) {
  const auto b1 = static_cast<unsigned char>(code >> 24);
  const auto b2 = static_cast<unsigned char>(code >> 16);
  const auto b3 = static_cast<unsigned char>(code >> 8);
  const auto b4 = static_cast<unsigned char>(code);
  if (!gb18030::is_four_byte_code(b1, b2, b3, b4))
    return -1;
  return static_cast<int32_t>(gb18030::four_byte_position(b1, b2, b3, b4));
}

// Position of a code point in unicode_gbk_tab, whose keys are U+0080-U+FFFF less the 2048
// surrogates; -1 for a code point outside them.
[[nodiscard]] constexpr int32_t ucs4_reverse_index(uint32_t ucs4) {
  if (ucs4 < 0x80 || ucs4 > 0xFFFF || (ucs4 >= 0xD800 && ucs4 <= 0xDFFF))
    return -1;
  return static_cast<int32_t>(ucs4 < 0xD800 ? ucs4 - 0x80 : ucs4 - 0x80 - 0x800);
}

// Record of tab at a computed index, accepted only when its key is the one sought: the same
// answer as a binary search of the complete table, in one probe.
[[nodiscard]] inline const map_entry *indexed_record(const map_entry *tab, int32_t count,
                                                     int32_t index, uint32_t key) {
  if (index < 0 || index >= count || tab[index].key != key)
    return nullptr;
  return &tab[index];
}

// UCS-4 value of an internal code: 0x00-0x7F by identity, two- and four-byte codes from their
// tables, and with all_planes the four-byte codes of the other planes by their position. False,
// with nothing stored, for every other value. Gives exactly what a binary search of the tables
// gives: the forward tables hold every code of their range at its computed position, so a
// well-formed code's position alone finds its value. The hot path of the conversion loop may call
// it inline.
template <class Tables = gb18030_2000_tables>
[[nodiscard]] inline bool gb18030_to_ucs4_fast(uint32_t inc, uint32_t *ucs4) {
  if (inc < 0x80) {
    *ucs4 = inc;
    return true;
  }
  if (inc <= 0xFFFF) {
    const int32_t index = gb18030_two_byte_index(inc);
    if (index < 0)
      return false;
    *ucs4 = Tables::two_byte_values[index];
    return true;
  }
  const int32_t index = gb18030_four_byte_index(inc);
  if constexpr (Tables::all_planes) {
    if (index >= Tables::four_byte_count) {
      const auto position = static_cast<uint32_t>(index);
      if (!gb18030::is_supplementary_position(position))
        return false;
      *ucs4 = gb18030::supplementary_first_code_point + position -
              gb18030::supplementary_first_position;
      return true;
    }
  }
  if (index < 0 || index >= Tables::four_byte_count)
    return false;
  *ucs4 = Tables::four_byte_values[index];
  return true;
}

// The internal code (the bytes packed big-endian) of a code point: 0x00-0x7F by identity, the
// others of the Basic Multilingual Plane from the reverse table, and with all_planes those of the
// other planes by their position. False, with nothing stored, for a code point without a code.
template <class Tables = gb18030_2000_tables>
[[nodiscard]] inline bool gb18030_code_of(uint32_t ucs4, uint32_t *inc) {
  if (ucs4 < 0x80) {
    *inc = ucs4;
    return true;
  }
  if constexpr (Tables::all_planes) {
    const uint32_t offset = ucs4 - gb18030::supplementary_first_code_point;
    if (ucs4 >= gb18030::supplementary_first_code_point) {
      if (offset >= gb18030::supplementary_code_points)
        return false;
      *inc = gb18030::four_byte_code_packed_at(gb18030::supplementary_first_position + offset);
      return true;
    }
  }
  const map_entry *record =
      indexed_record(Tables::reverse, Tables::reverse_count, ucs4_reverse_index(ucs4), ucs4);
  if (record == nullptr)
    return false;
  *inc = record->value;
  return true;
}

// The UCS-4 form of an internal code, as inc_to_ucs4 gives it: the value and 4 as its length
// stored, result 4; 0 with nothing stored when the code has no mapping. Inline so that a
// conversion loop can inline it per character.
template <class Tables = gb18030_2000_tables>
[[nodiscard]] inline int gb18030_ucs4_form(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
  uint32_t value = 0;
  if (!gb18030_to_ucs4_fast<Tables>(inc, &value))
    return 0;
  ucs4[0] = value;
  *ucs4_len = 4;
  return 4;
}

} // namespace encodings
