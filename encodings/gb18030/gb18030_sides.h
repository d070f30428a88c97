// GB18030 as the loop sees it (generic_iconv/generic_iconv_ops.h): its source side, with what
// plain runs use to classify its bytes and look up their values, and its target side; the
// one definition of the encoding, from which its descriptor is made (gb18030_desc.cpp). Both take
// the tables of an edition or subset (gb18030_tables.h) and the descriptor that they make with
// them, so one source and one target serve every edition: gb18030_source and gb18030_target are
// those of the 2000 edition, gb18030_desc; those of the 2005 and 2022 editions are in
// gb18030_editions.h. The tables' all_planes and unit_rule choose, at compile time, whether the
// other planes map and where an illegal unit ends.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/icv_assert.h"

// No private data and no closing sequence; the operations set nothing of the state but its code.
template <class Tables, const encoding_desc *Desc>
struct gb18030_source_of : generic_engine::fixed_side<Desc>, generic_engine::no_private_data {
  using tables = Tables;
  static constexpr bool touches_only_errno = true;
  // A byte below 0x80 is the character of that code point.
  static constexpr bool ascii_input = true;

  static int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return encodings::read_gb18030(st, in, left, inc, Tables::unit_rule);
  }
  static int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return encodings::read_gb18030_wchar(st, in, left, inc);
  }
  static int hex_to_int(const generic_state *, uint32_t inc) { return ascii_hex_to_int(inc); }
  static int inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    return encodings::gb18030_ucs4_form<Tables>(ucs4, ucs4_len, inc);
  }
  // The descriptor's inc_to_ucs4 takes a code of 1 byte below 0x80, or of 2 or 4 significant
  // bytes (the reader never produces anything else); the grouping of the text is the documented
  // precondition's own, on the code's significant bytes.
  static void check_inc_to_ucs4(uint32_t inc) {
    ICV_ASSERT_TEXT(inc < 0x80 || (inc >= 0x100 && inc <= 0xFFFF) || inc >= 0x1000000,
                    "mb && (len == 1 && *mb < MSB) || len == 2 || len == 4");
  }

  // For plain runs, which classify the bytes with gb18030_bytes.h. The tables hold every code of
  // their range in order, so once the byte classes say that the bytes are a code, its value is at
  // the code's position in the 16-bit value arrays.

  // The value of the two-byte code b1 b2 when gb18030::is_two_byte_code(b1, b2) holds; some value
  // of the table otherwise (the position is computed and clamped without a branch on the classes,
  // so that the lookup can start before the test ends).
  static uint32_t two_byte_value(unsigned char b1, unsigned char b2) {
    const uint32_t position = gb18030::two_byte_position(b1, b2);
    return Tables::two_byte_values[position < gb18030::two_byte_codes ? position : 0];
  }

  // Whether p[0..4) is a four-byte code of the four-byte table, with its value stored. The codes
  // of the other planes (all_planes) are not in the table: false for them too.
  static bool four_byte_value(const unsigned char *p, uint32_t *value) {
    if (!gb18030::is_four_byte_code(p[0], p[1], p[2], p[3]))
      return false;
    const uint32_t position = gb18030::four_byte_position(p[0], p[1], p[2], p[3]);
    if (position >= static_cast<uint32_t>(Tables::four_byte_count))
      return false;
    *value = Tables::four_byte_values[position];
    return true;
  }

  // The length of the illegal unit at in[0..left) (left at least 1), or 0 where there is none:
  // the count that read_char returns with EILSEQ, or 4 for a whole four-byte code that has no
  // UCS-4 form; 0 for a character that reads and maps, and for input that ends inside a character
  // (EINVAL). The bytes alone tell it, so the loop finds the illegal units between plain runs
  // without a read through the state (generic_iconv_composed_ops.h).
  static size_t illegal_unit_length(const unsigned char *in, size_t left) {
    if constexpr (Tables::unit_rule == gb18030::unit_rule::lead_alone)
      return lead_alone_unit_length(in, left);
    if (in[0] < 0x80)
      return 0;
    if (left < 4) {
      // Too short for a four-byte code, so the grammar alone tells the unit.
      const gb18030::unit unit = gb18030::read_unit(in, left);
      return unit.kind == gb18030::unit_kind::illegal ? unit.length : 0;
    }
    // The grammar's checks as bits, one per byte that can end the unit: the first bit set is its
    // last byte. Computed without a branch, since a text's illegal units come in every kind.
    const unsigned first = unit_checks[in[0]];
    const unsigned second = unit_checks[in[1]];
    const uint32_t code =
        uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
    // Once the bytes' classes make a four-byte code, its order is that of its position.
    const unsigned unmapped = code >= first_unmapped_four_byte_code;
    const unsigned ends = (first & 1u) | (second & 2u) | (unit_checks[in[2]] & 4u) |
                          (unit_checks[in[3]] & 8u) | unmapped << 3 | 1u << 4;
    const auto last = static_cast<unsigned>(std::countr_zero(ends));
    // A lead byte and a trail byte, or a whole four-byte code that maps (no bit below the fifth).
    const unsigned character = ((second >> 4) & ~first & 1u) | last >> 2;
    return character != 0 ? 0 : last + 1;
  }

