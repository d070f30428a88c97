// Hex-escape restoration, over an Ops policy. An escape is six source characters: a prefix (the
// source's illegal_prefix "IL--" for CONV_UNHEX_ILLEGAL, its non_id_prefix "NI--" for
// CONV_UNHEX_NON_ID) and two hexadecimal digits. While either flag is set the loop first tries
// every character as the start of an escape, and a whole escape is written as the one byte it
// names.
//
// Two rules make the result independent of where the caller splits the input:
//   - An escape that the input runs out in is held open: its characters are consumed and wait in
//     esc_buf, and the next call goes on matching with its first character. A mismatch that
//     meets such carried characters does what one call over the whole input would do: the carried
//     characters are taken in order; the first one, and each later one that begins no escape, is
//     written as text; the first later one that (with the carried characters after it) still
//     begins an escape stays pending as the new attempt. The text goes out as one run through
//     output_str, all or nothing (E2BIG: -1 at once, every carried character still
//     pending, nothing consumed). After the run nothing is consumed and the loop test follows,
//     so the attempt starts again at the committed position and re-reads the characters this
//     call had accepted.
//   - Characters pending in esc_buf while neither restoration flag is set are written first by
//     the conversion call (generic_iconv_loop.h).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_checkpoint.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// An escape: the four characters of a prefix, then two hexadecimal digits.
inline constexpr int escape_prefix_chars = 4;
inline constexpr int escape_chars = 6;

// How an escape attempt ends, and what the loop does next.
enum class hex_outcome {
  restored,     // a byte written, its escape consumed: the loop test follows
  text_written, // carried characters written as text, nothing consumed: the loop test follows
  end_call,     // the input ran out inside an escape, held open in esc_buf: the call ends
  e2big,        // carried characters do not fit: -1 with errno E2BIG at once, no roll-back
  no_escape,    // no escape here: the ordinary read follows, at the committed position
};

// The byte of an escape's two digit characters.
template <conversion_ops Ops>
inline unsigned char toDecml(const generic_state *st, uint32_t high, uint32_t low) {
  const int i0 = Ops::from::hex_to_int(st, high);
  const int i1 = Ops::from::hex_to_int(st, low);
  ICV_ASSERT(i0 != -1 && i1 != -1);
  return static_cast<unsigned char>(i0 * 16 + i1);
}

// The prefix an escape starting with this character uses under the current flags, or null.
template <conversion_ops Ops>
inline const uint32_t *choose_escape_prefix(const generic_state *st, uint32_t first) {
  const uint32_t *prefix = nullptr;
  if ((st->flags & CONV_UNHEX_NON_ID) && first == Ops::from::non_id_prefix(st)[0]) {
    prefix = Ops::from::non_id_prefix(st);
  }
  if ((st->flags & CONV_UNHEX_ILLEGAL) && first == Ops::from::illegal_prefix(st)[0]) {
    prefix = Ops::from::illegal_prefix(st);
  }
  return prefix;
}

// Whether code may stand at position at of an escape with this prefix: the prefix's own
// character in the prefix, a hexadecimal digit after it.
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool fits_escape(const generic_state *st, const uint32_t *prefix,
                                               int at, uint32_t code) {
  return at < escape_prefix_chars ? code == prefix[at] : Ops::from::hex_to_int(st, code) != -1;
}

