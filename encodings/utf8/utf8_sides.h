// UTF-8 as the loop sees it (generic_iconv/generic_iconv_ops.h): its source side, and its target
// side with the store that plain runs use to write the forms of BMP values; the one definition of
// the encoding, from which utf8_desc is made (utf8_desc.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/generic_iconv_composed_ops.h"

// The private record of either side is made by init_udata; there is no checkpoint of it and no
// closing sequence. The operations set nothing of the state but its code.
struct utf8_side : generic_engine::fixed_side<&utf8_desc> {
  static constexpr bool touches_only_errno = true;
  static constexpr bool has_init_udata(const generic_state *) { return true; }
  static constexpr bool has_save_udata(const generic_state *) { return false; }
  static constexpr bool has_restore_udata(const generic_state *) { return false; }
  static int init_udata(const generic_state *, void **udata) { return init_unicode_udata(udata); }
  static void save_udata(const generic_state *, void *) {}
  static void restore_udata(const generic_state *, void *) {}
};

struct utf8_source : utf8_side {
  // A byte below 0x80 is the character of that code point.
  static constexpr bool ascii_input = true;
  static int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return read_utf8_char(st, in, left, inc);
  }
  static int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return read_utf8_wchar(st, in, left, inc);
  }
  static int hex_to_int(const generic_state *, uint32_t inc) { return ascii_hex_to_int(inc); }
  static int inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    return dummy_inc_to_ucs4(ucs4, ucs4_len, inc);
  }
};

struct utf8_target : utf8_side, generic_engine::no_output_reset {
  // The writer writes codes below 0x80 as themselves.
  static constexpr bool ascii_output = true;

  // The replacement written for illegal input: U+FFFD, which the writer turns into EF BF BD.
  static constexpr uint32_t replacement[1] = {0xFFFDu};
  static constexpr const uint32_t *non_id_chars(const generic_state *) { return replacement; }
  static constexpr size_t non_id_chars_len(const generic_state *) { return sizeof replacement; }

  static int output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return encodings::write_utf8(st, inc, out, left);
  }
  static int output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return output_utf8_wchar(st, inc, out, left);
  }
  static int ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4, size_t len) {
    return dummy_ucs4_to_inc(inc, ucs4, len);
  }

  // For plain runs, which write BMP values only.

  // Length of the UTF-8 form of a BMP value.
  static constexpr size_t bmp_length(uint32_t value) {
    return size_t{1} + (value >= 0x80u) + (value >= 0x800u);
  }

  // Writes the len-byte UTF-8 form of a BMP value to out, which has room for it, and returns the
  // end of the form. The form is selected without a branch on its length: the second and third
  // byte of a shorter form are stored to sink[0] and sink[1] instead, so nothing after the form
  // changes.
  static unsigned char *put_bmp(unsigned char *out, uint32_t value, size_t len,
                                unsigned char sink[2]) {
    const uint32_t lead = len == 1   ? value
                          : len == 2 ? 0xC0u | (value >> 6)
                                     : 0xE0u | (value >> 12);
    const uint32_t second = len == 2 ? 0x80u | (value & 0x3Fu) : 0x80u | ((value >> 6) & 0x3Fu);
    unsigned char *const second_at = len >= 2 ? out + 1 : &sink[0];
    unsigned char *const third_at = len == 3 ? out + 2 : &sink[1];
    out[0] = static_cast<unsigned char>(lead);
    *second_at = static_cast<unsigned char>(second);
    *third_at = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
    return out + len;
  }

  // Writes the UTF-8 form of a value from 0x80 to 0xFFFF to out, which has room for three bytes,
  // and returns the end of the form. In text of one script the forms have one length, so the branch
  // on it goes the same way.
  [[gnu::always_inline]] static unsigned char *put_multibyte(unsigned char *out, uint32_t value) {
    if (value >= 0x800u) [[likely]] {
      store_le(out, static_cast<uint16_t>((0xE0u | value >> 12) | (0x80u | ((value >> 6) & 0x3Fu))
                                                                      << 8));
      out[2] = static_cast<unsigned char>(0x80u | (value & 0x3Fu));
      return out + 3;
    }
    store_le(out, static_cast<uint16_t>((0xC0u | value >> 6) | (0x80u | (value & 0x3Fu)) << 8));
    return out + 2;
  }
};

static_assert(generic_engine::source_side<utf8_source>);
static_assert(generic_engine::target_side<utf8_target>);
