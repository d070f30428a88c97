// Hex-escape restoration: the escape step of the loop, over an Ops policy.
//
// Two rules make the result independent of where the caller splits the input:
//   - A mismatch that meets characters carried from an earlier call does what one call over the
//     whole input would do: the carried characters are taken in order; the first one, and each
//     later one that begins no escape, is written as text; the first later one that (with the
//     carried characters after it) still begins an escape stays pending as the new attempt. The
//     text goes out as one run through generic_output_str, all or nothing (E2BIG: -1 at once,
//     every carried character still pending, nothing consumed). After the run nothing is
//     consumed and the loop test follows, so the step starts again at the committed position
//     and re-reads the characters this call had accepted.
//   - Characters pending in esc_buf while neither restoration flag is set are written first by
//     the conversion call (generic_iconv_loop.h).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// How the escape step ends (step 6 of the conversion loop).
enum class hex_outcome {
  restored,     // a byte written, its escape consumed: loop test (step 12)
  text_written, // carried characters written as text, nothing consumed: loop test (step 12)
  end_call,     // the input ran out inside an escape: step 13
  e2big,        // carried characters do not fit: -1 with errno E2BIG at once, no step 13
  no_escape,    // hand over to the ordinary read (step 7), at the committed position
};

// The byte of an escape's two digit characters.
template <class Ops>
inline unsigned char toDecml(const generic_state *st, uint32_t high, uint32_t low) {
  const int i0 = Ops::from_hex_to_int(st, high);
  const int i1 = Ops::from_hex_to_int(st, low);
  ICV_ASSERT(i0 != -1 && i1 != -1);
  return static_cast<unsigned char>(i0 * 16 + i1);
}

// The prefix an escape starting with this character uses under the current flags, or null.
template <class Ops>
inline const uint32_t *choose_escape_prefix(const generic_state *st, uint32_t first) {
  const uint32_t *prefix = nullptr;
  if ((st->flags & CONV_UNHEX_NON_ID) && first == Ops::from_non_id_prefix(st)[0]) {
    prefix = Ops::from_non_id_prefix(st);
  }
  if ((st->flags & CONV_UNHEX_ILLEGAL) && first == Ops::from_illegal_prefix(st)[0]) {
    prefix = Ops::from_illegal_prefix(st);
  }
  return prefix;
}

// Whether codes[0..n) (n at most 6) is an accepted beginning of an escape.
template <class Ops>
inline bool begins_escape(const generic_state *st, const uint32_t *codes, int n) {
  const uint32_t *const prefix = choose_escape_prefix<Ops>(st, codes[0]);
  if (prefix == nullptr)
    return false;
  for (int p = 0; p < n; ++p) {
    const bool ok = p < 4 ? codes[p] == prefix[p] : Ops::from_hex_to_int(st, codes[p]) != -1;
    if (!ok)
      return false;
  }
  return true;
}

// Whether a restoration flag is set, so that every character is first tried as an escape.
inline bool restores_escapes(const generic_state *st) {
  return (st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) != 0;
}

// Writes the characters pending in esc_buf as text and empties it; false, with all of them still
// pending, when they do not fit (E2BIG).
template <class Ops>
inline bool write_pending_escape(generic_state *st, uint32_t *stage, char **outbuf,
                                 size_t *outbytesleft) {
  write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(st->esc_buf_len), outbuf,
                          outbytesleft);
  if (st->_errno == E2BIG)
    return false;
  st->esc_buf_len = 0;
  return true;
}

// The escape step. stage is the loop's staging buffer.
template <class Ops>
inline hex_outcome restore_hex_escape(generic_state *st, uint32_t *stage, const char **inbuf,
                                      size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  // Step 1.
  const int carried = st->esc_buf_len;
  for (int i = 0; i < carried; ++i)
    stage[i] = st->esc_buf[i];
  int count = carried;
  const unsigned char *pos = reinterpret_cast<const unsigned char *>(*inbuf);
  size_t src_len = *inbytesleft;

  for (;;) {
    // Step 2. (The code is preset to "no character", which no prefix or digit equals.)
    uint32_t code = INC_NONE;
    const int ret = read_plain<Ops>(st, pos, src_len, &code);
    stage[count] = code;
    st->esc_buf[st->esc_buf_len] = code;
    // Steps 3 to 5.
    if (st->_errno != 0 || ret <= 0)
      break;
    const uint32_t *const prefix = choose_escape_prefix<Ops>(st, st->esc_buf[0]);
    if (prefix == nullptr)
      break;
    const bool ok = count < 4 ? code == prefix[count] : Ops::from_hex_to_int(st, code) != -1;
    if (!ok)
      break;
    // Step 6.
    pos += ret;
    src_len -= static_cast<size_t>(ret);
    ++count;
    ++st->esc_buf_len;
    if (count == 6) {
      // Step 7.
      const unsigned char byte = toDecml<Ops>(st, st->esc_buf[4], st->esc_buf[5]);
      **outbuf = static_cast<char>(byte);
      ++*outbuf;
      --*outbytesleft;
      *inbuf = reinterpret_cast<const char *>(pos);
      *inbytesleft = src_len;
      st->esc_buf_len = 0;
      return hex_outcome::restored;
    }
    if (src_len > 0)
      continue;
    // The input ran out inside the escape: the accepted characters are consumed and pending.
    ICV_ASSERT(src_len == 0);
    *inbuf = reinterpret_cast<const char *>(pos);
    *inbytesleft = 0;
    return hex_outcome::end_call;
  }

  // Step 8: mismatch.
  st->_errno = 0;
  if (carried > 0) {
    st->esc_buf_len = carried;
    // The first carried character is text; so is each later one that begins no escape together
    // with the carried characters after it. The first that does stays pending.
    int text = 1;
    while (text < carried && !begins_escape<Ops>(st, st->esc_buf + text, carried - text))
      ++text;
    write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(text), outbuf,
                            outbytesleft);
    if (st->_errno == E2BIG) {
      errno = E2BIG;
      return hex_outcome::e2big;
    }
    for (int i = text; i < carried; ++i)
      st->esc_buf[i - text] = st->esc_buf[i];
    st->esc_buf_len = carried - text;
    if (Ops::from_has_restore_udata(st))
      Ops::from_restore_udata(st);
    st->_errno = 0;
    return hex_outcome::text_written;
  }
  if (Ops::from_has_restore_udata(st))
    Ops::from_restore_udata(st);
  st->_errno = 0;
  st->esc_buf_len = 0;
  return hex_outcome::no_escape;
}

} // namespace generic_engine