// Whether codes[0..n) (n at most 6) is an accepted beginning of an escape.
template <conversion_ops Ops>
inline bool begins_escape(const generic_state *st, const uint32_t *codes, int n) {
  const uint32_t *const prefix = choose_escape_prefix<Ops>(st, codes[0]);
  if (prefix == nullptr)
    return false;
  for (int p = 0; p < n; ++p) {
    if (!fits_escape<Ops>(st, prefix, p, codes[p]))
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
template <conversion_ops Ops>
inline bool write_pending_escape(generic_state *st, uint32_t *stage, char **outbuf,
                                 size_t *outbytesleft) {
  write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(st->esc_buf_len), outbuf,
                          outbytesleft);
  if (st->_errno == E2BIG)
    return false;
  st->esc_buf_len = 0;
  return true;
}

// A whole escape: its byte goes straight into the output, past the target descriptor, and the
// escape's characters are committed. There is always room: the loop starts a character only
// while the output has room, and nothing was written before the byte.
template <conversion_ops Ops>
[[gnu::always_inline]] inline hex_outcome
write_restored_byte(generic_state *st, const unsigned char *end, size_t src_len, const char **inbuf,
                    size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  const unsigned char byte = toDecml<Ops>(st, st->esc_buf[4], st->esc_buf[5]);
  **outbuf = static_cast<char>(byte);
  ++*outbuf;
  --*outbytesleft;
  *inbuf = reinterpret_cast<const char *>(end);
  *inbytesleft = src_len;
  st->esc_buf_len = 0;
  return hex_outcome::restored;
}

// The input ran out inside the escape: the accepted characters are consumed and stay in esc_buf,
// and the next call goes on matching with its first character.
[[gnu::always_inline]] inline hex_outcome hold_escape_open(const unsigned char *end, size_t src_len,
                                                           const char **inbuf,
                                                           size_t *inbytesleft) {
  ICV_ASSERT(src_len == 0);
  *inbuf = reinterpret_cast<const char *>(end);
  *inbytesleft = 0;
  return hex_outcome::end_call;
}

// A mismatch after carried characters: the leading ones that begin no escape go out as text (see
// the rules above), the rest stay pending, and nothing of this call's input is consumed.
template <conversion_ops Ops>
[[gnu::always_inline]] inline hex_outcome write_carried_text(generic_state *st, uint32_t *stage,
                                                             int carried, char **outbuf,
                                                             size_t *outbytesleft) {
  st->esc_buf_len = carried;
  int text = 1;
  while (text < carried && !begins_escape<Ops>(st, st->esc_buf + text, carried - text))
    ++text;
  write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(text), outbuf, outbytesleft);
  if (st->_errno == E2BIG) {
    errno = E2BIG;
    return hex_outcome::e2big;
  }
  for (int i = text; i < carried; ++i)
    st->esc_buf[i - text] = st->esc_buf[i];
  st->esc_buf_len = carried - text;
  roll_back_source<Ops>(st);
  st->_errno = 0;
  return hex_outcome::text_written;
}

// Tries an escape at the committed input position. stage is the loop's staging buffer, which
// holds the carried characters followed by the ones read here.
template <conversion_ops Ops>
inline hex_outcome restore_hex_escape(generic_state *st, uint32_t *stage, const char **inbuf,
                                      size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  const int carried = st->esc_buf_len;
  for (int i = 0; i < carried; ++i)
    stage[i] = st->esc_buf[i];
  int count = carried;
  const unsigned char *pos = reinterpret_cast<const unsigned char *>(*inbuf);
  size_t src_len = *inbytesleft;

  for (;;) {
    // The next character, its code kept in esc_buf before any test. (The code is preset to "no
    // character", which no prefix or digit equals.)
    uint32_t code = INC_NONE;
    const int ret = read_plain<Ops>(st, pos, src_len, &code);
    stage[count] = code;
    st->esc_buf[st->esc_buf_len] = code;
    // A character that cannot be read is no escape character: the ordinary read meets it again.
    if (st->_errno != 0 || ret <= 0)
      break;
    const uint32_t *const prefix = choose_escape_prefix<Ops>(st, st->esc_buf[0]);
    if (prefix == nullptr || !fits_escape<Ops>(st, prefix, count, code))
      break;
    pos += ret;
    src_len -= static_cast<size_t>(ret);
    ++count;
    ++st->esc_buf_len;
    if (count == escape_chars)
      return write_restored_byte<Ops>(st, pos, src_len, inbuf, inbytesleft, outbuf, outbytesleft);
    if (src_len == 0)
      return hold_escape_open(pos, src_len, inbuf, inbytesleft);
  }

  // No escape here. The characters this call accepted are not written from esc_buf: the ordinary
  // read takes the first of them again from the committed position, and the next ones are tried
  // again as escape starts in the following turns of the loop.
  st->_errno = 0;
  if (carried > 0)
    return write_carried_text<Ops>(st, stage, carried, outbuf, outbytesleft);
  roll_back_source<Ops>(st);
  st->_errno = 0;
  st->esc_buf_len = 0;
  return hex_outcome::no_escape;
}

} // namespace generic_engine
