// The per-character plain run of UTF-8 to GB18030, which every kernel of the pair's table
// (utf8_gb18030_kernels.h) uses: the portable kernel for the whole run, the vector kernels for
// what their blocks leave. Characters are read, looked up and written in one tight loop on the
// positions of a run_cursor (generic_iconv_run_cursor.h), none of it through the state.
//
// A character is taken when it is whole and well formed as the strict reader reads it (no
// over-long form, no surrogate), its GB18030 code fits in the room left and, for a byte below
// 0x80, it is no stop byte; that is exactly when the loop's body would read, map and write it
// without a state code. Four-byte UTF-8 (the planes beyond the Basic Multilingual Plane, which
// have no code here) and everything illegal end the run. The two-byte code of a code point is
// read straight from the reverse_two_byte_values of the edition's tables (the template parameter
// Tables, gb18030_tables.h), indexed by the code point; a code point without one (0 there) has a
// four-byte code, found at its computed position in the tables' reverse records, which hold every
// code point of the plane but the surrogates in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"

namespace pairs {

// A three-byte form in the low three bytes of a word whose lowest byte is the first (load_le32):
// a lead byte E0-EF, then two continuation bytes.
inline constexpr uint32_t utf8_three_byte_mask = 0xC0C0F0;
inline constexpr uint32_t utf8_three_byte_bits = 0x8080E0;

// The value of the three-byte form in the low three bytes of such a word.
[[nodiscard]] constexpr uint32_t utf8_three_byte_value(uint32_t word) {
  return (word & 0x0F) << 12 | (word & 0x3F00) >> 2 | (word >> 16 & 0x3F);
}

// The reverse tables of an edition's tables as the arrays that they are, so that the compiler knows
// the bounds of an index into them: the records of the code points, and the two-byte codes by code
// point.
template <class Tables>
[[gnu::always_inline]] inline const map_entry (&reverse_records_of())[Tables::reverse_count] {
  return *reinterpret_cast<const map_entry(*)[Tables::reverse_count]>(Tables::reverse);
}
template <class Tables>
[[gnu::always_inline]] inline const uint16_t (
    &reverse_two_byte_values_of())[GB18030_REVERSE_TWO_BYTE_LEN] {
  return *reinterpret_cast<const uint16_t(*)[GB18030_REVERSE_TWO_BYTE_LEN]>(
      Tables::reverse_two_byte_values);
}

// Writes the four-byte GB18030 code of a code point of U+0080-U+FFFF without a two-byte code at
// the cursor, `read` bytes of input long, when the code point has one (a surrogate has none) and
// it fits; true when it was taken. The code is at the code point's computed position in
// unicode_gbk_tab.
template <class Tables>
[[gnu::always_inline]] inline bool put_four_byte(generic_engine::run_cursor &c, uint32_t cp,
                                                 size_t read) {
  if constexpr (Tables::four_byte_count == 0)
    return false; // a set without four-byte codes (GBK's, GB2312's) has no code for it
  const int32_t index = encodings::ucs4_reverse_index(cp);
  if (index < 0 || c.room_left() < 4)
    return false;
  const uint32_t four = reverse_records_of<Tables>()[index].value;
  c.o[0] = static_cast<unsigned char>(four >> 24);
  c.o[1] = static_cast<unsigned char>(four >> 16);
  c.o[2] = static_cast<unsigned char>(four >> 8);
  c.o[3] = static_cast<unsigned char>(four);
  c.o += 4;
  c.last = c.p;
  c.p += read;
  return true;
}

// Takes the run of two- and three-byte forms at the cursor, before `until`, whose code points have
// four-byte codes (text of the scripts that GB18030 codes in four bytes), from the reverse records
// alone: a record's value tells a four-byte code from a two-byte one, so that these characters
// cost one look-up instead of a missed one in the two-byte codes first. Stops at the first other
// character, which the caller takes.
template <class Tables>
[[gnu::always_inline]] inline void take_four_byte_run(generic_engine::run_cursor &c,
                                                      const unsigned char *until) {
  // The last place where a character may begin: before `until`, with four bytes of input.
  const unsigned char *const last = c.end - c.p < 4 ? c.p : until < c.end - 3 ? until : c.end - 3;
  while (c.p < last && c.out_end - c.o >= 4) {
    const uint32_t word = load_le32(c.p);
    uint32_t cp;
    size_t read;
    if ((word & 0xC0E0) == 0x80C0) {
      // A lead byte C0 or C1 (a value below U+0080) begins nothing.
      cp = (word & 0x1Fu) << 6 | (word >> 8 & 0x3Fu);
      if (cp < 0x80)
        return;
      read = 2;
    } else {
      cp = utf8_three_byte_value(word);
      // An over-long three-byte form has a value below U+0800; a surrogate has no record.
      if ((word & utf8_three_byte_mask) != utf8_three_byte_bits || cp < 0x800)
        return;
      read = 3;
    }
    const int32_t index = encodings::ucs4_reverse_index(cp);
    if (index < 0)
      return;
    const uint32_t code = reverse_records_of<Tables>()[index].value;
    if (code <= 0xFFFF)
      return;
    store_le(c.o, __builtin_bswap32(code));
    c.o += 4;
    c.last = c.p;
    c.p += read;
  }
}

// Writes the GB18030 code of a code point of U+0080-U+FFFF at the cursor, `read` bytes of input
// long, when the code point has one (a surrogate has none) and it fits; true when it was taken.
template <class Tables>
[[gnu::always_inline]] inline bool put_gb18030(generic_engine::run_cursor &c, uint32_t cp,
                                               size_t read) {
  const uint32_t two = reverse_two_byte_values_of<Tables>()[cp];
  if (two != 0) [[likely]] {
    if (c.room_left() < 2)
      return false;
    c.o[0] = static_cast<unsigned char>(two >> 8);
    c.o[1] = static_cast<unsigned char>(two);
    c.o += 2;
    c.last = c.p;
    c.p += read;
    return true;
  }
  return put_four_byte<Tables>(c, cp, read);
}

// Takes the four-byte UTF-8 form at the cursor (F0-F4 and three continuation bytes, a value of
// U+10000-U+10FFFF) as its four-byte GB18030 code, by its position from 90308130 on, when the
// edition maps the other planes (Tables::all_planes) and the code fits; true when it was taken,
// and never for an edition of the Basic Multilingual Plane alone.
template <class Tables>
[[gnu::always_inline]] inline bool take_other_plane(generic_engine::run_cursor &c) {
  if constexpr (Tables::all_planes) {
    if (c.input_left() < 4 || c.room_left() < 4)
      return false;
    const uint32_t word = load_le32(c.p);
    if ((word & 0xC0C0C0F8u) != 0x808080F0u)
      return false;
    const uint32_t cp =
        (word & 0x07u) << 18 | (word & 0x3F00u) << 4 | (word >> 10 & 0xFC0u) | (word >> 24 & 0x3Fu);
    const uint32_t offset = cp - gb18030::supplementary_first_code_point;
    if (offset >= gb18030::supplementary_code_points)
      return false;
    const uint32_t code =
        gb18030::four_byte_code_packed_at(gb18030::supplementary_first_position + offset);
    store_le(c.o, __builtin_bswap32(code));
    c.o += 4;
    c.last = c.p;
    c.p += 4;
    return true;
  } else {
    (void)c;
    return false;
  }
}

// Takes the ASCII bytes that begin the eight at the cursor, up to the first that is not ASCII or
// is a stop byte, when there are eight bytes of input and room: the eight are stored with the old
// values of the room's bytes after those taken put back. True when it took some.
[[gnu::always_inline]] inline bool take_ascii_word(generic_engine::run_cursor &c,
                                                   const generic_engine::ascii_stops &stops) {
  if (c.input_left() < 8 || c.room_left() < 8)
    return false;
  const uint64_t word = load_le64(c.p);
  uint64_t ends = word;
  for (size_t k = 0; k < stops.count; ++k) {
    const uint64_t x = word ^ stops.words[k];
    ends |= (x - generic_engine::ascii_low_bits) & ~x;
  }
  ends &= generic_engine::ascii_high_bits;
  const unsigned taken = ends == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(ends)) / 8;
  if (taken == 0)
    return false;
  const uint64_t kept = taken == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * taken)) - 1;
  store_le(c.o, (word & kept) | (load_le64(c.o) & ~kept));
  c.p += taken;
  c.o += taken;
  c.last = c.p - 1;
  return true;
}

