// The conversion loop, written once as a template over an Ops policy (see
// generic_iconv_ops.h for the concept). _generic_iconv runs generic_iconv_call<generic_ops>; a
// specialised descriptor pair runs the same body with its own Ops.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_compose.h"
#include "generic_iconv/generic_iconv_hex.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "generic_iconv/generic_iconv_policy.h"
#include "generic_iconv/generic_iconv_reset.h"

namespace generic_engine {

// How one character (steps 5 to 12) ends.
enum class char_outcome {
  next,     // consumed (or escape restored / carried text written): the loop test of step 12
  end,      // go to step 13; nothing of the character consumed
  fail_now, // the escape step returned E2BIG at once: -1, errno already set, no step 13
};

// compose_buf as it was before a composing read, put back when the character is not consumed,
// so that codes carried from an earlier call are never lost (generic_iconv_compose.h).
struct compose_snapshot {
  uint32_t buf[4];
  unsigned len;
  void take(const generic_state *st) {
    for (unsigned i = 0; i < 4; ++i)
      buf[i] = st->compose_buf[i];
    len = st->compose_buf_len;
  }
  void put_back(generic_state *st) const {
    for (unsigned i = 0; i < 4; ++i)
      st->compose_buf[i] = buf[i];
    st->compose_buf_len = len;
  }
};

// Steps 5 to 12 for one character. stage is the call's staging buffer.
template <class Ops>
inline char_outcome convert_one(generic_state *st, uint32_t *stage, const char **inbuf,
                                size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  // Step 5.
  const unsigned char *const pos = reinterpret_cast<const unsigned char *>(*inbuf);
  const size_t left = *inbytesleft;
  uint32_t inc = INC_NONE;
  size_t stage_len = 0;
  if (Ops::from_has_save_udata(st))
    Ops::from_save_udata(st);

  // Step 6.
  if (st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) {
    switch (hex_escape_step<Ops>(st, stage, inbuf, inbytesleft, outbuf, outbytesleft)) {
    case hex_outcome::restored:
    case hex_outcome::text_written:
      return char_outcome::next;
    case hex_outcome::end_call:
      return char_outcome::end;
    case hex_outcome::e2big:
      return char_outcome::fail_now;
    case hex_outcome::no_escape:
      break;
    }
  }

  // Step 7.
  const bool composing = st->compose_tab != nullptr && st->compose_dir == 0;
  compose_snapshot snapshot{};
  int ret;
  if (composing) {
    snapshot.take(st);
    ret = read_compose_char<Ops>(st, pos, left, &inc);
  } else {
    ret = read_plain<Ops>(st, pos, left, &inc);
  }
  size_t count = ret > 0 ? static_cast<size_t>(ret) : 0; // the read count

  auto not_consumed = [&]() {
    if (composing)
      snapshot.put_back(st);
    return char_outcome::end;
  };
  auto consume = [&]() {
    *inbuf += count;
    *inbytesleft -= count;
    return char_outcome::next;
  };

  // Step 8.
  if (st->_errno != 0) {
    const int code = st->_errno;
    if (code == EILSEQ || (code == EINVAL && st->via_iconvstr)) {
      if (!illegal_policy<Ops>(st, stage, &stage_len, pos, count, true))
        return not_consumed();
      output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
      if (st->_errno == E2BIG)
        return not_consumed();
      if (code == EINVAL)
        count = *inbytesleft;
      return consume();
    }
    return not_consumed();
  }

  // Step 9.
  bool illegal = false;
  if (inc == 0) {
    if (!st->via_iconvstr) {
      stage[0] = 0;
      stage_len = 4;
    } else if (st->flags & CONV_SKIP_NUL) {
      stage_len = 0;
    } else {
      return not_consumed(); // string mode: the NUL ends the call without error
    }
  } else if (inc == INC_NONE) {
    return consume();
  } else if (Ops::same_desc(st)) {
    stage[0] = inc;
    stage_len = 4;
  } else if (st->inc_conv != nullptr) {
    const int conv = st->inc_conv(stage, inc);
    if (conv == -1) {
      illegal = true;
    } else if (conv == 0) {
      uint32_t ucs4[GENERIC_UCS4_CODES];
      size_t ucs4_len = 0;
      // A character without UCS-4 form gets an empty text (which skips transliteration).
      if (Ops::from_inc_to_ucs4(st, ucs4, &ucs4_len, inc) <= 0)
        ucs4_len = 0;
      (void)process_non_identical<Ops>(st, stage, &stage_len, pos, count, ucs4, ucs4_len);
    } else {
      stage_len = 4;
    }
  } else {
    uint32_t ucs4[GENERIC_UCS4_CODES];
    size_t ucs4_len = 0;
    if (Ops::from_inc_to_ucs4(st, ucs4, &ucs4_len, inc) <= 0) {
      illegal = true;
    } else {
      const int staged = Ops::to_ucs4_to_inc(st, stage, ucs4, ucs4_len);
      if (staged <= 0) {
        (void)process_non_identical<Ops>(st, stage, &stage_len, pos, count, ucs4, ucs4_len);
      } else {
        stage_len = static_cast<size_t>(staged);
      }
    }
  }

  // Step 10.
  if (illegal && !illegal_policy<Ops>(st, stage, &stage_len, pos, count, false)) {
    return not_consumed(); // the policy has set EILSEQ
  }

  // Step 11.
  output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
  if (st->_errno == E2BIG)
    return not_consumed();

  // Step 12.
  return consume();
}

// A conversion call, steps 3 to 13, on the caller's four values.
template <class Ops>
inline size_t convert_call_on(generic_state *st, const char **inbuf, size_t *inbytesleft,
                              char **outbuf, size_t *outbytesleft) {
  // Step 3.
  st->num_non_identical = 0;
  st->_errno = 0;
  errno = 0;

  uint32_t stage[GENERIC_STAGE_CODES];

  // Characters pending in esc_buf while neither restoration flag is set are written first, as one
  // run, as a reset with an output buffer would write them.
  if (st->esc_buf_len > 0 && !(st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID))) {
    write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(st->esc_buf_len), outbuf,
                            outbytesleft);
    if (st->_errno == E2BIG) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    st->_errno = 0;
    st->esc_buf_len = 0;
  }

  // Step 4, and the loop of steps 5 to 12; plain runs in bulk where the Ops allows it.
  bool plain_runs = false;
  ascii_stops stops;
  if constexpr (Ops::plain_runs)
    plain_runs = plain_runs_apply<Ops>(st, &stops);
  if (*inbytesleft != 0 && *outbytesleft != 0) {
    for (;;) {
      if constexpr (Ops::plain_runs) {
        if (plain_runs) {
          take_plain_run<Ops>(st, stops, inbuf, inbytesleft, outbuf, outbytesleft);
          if (*inbytesleft == 0 || *outbytesleft == 0)
            break;
        }
      }
      const char_outcome outcome =
          convert_one<Ops>(st, stage, inbuf, inbytesleft, outbuf, outbytesleft);
      if (outcome == char_outcome::fail_now)
        return static_cast<size_t>(-1);
      if (outcome == char_outcome::end)
        break;
      if (*inbytesleft == 0 || *outbytesleft == 0)
        break;
    }
  }

  // Step 13.
  if (st->_errno != 0) {
    if (Ops::from_has_restore_udata(st))
      Ops::from_restore_udata(st);
    errno = st->_errno;
    return static_cast<size_t>(-1);
  }
  if (*inbytesleft > 0 && *outbytesleft == 0) {
    st->_errno = E2BIG;
    errno = E2BIG;
    return static_cast<size_t>(-1);
  }
  return st->num_non_identical;
}

