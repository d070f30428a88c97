// The generic, table-driven conversion engine: the conversion state, the encoding-descriptor
// contract, the behaviour flags and the engine's exported functions. The engine knows no
// encoding; everything it knows of one comes through the slots of an encoding_desc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "generic_iconv/icv_export.h"

struct generic_state;

// Behaviour flags, as the host's iconv interface fixes them. Bits not listed have no effect.
inline constexpr int CONV_SKIP_NUL = 0x0001;        // string mode: a NUL is consumed, not written
inline constexpr int CONV_SUBST_INVALID = 0x0002;   // illegal input -> target's non_id_chars
inline constexpr int CONV_DROP_ILLEGAL = 0x0100;    // illegal input is dropped
inline constexpr int CONV_HEX_ILLEGAL = 0x0200;     // illegal bytes -> "IL--" and two hex digits
inline constexpr int CONV_UNHEX_ILLEGAL = 0x0400;   // "IL--XX" in the input -> the byte XX
inline constexpr int CONV_DROP_NON_ID = 0x0800;     // non-identical characters are dropped
inline constexpr int CONV_HEX_NON_ID = 0x1000;      // non-identical bytes -> "NI--XX"
inline constexpr int CONV_UNHEX_NON_ID = 0x2000;    // "NI--XX" in the input -> the byte XX
inline constexpr int CONV_TRANSLIT_NON_ID = 0x4000; // non-identical characters transliterated

// Internal codes reserved by the engine. 0 is NUL in every encoding.
inline constexpr uint32_t INC_NONE = 0xFFFFFFFFu;           // a read produced no character
inline constexpr uint32_t INC_COMPOSED_FIRST = 0xFFFF0000u; // composed codes of a table

// The engine's own "NI--" and "IL--" in UCS-4, used for the hexadecimal replacement of illegal
// and non-identical input. Descriptors point their prefix slots at the same arrays.
inline constexpr uint32_t GENERIC_NON_ID_UCS4_REPLACE_PREFIX[4] = {'N', 'I', '-', '-'};
inline constexpr uint32_t GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX[4] = {'I', 'L', '-', '-'};

