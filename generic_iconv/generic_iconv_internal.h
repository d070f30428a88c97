// The engine's internal limits and operations (not exported: the project builds with hidden
// visibility and none of these carries ICV_EXPORT): the room of the call's buffers, the match on a
// composition table that every instance of the loop calls, and the open.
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

// 1: buf[0..buf_len) is the whole sequence of the first qualifying entry (its composed code
// stored at *inc); 0: it begins a longer one; -1: no entry begins with it.
// Precondition "buf_len && comp_len && inc".
int compose_match(const uint32_t *buf, unsigned buf_len, const compose_entry *tab,
                  unsigned comp_len, uint32_t *inc);

// The whole engine open, loading the transliteration library from translit_path
// (dlopen with RTLD_LAZY, then dlsym "transliterate"). _generic_iconv_open calls it with the
// fixed path (generic_iconv_open_default.cpp); the path is a parameter so that the tests and the
// build tree open with a library of their own. 1 on success, 0 on failure.
int generic_iconv_open_with_translit(generic_state *st, const char *translit_path);