private:
  // illegal_unit_length by the rule that spares ASCII, with the same checks: where the grammar
  // stops at a byte, the lead alone is the unit, but for a byte of 0x80 or more second (no trail
  // byte there, so 0xFF), which goes with it; a whole four-byte code without a character is a unit
  // of four. Every two-byte code maps.
  static size_t lead_alone_unit_length(const unsigned char *in, size_t left) {
    if (in[0] < 0x80)
      return 0;
    if (left < 4) {
      const gb18030::unit unit = gb18030::read_unit(in, left, gb18030::unit_rule::lead_alone);
      return unit.kind == gb18030::unit_kind::illegal ? unit.length : 0;
    }
    const uint32_t code =
        uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
    // Every check of the four bytes at once, with bit 6 for a whole four-byte code without a
    // character; the table tells the length from them.
    const unsigned checks = (unit_checks[in[0]] & 1u) | (unit_checks[in[1]] & 0x32u) |
                            (unit_checks[in[2]] & 4u) | (unit_checks[in[3]] & 8u) |
                            four_byte_code_unmapped(code) << 6;
    return lead_alone_lengths[checks];
  }

  // Whether the four-byte code, packed as the reader packs it, has no character once the bytes'
  // classes make it a four-byte code (its order is then that of its position): it is past the
  // four-byte table and, where the other planes map, outside them.
  static constexpr unsigned four_byte_code_unmapped(uint32_t code) {
    if constexpr (Tables::all_planes)
      return unsigned{code - first_unmapped_four_byte_code <
                      first_supplementary_code - first_unmapped_four_byte_code} |
             unsigned{code > last_supplementary_code};
    else
      return code >= first_unmapped_four_byte_code;
  }

  // The length of the lead-alone rule's unit for each set of lead_alone_unit_length's checks (bits
  // 0-3 and 5 of unit_checks at their places, bit 4 the second byte's, bit 6 a four-byte code
  // without a character), by the first check that fails: no lead byte first, a unit of 1; a trail
  // byte second, a two-byte code, 0; a byte of 0x80 or more second that no four-byte code has
  // there, 2; any other byte that stops the grammar, the lead alone, 1; a whole four-byte code, 4
  // without a character and 0 with one.
  static constexpr std::array<unsigned char, 128> lead_alone_lengths = [] {
    std::array<unsigned char, 128> lengths{};
    for (unsigned checks = 0; checks < lengths.size(); ++checks) {
      unsigned length = 0;
      if ((checks & 1u) != 0)
        length = 1;
      else if ((checks & 0x10u) != 0)
        length = 0;
      else if ((checks & 0x20u) != 0)
        length = 2;
      else if ((checks & 0x0Eu) != 0)
        length = 1;
      else if ((checks & 0x40u) != 0)
        length = 4;
      lengths[checks] = static_cast<unsigned char>(length);
    }
    return lengths;
  }();

  // For illegal_unit_length, per byte value: bit k (0-3) when the byte cannot stand at place k of
  // a unit by the grammar of gb18030_bytes.h (no lead byte first, neither a trail byte nor the
  // start of a four-byte code second, then not the next byte of a four-byte code), bit 4 when it
  // is a trail byte, which ends a two-byte code second, and by the lead-alone rule bit 5 when it is
  // a byte of 0x80 or more that cannot stand second, which that rule's unit takes with the lead.
  static constexpr std::array<unsigned char, 256> unit_checks = [] {
    std::array<unsigned char, 256> checks{};
    for (unsigned value = 0; value < checks.size(); ++value) {
      const auto b = static_cast<unsigned char>(value);
      unsigned bits = unsigned{!gb18030::is_lead(b)} | unsigned{gb18030::is_two_byte_trail(b)} << 4;
      for (unsigned place = 1; place < 4; ++place) {
        const bool fits = gb18030::fits_four_byte_place(place, b) ||
                          (place == 1 && gb18030::is_two_byte_trail(b));
        bits |= unsigned{!fits} << place;
      }
      if (Tables::unit_rule == gb18030::unit_rule::lead_alone)
        bits |= unsigned{b >= 0x80 && (bits & 2u) != 0} << 5;
      checks[value] = static_cast<unsigned char>(bits);
    }
    return checks;
  }();

  // The four-byte code after the last one of the four-byte table, and the first and last of the
  // other planes, packed as the reader packs them.
  static constexpr uint32_t first_unmapped_four_byte_code =
      gb18030::four_byte_code_packed_at(static_cast<uint32_t>(Tables::four_byte_count));
  static constexpr uint32_t first_supplementary_code =
      gb18030::four_byte_code_packed_at(gb18030::supplementary_first_position);
  static constexpr uint32_t last_supplementary_code = gb18030::four_byte_code_packed_at(
      gb18030::supplementary_first_position + gb18030::supplementary_code_points - 1);
};

