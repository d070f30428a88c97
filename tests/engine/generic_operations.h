// The engine's internal operations on the generic instance (generic_ops, the descriptor-backed
// sides), under the names that the engine tests call them by: each is the template that the loop
// uses, so that a test reaches one step of the loop on a state of the test descriptors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/generic_iconv_loop.h"

// Writes a run of target internal codes (len bytes), all or nothing; a failure shows as E2BIG in
// the state code (or as nothing at all for a writer that fails without a code).
inline void generic_output_str(generic_state *st, const uint32_t *incs, size_t len, char **outbuf,
                               size_t *outbytesleft) {
  generic_engine::output_str<generic_engine::generic_ops>(st, incs, len, outbuf, outbytesleft);
}

// Maps source internal codes (src_len bytes) to target internal codes at out; stores the bytes
// produced in *out_len. Every mapping must succeed ("ret_len > 0").
inline void incs_to_incs(generic_state *st, uint32_t *out, size_t *out_len, const uint32_t *src,
                         size_t src_len) {
  generic_engine::incs_to_incs<generic_engine::generic_ops>(st, out, out_len, src, src_len);
}

// The non-identical policy: stages the replacement of one character at stage and its length in
// bytes at *stage_len; counts the character. 1 when a flag settled it, 0 when it fell back to the
// target's non_id_chars.
inline int process_non_identical(generic_state *st, uint32_t *stage, size_t *stage_len,
                                 const unsigned char *in, size_t in_len, const uint32_t *ucs4,
                                 size_t ucs4_len) {
  return generic_engine::process_non_identical<generic_engine::generic_ops>(
      st, stage, stage_len, in, in_len, ucs4, ucs4_len);
}

// Stages the hexadecimal replacement of in[0..in_len): "IL--" for prefix 0, "NI--" otherwise,
// then two uppercase digits per byte, all converted by the target's ucs4_to_inc.
inline void replace_with_hex_string(generic_state *st, uint32_t *stage, size_t *stage_len,
                                    const unsigned char *in, size_t in_len, int prefix) {
  generic_engine::replace_with_hex_string<generic_engine::generic_ops>(st, stage, stage_len, in,
                                                                       in_len, prefix);
}

// The composing read, with the contract of a descriptor's read_char (generic_iconv_compose.h).
inline int generic_read_compose_char(generic_state *st, const unsigned char *in, size_t left,
                                     uint32_t *inc) {
  return generic_engine::read_compose_char<generic_engine::generic_ops>(st, in, left, inc);
}
