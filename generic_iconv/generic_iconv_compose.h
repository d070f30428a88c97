// The composing read, over an Ops policy. (compose_match itself needs no descriptor
// and is a plain function, generic_iconv_internal.h; decomposition is in generic_iconv_output.h.)
//
// The read gathers source characters while they begin an entry of compose_tab. A complete
// sequence is delivered as the entry's composed code, with the bytes of all its characters. When
// no entry begins with the gathered codes, or a later character cannot be read or stores no
// character, the first character is delivered alone with its own bytes, and the characters after
// it are left for the next read. When the input runs out with a sequence still open, its codes
// stay in compose_buf with their bytes consumed, and the next call goes on matching.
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
//     this read's bytes only (the carried codes' bytes were counted by their own call) and empties
//     compose_buf. If the composed code (or a carried code delivered alone) is then not consumed
//     by the loop (E2BIG, or a stop of a policy), the loop puts compose_buf back as it was before
//     the read (generic_iconv_loop.h), so the next call meets the carried codes again.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_checkpoint.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

// Removes the first n codes of compose_buf, keeping the rest in order.
inline void compose_buf_drop_front(generic_state *st, unsigned n) {
  for (unsigned i = n; i < st->compose_buf_len; ++i)
    st->compose_buf[i - n] = st->compose_buf[i];
  st->compose_buf_len -= n;
}

// The carried codes alone, in order: true when they decide a delivery by themselves (only a
// buffer left by an earlier delivery can), with the code stored at *inc.
inline bool deliver_from_carried(generic_state *st, uint32_t *inc) {
  for (unsigned n = 1; n <= st->compose_buf_len; ++n) {
    uint32_t composed = 0;
    const int m =
        compose_match(st->compose_buf, n, st->compose_tab, st->compose_tab_len, &composed);
    if (m == 1) {
      *inc = composed;
      compose_buf_drop_front(st, n);
      return true;
    }
    if (m == -1) {
      *inc = st->compose_buf[0];
      compose_buf_drop_front(st, 1);
      return true;
    }
  }
  return false;
}

// The composing read: gathers characters while they begin an entry of compose_tab.
template <conversion_ops Ops>
inline int read_compose_char(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
  const unsigned carried = st->compose_buf_len;
  if (deliver_from_carried(st, inc))
    return 0;

  uint32_t first_code = INC_NONE; // the first character this read takes from the input
  size_t first_bytes = 0;
  // Delivers the first character alone and removes the codes this read added to compose_buf.
  // With codes carried, the first character is the first carried code: it consumes no input, so
  // the source's private data goes back to the loop's checkpoint of this character.
  auto deliver_first_alone = [&]() {
    st->_errno = 0;
    if (carried == 0) {
      *inc = first_code;
      st->compose_buf_len = 0;
      return static_cast<int>(first_bytes);
    }
    *inc = st->compose_buf[0];
    st->compose_buf_len = carried;
    compose_buf_drop_front(st, 1);
    roll_back_source<Ops>(st);
    return 0;
  };

  const unsigned char *pos = in;
  size_t bytes_left = left;
  size_t total = 0; // bytes read by this call
  for (bool first = true;; first = false) {
    uint32_t code = INC_NONE;
    const int ret = read_plain<Ops>(st, pos, bytes_left, &code);
    const size_t used = ret > 0 ? static_cast<size_t>(ret) : 0;
    pos += used;
    bytes_left -= used;
    total += used;
    if (first) {
      first_code = code;
      first_bytes = total;
    }
    // A character that cannot be gathered. The first of a read with nothing carried is reported
    // exactly as the source's reader reported it, unless it used up the input.
    if (st->_errno != 0 || code == INC_NONE) {
      if (carried > 0 || !first)
        return deliver_first_alone();
      if (bytes_left == 0)
        break;
      *inc = code;
      return ret;
    }
    st->compose_buf[st->compose_buf_len++] = code;
    uint32_t composed = 0;
    int m = compose_match(st->compose_buf, st->compose_buf_len, st->compose_tab,
                          st->compose_tab_len, &composed);
    // A full buffer cannot grow: an entry that claims more than 4 codes is no sequence here.
    if (m == 0 && st->compose_buf_len == 4)
      m = -1;
    if (m == 1) {
      *inc = composed;
      st->compose_buf_len = 0;
      st->_errno = 0;
      return static_cast<int>(total);
    }
    if (m == -1)
      return deliver_first_alone();
    if (bytes_left == 0)
      break;
  }
  // The input is used up with a sequence still open (or the first read failed or stored nothing
  // while using it up): all the bytes given are consumed and no code is stored. The open sequence
  // stays in compose_buf, and the checkpoint moves past the characters it holds, whose bytes are
  // now consumed.
  checkpoint_source<Ops>(st);
  return static_cast<int>(left);
}

} // namespace generic_engine
