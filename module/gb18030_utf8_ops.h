// The engine's Ops for this module's descriptor pair, GB18030 to UTF-8 (the concept is in
// generic_iconv/generic_iconv_ops.h). Every operation slot that the pair fills is called directly,
// most of them inline, instead of through the descriptor (without the checks of the slots'
// preconditions, which the loop meets by construction); data slots (the prefixes, the
// replacement characters) are read from the descriptors themselves. Slots that the pair leaves
// null are absent at compile time: GB18030 has no private data, UTF-8 has init_udata only, and
// neither has a closing sequence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "module/gb18030_utf8_kernels.h"

struct gb18030_utf8_ops {
  static constexpr bool same_desc(const generic_state *) { return false; }
  // Two descriptors, neither with private-data checkpoints, whose operations set nothing of the
  // state but its code: runs of plain characters go through the pair's kernel table.
  static constexpr bool plain_runs = true;
  static generic_engine::plain_run_taken plain_run(const unsigned char *in, size_t left,
                                                   unsigned char *out, size_t room,
                                                   const generic_engine::ascii_stops &stops) {
    return detail::gb18030_utf8_kernels.run(in, left, out, room, stops);
  }

  // The UTF-8 writer writes codes below 0x80 as themselves.
  static constexpr bool ascii_output = true;

  // Source side: gb18030_desc.
  static int from_read_char(generic_state *st, const unsigned char *in, size_t left,
                            uint32_t *inc) {
    return detail::read_gb18030(st, in, left, inc);
  }
  static int from_read_wchar(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
    return detail::read_gb18030_wchar(st, in, left, inc);
  }
  static int from_hex_to_int(const generic_state *, uint32_t inc) { return ascii_hex_to_int(inc); }
  static const uint32_t *from_illegal_prefix(const generic_state *) {
    return gb18030_desc.illegal_prefix;
  }
  static const uint32_t *from_non_id_prefix(const generic_state *) {
    return gb18030_desc.non_id_prefix;
  }
  static int from_inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len,
                              uint32_t inc) {
    return detail::gb18030_ucs4_form(ucs4, ucs4_len, inc);
  }
  static constexpr bool from_has_init_udata(const generic_state *) { return false; }
  static int from_init_udata(generic_state *) { return 1; }
  static constexpr bool from_has_save_udata(const generic_state *) { return false; }
  static void from_save_udata(generic_state *) {}
  static constexpr bool from_has_restore_udata(const generic_state *) { return false; }
  static void from_restore_udata(generic_state *) {}

  // Target side: utf8_desc.
  static int to_output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return detail::write_utf8(st, inc, out, left);
  }
  static int to_output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return output_utf8_wchar(st, inc, out, left);
  }
  static constexpr bool to_has_output_reset(const generic_state *) { return false; }
  static int to_output_reset(generic_state *, unsigned char *, size_t) { return 0; }
  static int to_ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4,
                            size_t len) {
    return dummy_ucs4_to_inc(inc, ucs4, len);
  }
  static const uint32_t *to_non_id_chars(const generic_state *) { return utf8_desc.non_id_chars; }
  static size_t to_non_id_chars_len(const generic_state *) { return utf8_desc.non_id_chars_len; }
  static constexpr bool to_has_init_udata(const generic_state *) { return true; }
  static int to_init_udata(generic_state *st) { return init_unicode_udata(&st->to_enc_udata); }
  static constexpr bool to_has_save_udata(const generic_state *) { return false; }
  static void to_save_udata(generic_state *) {}
  static constexpr bool to_has_restore_udata(const generic_state *) { return false; }
  static void to_restore_udata(generic_state *) {}
};
