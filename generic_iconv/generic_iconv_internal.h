// The engine's internal operations (not exported: the project builds with hidden visibility and
// none of these carries ICV_EXPORT). Each is the generic_ops instance of the template that the
// loop uses (generic_iconv_loop.h), for tests and for the other parts of the module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

// Room of the conversion call's buffers. All live on the call's stack.
inline constexpr size_t GENERIC_STAGE_CODES = 128; // staging buffer, target internal codes
inline constexpr size_t GENERIC_UCS4_CODES = 8;    // UCS-4 buffer of one character
// The reset's staging buffer for the pending characters (at most 6 source characters).
inline constexpr size_t GENERIC_RESET_STAGE_CODES = GENERIC_STAGE_CODES;
// A hexadecimal replacement takes 6 codes per byte: the largest unit the staging buffer takes.
inline constexpr size_t GENERIC_HEX_MAX_UNIT_BYTES = GENERIC_STAGE_CODES / 6; // 21
// Transliteration: results of up to 11 UCS-4 characters are served. The buffer the
// function writes into has more room than that, as a guard zone; a reported length above 11
// characters (or not a multiple of 4) counts as a failed transliteration and is never read.
inline constexpr size_t GENERIC_TRANSLIT_MAX_CHARS = 11;
inline constexpr size_t GENERIC_TRANSLIT_BUF_CHARS = 64;

// Writes a run of target internal codes (len bytes), all or nothing; a failure shows as E2BIG in
// the state code (or as nothing at all for a writer that fails without a code).
void generic_output_str(generic_state *st, const uint32_t *incs, size_t len, char **outbuf,
                        size_t *outbytesleft);

// Maps source internal codes (src_len bytes) to target internal codes at out; stores the bytes
// produced in *out_len. Every mapping must succeed ("ret_len > 0").
void incs_to_incs(generic_state *st, uint32_t *out, size_t *out_len, const uint32_t *src,
                  size_t src_len);

// The non-identical policy: stages the replacement of one character at stage and its
// length in bytes at *stage_len; counts the character. 1 when a flag settled it, 0 when it fell
// back to the target's non_id_chars.
int process_non_identical(generic_state *st, uint32_t *stage, size_t *stage_len,
                          const unsigned char *in, size_t in_len, const uint32_t *ucs4,
                          size_t ucs4_len);

// Stages the hexadecimal replacement of in[0..in_len): "IL--" for prefix 0, "NI--" otherwise,
// then two uppercase digits per byte, all converted by the target's ucs4_to_inc.
void replace_with_hex_string(generic_state *st, uint32_t *stage, size_t *stage_len,
                             const unsigned char *in, size_t in_len, int prefix);

// The composing read, with the contract of a descriptor's read_char. See
// generic_iconv_compose.h for what becomes of codes carried from an earlier call.
int generic_read_compose_char(generic_state *st, const unsigned char *in, size_t left,
                              uint32_t *inc);

// 1: buf[0..buf_len) is the whole sequence of the first qualifying entry (its composed code
// stored at *inc); 0: it begins a longer one; -1: no entry begins with it.
// Precondition "buf_len && comp_len && inc".
int compose_match(const uint32_t *buf, unsigned buf_len, const compose_entry *tab,
                  unsigned comp_len, uint32_t *inc);

// The whole engine open, loading the transliteration library from translit_path
// (dlopen with RTLD_LAZY, then dlsym "transliterate"). _generic_iconv_open calls it with the
// fixed path (generic_iconv_open_default.cpp). 1 on success, 0 on failure.
int generic_iconv_open_with_translit(generic_state *st, const char *translit_path);
