// The illegal-input and non-identical policies and the hexadecimal replacement, over an Ops
// policy.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// One ASCII character of the replacement through the target's ucs4_to_inc; it must give one code.
template <conversion_ops Ops>
inline uint32_t hex_char_to_inc(const generic_state *st, uint32_t ucs4) {
  uint32_t inc = 0;
  const int len = Ops::to::ucs4_to_inc(st, &inc, &ucs4, GENERIC_CODE_BYTES);
  ICV_ASSERT_TEXT(len == static_cast<int>(GENERIC_CODE_BYTES), "len == sizeof(unsigned)");
  return inc;
}

// replace_with_hex_string: "IL--" (prefix 0) or "NI--" and two uppercase digits per byte.
template <conversion_ops Ops>
inline void replace_with_hex_string(generic_state *st, uint32_t *stage, size_t *stage_len,
                                    const unsigned char *in, size_t in_len, int prefix) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const uint32_t *const text =
      prefix == 0 ? GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX : GENERIC_NON_ID_UCS4_REPLACE_PREFIX;
  uint32_t converted[4];
  for (size_t i = 0; i < 4; ++i)
    converted[i] = hex_char_to_inc<Ops>(st, text[i]);
  // A unit longer than this would not fit the staging buffer (a broken source descriptor).
  ICV_ASSERT(in_len <= GENERIC_HEX_MAX_UNIT_BYTES);
  size_t n = 0;
  for (size_t b = 0; b < in_len; ++b) {
    for (size_t i = 0; i < 4; ++i)
      stage[n++] = converted[i];
    stage[n++] = hex_char_to_inc<Ops>(st, static_cast<unsigned char>(digits[in[b] >> 4]));
    stage[n++] = hex_char_to_inc<Ops>(st, static_cast<unsigned char>(digits[in[b] & 0x0F]));
  }
  *stage_len = n * GENERIC_CODE_BYTES;
}

// Records the unit that ends the call, unconsumed at the input position.
inline void end_call_at(generic_state *st, call_end_kind kind, size_t length) {
  st->ended_at = call_end{kind, length};
}

// The stop before a non-identical character of in_len bytes, where the state's host asked for
// it: true with EILSEQ set and the character recorded as the end of the call, which neither
// counts nor stages it; false when the non-identical policy is to act.
inline bool stops_before_non_identical(generic_state *st, size_t in_len) {
  if (st->stop_at_non_identical == 0)
    return false;
  st->_errno = EILSEQ;
  end_call_at(st, call_end_kind::no_code, in_len);
  return true;
}

// The illegal-input policy: drop, else substitute, else hex, else stop. after_read: the point after
// the read, where a stop leaves the read's own state code; at the other two points a stop sets
// EILSEQ. Returns true when a flag settled the character (state code 0, replacement staged), false
// for a stop.
template <conversion_ops Ops>
inline bool illegal_policy(generic_state *st, uint32_t *stage, size_t *stage_len,
                           const unsigned char *in, size_t in_len, bool after_read) {
  *stage_len = 0;
  const int32_t flags = st->flags;
  if (flags & CONV_DROP_ILLEGAL) {
    // stage nothing
  } else if (flags & CONV_SUBST_INVALID) {
    const uint32_t *const chars = Ops::to::non_id_chars(st);
    const size_t len = Ops::to::non_id_chars_len(st);
    ICV_ASSERT(len <= GENERIC_STAGE_CODES * GENERIC_CODE_BYTES);
    for (size_t i = 0; i < len / GENERIC_CODE_BYTES; ++i)
      (void)Ops::to::ucs4_to_inc(st, stage + i, chars + i, GENERIC_CODE_BYTES);
    *stage_len = len;
  } else if (flags & CONV_HEX_ILLEGAL) {
    replace_with_hex_string<Ops>(st, stage, stage_len, in, in_len, 0);
  } else {
    if (!after_read)
      st->_errno = EILSEQ;
    end_call_at(st, call_end_kind::illegal, in_len);
    return false;
  }
  st->_errno = 0;
  return true;
}

// Transliteration. True when it settled the character; false to fall back to non_id_chars.
template <conversion_ops Ops>
inline bool transliterate_into(generic_state *st, uint32_t *stage, size_t *stage_len,
                               const uint32_t *ucs4, size_t ucs4_len) {
  uint32_t out[GENERIC_TRANSLIT_BUF_CHARS];
  uint32_t out_len = 0;
  if (st->transliterate_fn(out, &out_len, ucs4, ucs4_len) == 0)
    return false;
  // The guard: the room is not passed to the function, so a reported length above the 11
  // characters of the contract is a failed transliteration, never read or converted.
  if (out_len > GENERIC_TRANSLIT_MAX_CHARS * GENERIC_CODE_BYTES ||
      out_len % GENERIC_CODE_BYTES != 0)
    return false;
  size_t taken = 0; // bytes of the output converted so far
  size_t code = 0;  // staging codes used
  while (taken < out_len) {
    const size_t rest = out_len - taken;
    const int took = Ops::to::ucs4_to_inc(st, stage + code, out + taken / GENERIC_CODE_BYTES, rest);
    // A target that takes no whole character (or more than is left) abandons it.
    if (took <= 0 || static_cast<size_t>(took) > rest ||
        static_cast<size_t>(took) % GENERIC_CODE_BYTES != 0)
      return false;
    taken += static_cast<size_t>(took);
    ++code;
  }
  *stage_len = out_len;
  return true;
}

// process_non_identical: counts the character, then drop, hex, transliterate or non_id_chars.
template <conversion_ops Ops>
inline int process_non_identical(generic_state *st, uint32_t *stage, size_t *stage_len,
                                 const unsigned char *in, size_t in_len, const uint32_t *ucs4,
                                 size_t ucs4_len) {
  *stage_len = 0;
  ++st->num_non_identical;
  const int32_t flags = st->flags;
  if (flags & CONV_DROP_NON_ID)
    return 1;
  if (flags & CONV_HEX_NON_ID) {
    replace_with_hex_string<Ops>(st, stage, stage_len, in, in_len, 1);
    return 1;
  }
  if ((flags & CONV_TRANSLIT_NON_ID) && st->transliterate_fn != nullptr && ucs4_len != 0) {
    if (transliterate_into<Ops>(st, stage, stage_len, ucs4, ucs4_len))
      return 1;
  }
  const size_t len = Ops::to::non_id_chars_len(st);
  ICV_ASSERT(len <= GENERIC_STAGE_CODES * GENERIC_CODE_BYTES);
  if (len != 0)
    std::memcpy(stage, Ops::to::non_id_chars(st), len);
  *stage_len = len;
  return 0;
}

} // namespace generic_engine