// A conversion call. The loop works on copies of the caller's four values, which only it can
// reach, so that the compiler may keep them in registers (a byte written through the output
// pointer could otherwise be the caller's pointer itself); the caller sees them on return.
template <class Ops>
inline size_t convert_call(generic_state *st, const char **inbuf, size_t *inbytesleft,
                           char **outbuf, size_t *outbytesleft) {
  const char *in = *inbuf;
  size_t in_left = *inbytesleft;
  char *out = *outbuf;
  size_t out_left = *outbytesleft;
  const size_t result = convert_call_on<Ops>(st, &in, &in_left, &out, &out_left);
  *inbuf = in;
  *inbytesleft = in_left;
  *outbuf = out;
  *outbytesleft = out_left;
  return result;
}

// _generic_iconv: steps 1 and 2, then a reset or a conversion call.
template <class Ops>
inline size_t generic_iconv_call(generic_state *st, const char **inbuf, size_t *inbytesleft,
                                 char **outbuf, size_t *outbytesleft) {
  if (st == nullptr) {
    errno = EBADF;
    return static_cast<size_t>(-1);
  }
  if (inbuf == nullptr || *inbuf == nullptr)
    return reset<Ops>(st, outbuf, outbytesleft);
  return convert_call<Ops>(st, inbuf, inbytesleft, outbuf, outbytesleft);
}

} // namespace generic_engine