// What every target that writes GB18030's codes shares (the editions' and the two-byte sets'):
// the internal code is the code's bytes packed big-endian, written by GB18030's writer and dense
// code; which code points have codes is each target's own ucs4_to_inc.
template <const encoding_desc *Desc>
struct gb18030_code_target : generic_engine::fixed_side<Desc>,
                             generic_engine::no_private_data,
                             generic_engine::no_output_reset {
  static constexpr bool touches_only_errno = true;
  // A code below 0x80 is its one byte.
  static constexpr bool ascii_output = true;

  // The replacement written for an illegal or non-identical character.
  static constexpr uint32_t replacement[1] = {'?'};
  static constexpr const uint32_t *non_id_chars(const generic_state *) { return replacement; }
  static constexpr size_t non_id_chars_len(const generic_state *) { return sizeof replacement; }

  static int output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return encodings::output_gb18030_char(st, inc, out, left);
  }
  static int output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return encodings::output_gb18030_wchar(st, inc, out, left);
  }
};

template <class Tables, const encoding_desc *Desc>
struct gb18030_target_of : gb18030_code_target<Desc> {
  using tables = Tables;
  // Only the first value counts: one character at a time, whatever length the caller passes.
  // Returns 0 with nothing stored for a code point without a code.
  static int ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4, size_t) {
    return encodings::gb18030_code_of<Tables>(ucs4[0], inc) ? 4 : 0;
  }
};

using gb18030_source = gb18030_source_of<gb18030_2000_tables, &gb18030_desc>;
using gb18030_target = gb18030_target_of<gb18030_2000_tables, &gb18030_desc>;

static_assert(generic_engine::source_side<gb18030_source>);
static_assert(generic_engine::target_side<gb18030_target>);
