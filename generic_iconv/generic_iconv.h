// The generic, table-driven conversion engine: the conversion state and the engine's reserved
// codes, with the encoding-descriptor contract, the behaviour flags and the exported functions
// of the public headers. The engine knows no encoding; everything it knows of one comes through
// the slots of an encoding_desc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "icv/conv_flags.h"
#include "icv/engine.h"

// Internal codes reserved by the engine. 0 is NUL in every encoding.
inline constexpr uint32_t INC_NONE = 0xFFFFFFFFu;           // a read produced no character
inline constexpr uint32_t INC_COMPOSED_FIRST = 0xFFFF0000u; // composed codes of a table

// The bytes of one internal or UCS-4 code: the lengths of code buffers are counted in bytes.
inline constexpr size_t GENERIC_CODE_BYTES = sizeof(uint32_t);

// The engine's own "NI--" and "IL--" in UCS-4, used for the hexadecimal replacement of illegal
// and non-identical input. Descriptors point their prefix slots at the same arrays.
inline constexpr uint32_t GENERIC_NON_ID_UCS4_REPLACE_PREFIX[4] = {'N', 'I', '-', '-'};
inline constexpr uint32_t GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX[4] = {'I', 'L', '-', '-'};

extern "C" {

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

// The kind of unit at which a conversion call ended, leaving it unconsumed at the input position.
enum class call_end_kind : int {
  none,       // no such unit: the input was used up, the output was full, or nothing ended it
  illegal,    // an illegal unit (or a character without a UCS-4 form)
  no_code,    // a character that the target cannot represent, with stop_at_non_identical set
  incomplete, // a character cut off by the end of the input
};

// The unit that ended the last conversion call: its kind and its bytes at the input position
// (for an incomplete character, all the input that was left; none for a code carried in
// compose_buf, whose bytes an earlier call consumed).
struct call_end {
  call_end_kind kind;
  size_t length;
};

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
  // Set only by the hosts built with the engine (the gconv step), which make their states
  // themselves; no entry point reaches it. A character that the target cannot represent then
  // ends the call before it, as glibc's conversions end: -1 with errno EILSEQ, the input left at
  // its first byte, nothing of it consumed or counted, the output of the characters before it
  // written.
  int stop_at_non_identical;
  // Set by every conversion call: what ended it.
  call_end ended_at;
};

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
