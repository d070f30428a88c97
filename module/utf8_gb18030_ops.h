// The engine's Ops for the UTF-8 to GB18030 descriptor pair, utf8_strict_desc to gb18030_desc (the
// concept is in generic_iconv/generic_iconv_ops.h). Every operation slot that the pair fills is
// called directly instead of through the descriptor; data slots are read from the descriptors
// themselves. Slots that the pair leaves null are absent at compile time: neither side has
// private-data checkpoints or a closing sequence, and GB18030 has no private data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"
#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/utf8_gb18030_kernels.h"

struct utf8_gb18030_ops {
  static constexpr bool same_desc(const generic_state *) { return false; }
  // Two descriptors, neither with private-data checkpoints, whose operations set nothing of the
  // state but its code: runs of plain characters go through the pair's kernel table.
  static constexpr bool plain_runs = true;
  static generic_engine::plain_run_taken plain_run(const unsigned char *in, size_t left,
                                                   unsigned char *out, size_t room,
                                                   const generic_engine::ascii_stops &stops) {
    return detail::utf8_gb18030_kernels.run(in, left, out, room, stops);
  }

  // The GB18030 writer writes codes below 0x80 as themselves.
  static constexpr bool ascii_output = true;

  // Source side: utf8_strict_desc.
  static int from_read_char(generic_state *st, const unsigned char *in, size_t left,
                            uint32_t *inc) {
    return detail::read_strict_utf8(st, in, left, inc);
  }
  static int from_read_wchar(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
    return read_utf8_wchar(st, in, left, inc);
  }
  static int from_hex_to_int(const generic_state *, uint32_t inc) { return ascii_hex_to_int(inc); }
  static const uint32_t *from_illegal_prefix(const generic_state *) {
    return utf8_strict_desc.illegal_prefix;
  }
  static const uint32_t *from_non_id_prefix(const generic_state *) {
    return utf8_strict_desc.non_id_prefix;
  }
  static int from_inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len,
                              uint32_t inc) {
    return dummy_inc_to_ucs4(ucs4, ucs4_len, inc);
  }
  static constexpr bool from_has_init_udata(const generic_state *) { return true; }
  static int from_init_udata(generic_state *st) { return init_unicode_udata(&st->from_enc_udata); }
  static constexpr bool from_has_save_udata(const generic_state *) { return false; }
  static void from_save_udata(generic_state *) {}
  static constexpr bool from_has_restore_udata(const generic_state *) { return false; }
  static void from_restore_udata(generic_state *) {}

  // Target side: gb18030_desc.
  static int to_output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return detail::output_gb18030_char(st, inc, out, left);
  }
  static int to_output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return detail::output_gb18030_wchar(st, inc, out, left);
  }
  static constexpr bool to_has_output_reset(const generic_state *) { return false; }
  static int to_output_reset(generic_state *, unsigned char *, size_t) { return 0; }
  static int to_ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4,
                            size_t len) {
    return detail::ucs4_to_gb18030_inc(inc, ucs4, len);
  }
  static const uint32_t *to_non_id_chars(const generic_state *) {
    return gb18030_desc.non_id_chars;
  }
  static size_t to_non_id_chars_len(const generic_state *) { return gb18030_desc.non_id_chars_len; }
  static constexpr bool to_has_init_udata(const generic_state *) { return false; }
  static int to_init_udata(generic_state *) { return 1; }
  static constexpr bool to_has_save_udata(const generic_state *) { return false; }
  static void to_save_udata(generic_state *) {}
  static constexpr bool to_has_restore_udata(const generic_state *) { return false; }
  static void to_restore_udata(generic_state *) {}
};
