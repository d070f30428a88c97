// The composing read, over an Ops policy. (compose_match itself needs no descriptor
// and is a plain function, generic_iconv_internal.h; decomposition is in generic_iconv_output.h.)
//
// Codes carried in compose_buf from an earlier call. Their
// bytes were reported consumed by that call, so this read treats them as the characters that come
// before its input, exactly as one read over the whole input would have met them:
//   - First it looks at the carried codes alone, in order: when a prefix of them is an entry's
//     whole sequence, that composed code is delivered; when no entry begins with a prefix, the
//     first carried code is delivered alone. Codes that came from the ordinary path (an open
//     sequence that the input ran out in) always still begin an entry, so this changes nothing
//     for them.
//   - Then it reads on from the input, one character at a time. Where it would deliver "the
//     first character alone" (no entry begins with the gathered codes, or a later character
//     cannot be read or stores no character), the first character is the first carried code: it
//     is delivered alone, the other carried codes stay in compose_buf (in order, to be looked at
//     again by the next read), the codes this read added are removed, and the input is left for
//     the next read. Because every character this read took from the input is given back, the
//     source's private data is rolled back to the loop's checkpoint of this character
//     (restore_udata).
//   - A code delivered from compose_buf alone consumes no input: the read count is 0. (Its bytes
//     were counted by the call that read it; a hexadecimal replacement of such a code therefore
//     covers no bytes.)
//   - When the carried codes complete a sequence with this read's characters, the read returns
//     this read's bytes only (step 6) and empties compose_buf. If the composed code (or a carried
//     code delivered alone) is then not consumed by the loop (E2BIG, or a stop of a policy), the
//     loop puts compose_buf back as it was before the read (generic_iconv_loop.h), so the next
//     call meets the carried codes again.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

// Removes the first n codes of compose_buf, keeping the rest in order.
inline void compose_buf_drop_front(generic_state *st, unsigned n) {
  for (unsigned i = n; i < st->compose_buf_len; ++i)
    st->compose_buf[i - n] = st->compose_buf[i];
  st->compose_buf_len -= n;
}

// generic_read_compose_char: gathers characters while they begin an entry of compose_tab.
template <class Ops>
inline int read_compose_char(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
  const unsigned carried = st->compose_buf_len;

  // Carried codes alone, in order (only a buffer left by an earlier delivery can decide here).
  for (unsigned n = 1; n <= carried; ++n) {
    uint32_t composed = 0;
    const int m =
        compose_match(st->compose_buf, n, st->compose_tab, st->compose_tab_len, &composed);
    if (m == 1) {
      *inc = composed;
      compose_buf_drop_front(st, n);
      return 0;
    }
    if (m == -1) {
      *inc = st->compose_buf[0];
      compose_buf_drop_front(st, 1);
      return 0;
    }
  }

  // Delivers the first carried code alone after this read has taken characters of the input.
  auto deliver_first_carried = [&]() {
    *inc = st->compose_buf[0];
    st->compose_buf_len = carried; // remove the codes this read added
    compose_buf_drop_front(st, 1);
    st->_errno = 0;
    if (Ops::from_has_restore_udata(st))
      Ops::from_restore_udata(st);
    return 0;
  };

  const unsigned char *pos = in;
  size_t bytes_left = left;
  size_t total = 0; // bytes read by this call
  bool first = true;
  uint32_t first_code = INC_NONE;
  size_t first_bytes = 0;
  for (;;) {
    // Step 1.
    uint32_t code = INC_NONE;
    const int ret = read_plain<Ops>(st, pos, bytes_left, &code);
    const size_t used = ret > 0 ? static_cast<size_t>(ret) : 0;
    pos += used;
    bytes_left -= used;
    total += used;
    // Step 2.
    const bool this_is_first = first;
    if (first) {
      first = false;
      first_code = code;
      first_bytes = total;
    }
    // Step 3.
    if (st->_errno != 0 || code == INC_NONE) {
      if (carried > 0)
        return deliver_first_carried();
      if (this_is_first) {
        if (bytes_left == 0)
          break; // step 7
        *inc = code;
        return ret;
      }
      *inc = first_code;
      st->_errno = 0;
      st->compose_buf_len = carried;
      return static_cast<int>(first_bytes);
    }
    // Step 4.
    st->compose_buf[st->compose_buf_len++] = code;
    uint32_t composed = 0;
    int m = compose_match(st->compose_buf, st->compose_buf_len, st->compose_tab,
                          st->compose_tab_len, &composed);
    // A full buffer cannot grow: an entry that claims more than 4 codes is no sequence here.
    if (m == 0 && st->compose_buf_len == 4)
      m = -1;
    // Step 5.
    if (m == 1) {
      *inc = composed;
      st->compose_buf_len = 0;
      st->_errno = 0;
      return static_cast<int>(total);
    }
    if (m == -1) {
      if (carried > 0)
        return deliver_first_carried();
      *inc = first_code;
      st->_errno = 0;
      st->compose_buf_len = carried;
      return static_cast<int>(first_bytes);
    }
    if (bytes_left == 0)
      break; // step 7
  }
  // Step 7: the input is used up with a sequence still open (or the first read failed or stored
  // nothing while using it up). The open sequence stays in compose_buf; no code is stored.
  if (Ops::from_has_save_udata(st))
    Ops::from_save_udata(st);
  return static_cast<int>(left);
}

} // namespace generic_engine
