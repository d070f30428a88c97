// The sides (generic_iconv/generic_iconv_ops.h) of an encoding of ASCII and two-byte codes drawn
// from GB18030's byte form, GBK and GB2312: written once over a set that names the encoding's
// grammar and tables, so that each of them is a set and its descriptor.
//
// A set names
//   read_unit(bytes, left)   the grammar of a unit (gbk_bytes.h, gb2312_bytes.h)
//   is_lead(b), is_trail(b)  the byte classes of its two-byte codes
//   lead_index(b), trail_index(b), trail_count
//                            a lead or trail byte's place, so that the code b1 b2 is at the
//                            position lead_index(b1) * trail_count + trail_index(b2)
//   positions                how many positions there are
//   values                   the UCS-4 value of each two-byte code at its position, 0 for a code
//                            that is no character of the set
//   reverse_values           at u, the two-byte code of U+u or 0, for u from 0 to 0xFFFF, and a 0
//                            after them
// The internal code is GB18030's: the bytes packed big-endian. The wide form is GB18030's dense
// code (gb18030_wide.h), limited to the characters of the set. No private data, no closing
// sequence; the operations set nothing of the state but its code.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/gb18030/gb18030_wide.h"
#include "generic_iconv/generic_iconv_composed_ops.h"

namespace encodings {

// The UCS-4 value of an internal code of the set: 0x00-0x7F by identity, a two-byte code from the
// set's values. False, with nothing stored, for every other value and for a code that is no
// character of the set.
template <class Set> [[nodiscard]] inline bool two_byte_set_value(uint32_t inc, uint32_t *ucs4) {
  if (inc < 0x80) {
    *ucs4 = inc;
    return true;
  }
  const auto b1 = static_cast<unsigned char>(inc >> 8);
  const auto b2 = static_cast<unsigned char>(inc);
  if (inc > 0xFFFF || !Set::is_lead(b1) || !Set::is_trail(b2))
    return false;
  const uint32_t value = Set::values[Set::lead_index(b1) * Set::trail_count + Set::trail_index(b2)];
  if (value == 0)
    return false;
  *ucs4 = value;
  return true;
}

// The internal code of a code point in the set: 0x00-0x7F by identity, the others from the
// reverse values. False, with nothing stored, for a code point without a code.
template <class Set> [[nodiscard]] inline bool two_byte_set_code(uint32_t ucs4, uint32_t *inc) {
  if (ucs4 < 0x80) {
    *inc = ucs4;
    return true;
  }
  if (ucs4 > 0xFFFF || Set::reverse_values[ucs4] == 0)
    return false;
  *inc = Set::reverse_values[ucs4];
  return true;
}

} // namespace encodings

template <class Set, const encoding_desc *Desc>
struct two_byte_source_of : generic_engine::fixed_side<Desc>, generic_engine::no_private_data {
  using set = Set;
  static constexpr bool touches_only_errno = true;
  // A byte below 0x80 is the character of that code point.
  static constexpr bool ascii_input = true;

  // Returns the bytes of the character read (1 or 2) with its internal code stored. EILSEQ: the
  // length of the illegal unit (1 or 2, by the grammar). EINVAL: the input ends after a lead byte;
  // returns 0. Nothing is stored on either failure. A two-byte code that is no character of the
  // set reads as a character; its code has no UCS-4 form, so the loop takes it as illegal input.
  static int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    const gb18030::unit unit = Set::read_unit(in, left);
    switch (unit.kind) {
    case gb18030::unit_kind::character:
      break;
    case gb18030::unit_kind::illegal:
      st->_errno = EILSEQ;
      return static_cast<int>(unit.length);
    case gb18030::unit_kind::cut_off:
      st->_errno = EINVAL;
      return 0;
    }
    *inc = unit.code;
    return static_cast<int>(unit.length);
  }
  // GB18030's wide reader, which refuses a dense code of a character outside the set as it
  // refuses one of no character: EILSEQ and 4.
  static int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    uint32_t code = 0;
    const int read = encodings::read_gb18030_wchar(st, in, left, &code);
    if (st->_errno != 0)
      return read;
    uint32_t ucs4 = 0;
    if (!encodings::two_byte_set_value<Set>(code, &ucs4)) {
      st->_errno = EILSEQ;
      return read;
    }
    *inc = code;
    return read;
  }
  static int hex_to_int(const generic_state *, uint32_t inc) { return ascii_hex_to_int(inc); }
  static int inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    uint32_t value = 0;
    if (!encodings::two_byte_set_value<Set>(inc, &value))
      return 0;
    ucs4[0] = value;
    *ucs4_len = 4;
    return 4;
  }

  // The length of the illegal unit at in[0..left) (left at least 1), or 0 where there is none:
  // the count that read_char returns with EILSEQ, or 2 for a whole two-byte code that is no
  // character of the set; 0 for a character of the set, and for input that ends after a lead
  // byte (EINVAL).
  static size_t illegal_unit_length(const unsigned char *in, size_t left) {
    if (in[0] < 0x80)
      return 0;
    const gb18030::unit unit = Set::read_unit(in, left);
    uint32_t ucs4 = 0;
    switch (unit.kind) {
    case gb18030::unit_kind::illegal:
      return unit.length;
    case gb18030::unit_kind::character:
      return encodings::two_byte_set_value<Set>(unit.code, &ucs4) ? 0 : unit.length;
    case gb18030::unit_kind::cut_off:
      break;
    }
    return 0;
  }
};

template <class Set, const encoding_desc *Desc>
struct two_byte_target_of : gb18030_code_target<Desc> {
  using set = Set;
  // Only the first value counts: one character at a time, whatever length the caller passes.
  // Returns 0 with nothing stored for a code point without a code in the set.
  static int ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4, size_t) {
    return encodings::two_byte_set_code<Set>(ucs4[0], inc) ? 4 : 0;
  }
};