extern "C" {

// The slots of an encoding descriptor. Readers and writers report problems only through
// st->_errno (E2BIG, EINVAL, EILSEQ) and return signed byte counts; a result of 0 or less from a
// writer or a mapping is a failure. Only init_udata reports through errno.

// Value 0-15 of a hexadecimal digit character given as an internal code, otherwise -1.
typedef int (*hex_to_int_fn)(uint32_t inc);
// Makes the private record (with malloc) when *udata is null, then puts it in its initial state.
// Greater than 0 on success; 0 or less with errno set on failure. A null slot: no private data.
typedef int (*init_udata_fn)(void **udata);
// Checkpoint the private data, and roll it back to the last checkpoint. Null slot: nothing to do.
typedef void (*save_udata_fn)(void *udata);
typedef void (*restore_udata_fn)(void *udata);
// Reads one character from inbuf (inbytesleft >= 1) and stores its internal code in *inc.
// Returns the bytes the character occupies (at least 1), leaving *inc untouched when the bytes
// form no character. EILSEQ: the result is the extent of the illegal unit. EINVAL: the input ends
// inside a character; the result counts the bytes a string-mode policy treats as that character.
typedef int (*read_char_fn)(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                            uint32_t *inc);
// Writes one character. Returns the bytes written (at least 1); when it does not fit, writes
// nothing, sets E2BIG and returns 0.
typedef int (*output_char_fn)(generic_state *st, uint32_t inc, unsigned char *outbuf,
                              size_t outbytesleft);
// Writes the closing sequence at a reset; E2BIG in the state code when it does not fit.
// Returns the bytes written. A null slot: the encoding has no closing sequence.
typedef int (*output_reset_fn)(generic_state *st, unsigned char *outbuf, size_t outbytesleft);
// Internal code to UCS-4: stores the form and its length in bytes, returns greater than 0; 0 or
// less when the code has no UCS-4 form (the character is illegal).
typedef int (*inc_to_ucs4_fn)(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);
// UCS-4 to internal code(s): returns the bytes of internal codes stored, a positive multiple of
// 4; 0 or less when the encoding cannot represent the character (it is non-identical).
typedef int (*ucs4_to_inc_fn)(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len);

// An encoding descriptor: 17 pointer-sized slots in this order. The exported instances make the
// order and width part of the module's interface. An optional slot may be null.
struct encoding_desc {
  const uint32_t *non_id_chars;   // replacement character(s) when this encoding is the target
  size_t non_id_chars_len;        // their length in bytes
  const uint32_t *non_id_prefix;  // "NI--", looked for by hex-escape restoration
  size_t non_id_prefix_len;       // 16
  const uint32_t *illegal_prefix; // "IL--"
  size_t illegal_prefix_len;      // 16
  hex_to_int_fn hex_to_int;
  init_udata_fn init_udata;       // optional
  save_udata_fn save_udata;       // optional
  restore_udata_fn restore_udata; // optional
  read_char_fn read_char;
  read_char_fn read_wchar; // optional: reads from a stream of 32-bit wide characters
  output_char_fn output_char;
  output_char_fn output_wchar;  // optional: writes to a stream of wide characters
  output_reset_fn output_reset; // optional
  inc_to_ucs4_fn inc_to_ucs4;
  ucs4_to_inc_fn ucs4_to_inc;
};

// The transliteration function of the optional library. Writes at most 11 UCS-4 characters to
// out (the room is not passed), stores their length in bytes in *out_len; non-zero on success.
typedef int (*transliterate_fn_t)(uint32_t *out, uint32_t *out_len, const uint32_t *in,
                                  size_t in_len);
// A direct converter from a source internal code to a target internal code: -1 illegal,
// 0 non-identical, any other value when it stored the target code in *out.
typedef int (*inc_conv_fn_t)(uint32_t *out, uint32_t in);

// A conversion function with the contract of _generic_iconv: an instance of the engine's loop.
typedef size_t (*conversion_fn_t)(generic_state *st, const char **inbuf, size_t *inbytesleft,
                                  char **outbuf, size_t *outbytesleft);

// An entry of a composition table.
struct compose_entry {
  uint32_t seq[4];  // the sequence; only the first seq_len codes count
  uint32_t seq_len; // 1 to 4
  uint32_t composed;
};

// The conversion state, and the handle itself. Its layout is private to the module.
struct generic_state {
  int _errno;               // state code: 0, E2BIG, EINVAL or EILSEQ
  int32_t flags;            // behaviour flags, read afresh at every decision
  size_t num_non_identical; // non-identical conversions of the current call
  int from_wchar;           // the source is a stream of 32-bit wide characters
  int to_wchar;             // the target is a stream of wide characters
  int ctl_reserved;         // reported by CTL_GET_RESERVED; nothing sets it
  const encoding_desc *from_enc;
  const encoding_desc *to_enc;
  transliterate_fn_t transliterate_fn;
  inc_conv_fn_t inc_conv;
  void *from_enc_udata;
  void *to_enc_udata;
  void *translit_handle; // the dynamic loader's handle of the transliteration library
  int via_iconvstr;      // the state belongs to a one-shot string conversion
  int compose_dir;       // 0 compose while reading, 1 decompose while writing, else neither
  const compose_entry *compose_tab;
  unsigned compose_tab_len;
  uint32_t compose_buf[4]; // source codes of an open composition match
  unsigned compose_buf_len;
  uint32_t esc_buf[6]; // source characters of a hex escape read so far
  int esc_buf_len;
  // The instance of the loop that _generic_iconv runs for this state: one specialised for its
  // descriptor pair, with the same results; null runs the generic instance.
  conversion_fn_t conversion;
};

// Fills a state whose from_enc and to_enc are set: the descriptors' private data and the
// transliteration library. 1 on success, 0 on failure (errno as the failing initialiser set it).
ICV_EXPORT int _generic_iconv_open(generic_state *st);
// Frees the private data and unloads the transliteration library; the state itself stays.
ICV_EXPORT void _generic_iconv_close(generic_state *st);
// Converts (or, with a null inbuf or *inbuf, resets) as iconv(3) does. Returns the number of
// non-identical conversions, or (size_t)-1 with errno set. Runs st->conversion when it is set.
ICV_EXPORT size_t _generic_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft,
                                 char **outbuf, size_t *outbytesleft);

} // extern "C"

static_assert(std::is_standard_layout_v<encoding_desc>);
static_assert(sizeof(encoding_desc) == 17 * sizeof(void *));
static_assert(offsetof(encoding_desc, non_id_chars) == 0 * sizeof(void *));
static_assert(offsetof(encoding_desc, non_id_chars_len) == 1 * sizeof(void *));
static_assert(offsetof(encoding_desc, non_id_prefix) == 2 * sizeof(void *));
static_assert(offsetof(encoding_desc, non_id_prefix_len) == 3 * sizeof(void *));
static_assert(offsetof(encoding_desc, illegal_prefix) == 4 * sizeof(void *));
static_assert(offsetof(encoding_desc, illegal_prefix_len) == 5 * sizeof(void *));
static_assert(offsetof(encoding_desc, hex_to_int) == 6 * sizeof(void *));
static_assert(offsetof(encoding_desc, init_udata) == 7 * sizeof(void *));
static_assert(offsetof(encoding_desc, save_udata) == 8 * sizeof(void *));
static_assert(offsetof(encoding_desc, restore_udata) == 9 * sizeof(void *));
static_assert(offsetof(encoding_desc, read_char) == 10 * sizeof(void *));
static_assert(offsetof(encoding_desc, read_wchar) == 11 * sizeof(void *));
static_assert(offsetof(encoding_desc, output_char) == 12 * sizeof(void *));
static_assert(offsetof(encoding_desc, output_wchar) == 13 * sizeof(void *));
static_assert(offsetof(encoding_desc, output_reset) == 14 * sizeof(void *));
static_assert(offsetof(encoding_desc, inc_to_ucs4) == 15 * sizeof(void *));
static_assert(offsetof(encoding_desc, ucs4_to_inc) == 16 * sizeof(void *));
static_assert(std::is_standard_layout_v<compose_entry> && sizeof(compose_entry) == 24);
