// The reset (generic_iconv_reset), over an Ops policy. With an output buffer it first writes out
// what the state still holds, each part all or nothing: the characters of a pending escape as
// text, an open composition match as the separate characters it was read as, then the target's
// closing sequence. What does not fit stays pending for a later reset (-1, errno E2BIG). Every
// reset then returns both sides' private data to their initial state. Without an output buffer
// nothing is written and the pending characters stay, to be written by a later reset or taken up
// by the next conversion call.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_checkpoint.h"
#include "generic_iconv/generic_iconv_hex.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// The open composition match, mapped to target codes and written; false, with the match still
// pending, when it does not fit (E2BIG).
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool write_open_match(generic_state *st, uint32_t *stage,
                                                    char **outbuf, size_t *outbytesleft) {
  // Composition on input is for handles whose two descriptors differ; an open match on a handle
  // with one descriptor on both sides is a programming error.
  ICV_ASSERT_TEXT(!Ops::same_desc(st), "st->from_enc != st->to_enc");
  size_t stage_len = 0;
  incs_to_incs<Ops>(st, stage, &stage_len, st->compose_buf,
                    st->compose_buf_len * GENERIC_CODE_BYTES);
  output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
  if (st->_errno == E2BIG)
    return false;
  st->compose_buf_len = 0;
  return true;
}

// The target's closing sequence, when it has one; false when it does not fit (E2BIG).
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool write_closing_sequence(generic_state *st, char **outbuf,
                                                          size_t *outbytesleft) {
  if (!Ops::to::has_output_reset(st))
    return true;
  const int written =
      Ops::to::output_reset(st, reinterpret_cast<unsigned char *>(*outbuf), *outbytesleft);
  if (st->_errno == E2BIG)
    return false;
  if (written > 0) {
    *outbuf += written;
    *outbytesleft -= static_cast<size_t>(written);
  }
  return true;
}

// Writes out what the state still holds; false at the first part that does not fit (E2BIG).
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool write_out_pending(generic_state *st, char **outbuf,
                                                     size_t *outbytesleft) {
  st->_errno = 0;
  roll_back_source<Ops>(st);
  uint32_t stage[GENERIC_RESET_STAGE_CODES];
  if (st->esc_buf_len > 0 && !write_pending_escape<Ops>(st, stage, outbuf, outbytesleft))
    return false;
  if (st->compose_buf_len > 0 && !write_open_match<Ops>(st, stage, outbuf, outbytesleft))
    return false;
  return write_closing_sequence<Ops>(st, outbuf, outbytesleft);
}

// Both sides' private data back to their initial state. Each record exists from the open, so an
// initialiser here only resets it; their results are not looked at.
template <conversion_ops Ops>
[[gnu::always_inline]] inline void reinitialise_private_data(generic_state *st) {
  if (Ops::from::has_init_udata(st))
    (void)Ops::from::init_udata(st, &st->from_enc_udata);
  if (Ops::to::has_init_udata(st))
    (void)Ops::to::init_udata(st, &st->to_enc_udata);
}

template <conversion_ops Ops>
inline size_t reset(generic_state *st, char **outbuf, size_t *outbytesleft) {
  if (outbuf != nullptr && *outbuf != nullptr &&
      !write_out_pending<Ops>(st, outbuf, outbytesleft)) {
    errno = E2BIG;
    return static_cast<size_t>(-1);
  }
  st->_errno = 0;
  reinitialise_private_data<Ops>(st);
  return 0;
}

} // namespace generic_engine