// Takes characters from the cursor on while they are plain and the cursor is before `until` (the
// character that begins before it is taken whole). True when the cursor reached `until`; false
// when it stopped at a character that it does not take, or at the end of the input or the room,
// which ends the run.
template <class Tables>
[[gnu::always_inline]] inline bool take_characters(generic_engine::run_cursor &c,
                                                   const generic_engine::ascii_stops &stops,
                                                   const unsigned char *until) {
  unsigned char sink = 0; // where the second byte of a one-byte form goes
  while (c.p < until) {
    // With four bytes of input and two of room, ASCII and three-byte characters with two-byte
    // codes, the bulk of Chinese text, take one path without a branch between their forms (in
    // Chinese text most ASCII runs are short, so that branch would often be mispredicted): the
    // code, its first byte and the second byte's place are selected. The over-long forms E0
    // 80-9F have values below U+0800; the surrogates have no two-byte code.
    while (c.end - c.p >= 4 && c.out_end - c.o >= 2 && c.p < until) {
      const uint32_t word = load_le32(c.p);
      const uint32_t b0 = word & 0xFF;
      const bool ascii = b0 < 0x80;
      const uint32_t cp = utf8_three_byte_value(word);
      const uint32_t two = reverse_two_byte_values_of<Tables>()[cp];
      const bool three = (unsigned{(word & utf8_three_byte_mask) == utf8_three_byte_bits} &
                          unsigned{two != 0} & unsigned{cp >= 0x800}) != 0;
      if (ascii ? stops.has(static_cast<unsigned char>(b0)) : !three) {
        // A three-byte form without a two-byte code (text of the scripts that GB18030 codes in
        // four bytes) stays in this loop too; everything else goes to the path below (a
        // four-byte form of the other planes too: a test for it here would cost the shorter
        // forms more than it saves the four-byte ones).
        if (ascii || (word & utf8_three_byte_mask) != utf8_three_byte_bits || cp < 0x800 ||
            !put_four_byte<Tables>(c, cp, 3))
          break;
        if constexpr (Tables::four_byte_count != 0)
          take_four_byte_run<Tables>(c, until);
        continue;
      }
      c.o[0] = static_cast<unsigned char>(ascii ? b0 : two >> 8);
      *(ascii ? &sink : c.o + 1) = static_cast<unsigned char>(two);
      c.o += ascii ? 1 : 2;
      c.last = c.p;
      c.p += ascii ? 1 : 3;
      if (ascii && (word & 0x80808000) == 0)
        break; // maybe a longer ASCII run: the path below tries blocks
    }
    if (c.p >= until)
      return true;
    if (c.p == c.end)
      return false;
    // One character: ASCII, or a two- or three-byte form (C2-DF then 80-BF; E0-EF then 80-BF
    // 80-BF, with no over-long form below U+0800), or with the other planes a four-byte one.
    // Everything else ends the run.
    const unsigned char b0 = c.p[0];
    if (b0 < 0x80) [[likely]] {
      if (c.o == c.out_end || stops.has(b0))
        return false;
      if (!generic_engine::take_ascii_blocks(c, stops) && !take_ascii_word(c, stops)) {
        *c.o++ = b0;
        c.last = c.p++;
      }
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (c.input_left() < 2 || (c.p[1] & 0xC0) != 0x80 ||
          !put_gb18030<Tables>(c, (b0 & 0x1Fu) << 6 | (c.p[1] & 0x3Fu), 2))
        return false;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (c.input_left() < 3 || (c.p[1] & 0xC0) != 0x80 || (c.p[2] & 0xC0) != 0x80)
        return false;
      const uint32_t cp = (b0 & 0x0Fu) << 12 | (c.p[1] & 0x3Fu) << 6 | (c.p[2] & 0x3Fu);
      if (cp < 0x800 || !put_gb18030<Tables>(c, cp, 3))
        return false;
    } else if (!take_other_plane<Tables>(c)) {
      return false;
    }
  }
  return true;
}

// A kernel's whole run by the per-character run (generic_engine::run_kernel).
template <class Tables>
[[gnu::always_inline]] inline void take_whole_run(generic_engine::run_cursor &c,
                                                  const generic_engine::ascii_stops &stops) {
  (void)take_characters<Tables>(c, stops, c.end);
}

} // namespace pairs
