// The conversion loop, written once as a template over an Ops policy (see
// generic_iconv_ops.h for the concept). _generic_iconv runs generic_iconv_call<generic_ops>; a
// specialised descriptor pair runs the same body with its own Ops.
//
// A conversion call converts one character at a time while input is left and the output has
// room. For each character the loop checkpoints the source's private data, tries a hexadecimal
// escape when a restoration flag is set (generic_iconv_hex.h), reads the character, maps it
// through UCS-4 into the staging buffer or lets a policy stage its replacement
// (generic_iconv_policy.h), writes the stage all or nothing and commits the character's bytes.
// The caller's input position moves only at the commit, so a character is either written whole
// and consumed or left for the next call.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_checkpoint.h"
#include "generic_iconv/generic_iconv_compose.h"
#include "generic_iconv/generic_iconv_hex.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "generic_iconv/generic_iconv_policy.h"
#include "generic_iconv/generic_iconv_reset.h"

namespace generic_engine {

// How the loop's body ends for one character.
enum class char_outcome {
  next,     // the character is done (or an escape restored, or carried escape text written)
  end,      // the call ends with nothing of the character consumed; finish_call reports why
  fail_now, // carried escape text did not fit: -1 with errno E2BIG at once, no finish_call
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

// The character at the committed input position, from its read to its commit.
struct character {
  const unsigned char *pos;  // its first byte
  size_t count = 0;          // the read count: its bytes, or those of the illegal unit
  uint32_t inc = INC_NONE;   // the code the read stored; INC_NONE when it stored none
  bool composing = false;    // read by the composing read, which may change compose_buf
  compose_snapshot before{}; // compose_buf before a composing read
};

// What is left to do for a character once it is read and mapped.
enum class verdict {
  illegal, // it cannot be converted: the illegal-input policy, then write and commit
  write,   // its target codes (or a policy's replacement) are staged: write, then commit
  commit,  // the read stored no character: commit its bytes, write nothing
  stop,    // the call ends before it, nothing of it consumed
};

// Reads the character at the committed position: through the composing read when a composition
// table is set for input, else through the source's reader.
template <conversion_ops Ops>
[[gnu::always_inline]] inline character read_character(generic_state *st, const char *at,
                                                       size_t left) {
  character ch{reinterpret_cast<const unsigned char *>(at)};
  ch.composing = st->compose_tab != nullptr && st->compose_dir == 0;
  int ret;
  if (ch.composing) {
    ch.before.take(st);
    ret = read_compose_char<Ops>(st, ch.pos, left, &ch.inc);
  } else {
    ret = read_plain<Ops>(st, ch.pos, left, &ch.inc);
  }
  ch.count = ret > 0 ? static_cast<size_t>(ret) : 0;
  return ch;
}

// A read that set a state code. EILSEQ goes to the illegal-input policy, and so does EINVAL in
// string mode, where no later call can complete the character: the policy's replacement then
// stands for all the input that is left. Any other code ends the call with that code.
template <conversion_ops Ops>
[[gnu::always_inline]] inline verdict settle_read_problem(generic_state *st, character *ch,
                                                          uint32_t *stage, size_t *stage_len,
                                                          size_t left) {
  const int code = st->_errno;
  if (code == EINVAL && !st->via_iconvstr) {
    end_call_at(st, call_end_kind::incomplete, left);
    return verdict::stop;
  }
  if (code != EILSEQ && code != EINVAL)
    return verdict::stop;
  if (!illegal_policy<Ops>(st, stage, stage_len, ch->pos, ch->count, true)) {
    // No policy flag: the read's own code ends the call.
    if (code == EINVAL)
      end_call_at(st, call_end_kind::incomplete, left);
    return verdict::stop;
  }
  if (code == EINVAL)
    ch->count = left;
  return verdict::write;
}

// NUL is not mapped through UCS-4: an ordinary call writes the code 0 itself. In string mode it
// ends the string: with CONV_SKIP_NUL it is consumed with an empty stage, otherwise the call ends
// there without error and the NUL is not consumed.
inline verdict stage_nul(const generic_state *st, uint32_t *stage, size_t *stage_len) {
  if (!st->via_iconvstr) {
    stage[0] = 0;
    *stage_len = GENERIC_CODE_BYTES;
  } else if (st->flags & CONV_SKIP_NUL) {
    *stage_len = 0;
  } else {
    return verdict::stop;
  }
  return verdict::write;
}

// The direct converter inc_conv stages one target code, or refuses the character as illegal (-1)
// or as non-identical (0, the non-identical policy stages its replacement).
template <conversion_ops Ops>
[[gnu::always_inline]] inline verdict map_directly(generic_state *st, const character &ch,
                                                   uint32_t *stage, size_t *stage_len) {
  const int conv = st->inc_conv(stage, ch.inc);
  if (conv == -1)
    return verdict::illegal;
  if (conv == 0) {
    if (stops_before_non_identical(st, ch.count))
      return verdict::stop;
    uint32_t ucs4[GENERIC_UCS4_CODES];
    size_t ucs4_len = 0;
    // A character without UCS-4 form gets an empty text (which skips transliteration).
    if (Ops::from::inc_to_ucs4(st, ucs4, &ucs4_len, ch.inc) <= 0)
      ucs4_len = 0;
    (void)process_non_identical<Ops>(st, stage, stage_len, ch.pos, ch.count, ucs4, ucs4_len);
  } else {
    *stage_len = GENERIC_CODE_BYTES;
  }
  return verdict::write;
}

// The source's inc_to_ucs4, then the target's ucs4_to_inc into the stage. A character without a
// UCS-4 form is illegal; one that the target cannot represent goes to the non-identical policy.
template <conversion_ops Ops>
[[gnu::always_inline]] inline verdict map_through_ucs4(generic_state *st, const character &ch,
                                                       uint32_t *stage, size_t *stage_len) {
  uint32_t ucs4[GENERIC_UCS4_CODES];
  size_t ucs4_len = 0;
  if (Ops::from::inc_to_ucs4(st, ucs4, &ucs4_len, ch.inc) <= 0)
    return verdict::illegal;
  const int staged = Ops::to::ucs4_to_inc(st, stage, ucs4, ucs4_len);
  if (staged <= 0) {
    if (stops_before_non_identical(st, ch.count))
      return verdict::stop;
    (void)process_non_identical<Ops>(st, stage, stage_len, ch.pos, ch.count, ucs4, ucs4_len);
  } else {
    *stage_len = static_cast<size_t>(staged);
  }
  return verdict::write;
}

// Stages the target codes of a character that was read without a state code, by its code.
template <conversion_ops Ops>
[[gnu::always_inline]] inline verdict map_character(generic_state *st, const character &ch,
                                                    uint32_t *stage, size_t *stage_len) {
  if (ch.inc == 0)
    return stage_nul(st, stage, stage_len);
  if (ch.inc == INC_NONE)
    return verdict::commit;
  if (Ops::same_desc(st)) {
    stage[0] = ch.inc;
    *stage_len = GENERIC_CODE_BYTES;
    return verdict::write;
  }
  if (st->inc_conv != nullptr)
    return map_directly<Ops>(st, ch, stage, stage_len);
  return map_through_ucs4<Ops>(st, ch, stage, stage_len);
}

// Writes the stage all or nothing; false when it does not fit (E2BIG).
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool write_stage(generic_state *st, const uint32_t *stage,
                                               size_t stage_len, char **outbuf,
                                               size_t *outbytesleft) {
  output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
  return st->_errno != E2BIG;
}

// Consumes the character: the caller's input position moves past its read count.
[[gnu::always_inline]] inline char_outcome commit(const character &ch, const char **inbuf,
                                                  size_t *inbytesleft) {
  *inbuf += ch.count;
  *inbytesleft -= ch.count;
  return char_outcome::next;
}

// Leaves the character for the next call, with compose_buf as it was before its read.
[[gnu::always_inline]] inline char_outcome leave_unconsumed(generic_state *st,
                                                            const character &ch) {
  if (ch.composing)
    ch.before.put_back(st);
  return char_outcome::end;
}

// One character of the loop. stage is the call's staging buffer.
template <conversion_ops Ops>
inline char_outcome convert_one(generic_state *st, uint32_t *stage, const char **inbuf,
                                size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  size_t stage_len = 0;
  checkpoint_source<Ops>(st);

  if (restores_escapes(st)) {
    switch (restore_hex_escape<Ops>(st, stage, inbuf, inbytesleft, outbuf, outbytesleft)) {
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

  character ch = read_character<Ops>(st, *inbuf, *inbytesleft);
  const verdict v = st->_errno != 0
                        ? settle_read_problem<Ops>(st, &ch, stage, &stage_len, *inbytesleft)
                        : map_character<Ops>(st, ch, stage, &stage_len);
  switch (v) {
  case verdict::illegal:
    if (!illegal_policy<Ops>(st, stage, &stage_len, ch.pos, ch.count, false))
      return leave_unconsumed(st, ch); // the policy has set EILSEQ
    [[fallthrough]];
  case verdict::write:
    if (!write_stage<Ops>(st, stage, stage_len, outbuf, outbytesleft))
      return leave_unconsumed(st, ch);
    [[fallthrough]];
  case verdict::commit:
    return commit(ch, inbuf, inbytesleft);
  case verdict::stop:
    break;
  }
  return leave_unconsumed(st, ch);
}

// A conversion call starts with no state code, nothing counted and no unit that ended it.
[[gnu::always_inline]] inline void begin_call(generic_state *st) {
  st->num_non_identical = 0;
  st->_errno = 0;
  st->ended_at = call_end{call_end_kind::none, 0};
  errno = 0;
}

// Whether the loop settles the illegal units between plain runs itself (take_illegal_units): runs
// apply, a flag of the illegal-input policy settles illegal input (drop, substitute or hex; without
// one the call stops there), and no restoration flag is set, whose escape step would read the
// character first.
inline bool takes_illegal_units(const generic_state *st, bool plain_runs) {
  return plain_runs &&
         (st->flags & (CONV_DROP_ILLEGAL | CONV_SUBST_INVALID | CONV_HEX_ILLEGAL)) != 0 &&
         (st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) == 0;
}

// What take_illegal_units did at the committed input position.
enum class unit_outcome {
  none,    // no illegal unit that the Ops tells: the loop's body takes what is there
  taken,   // illegal units settled, their replacements written and their bytes committed
  no_room, // a replacement did not fit: E2BIG, nothing of that unit consumed
};

// Settles the illegal unit of `count` bytes at the committed input position with the
// illegal-input policy, writes its replacement all or nothing and commits it; false when the
// replacement does not fit (E2BIG). This is what the loop's body does for it on a state where
// takes_illegal_units holds (no private data to checkpoint, no escape step, no composing read, a
// read whose state code the policy clears), without its other steps.
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool
settle_illegal_unit(generic_state *st, uint32_t *stage, size_t count, const char **inbuf,
                    size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  character unit{reinterpret_cast<const unsigned char *>(*inbuf), count};
  size_t stage_len = 0;
  (void)illegal_policy<Ops>(st, stage, &stage_len, unit.pos, unit.count, false);
  if (stage_len != 0 && !write_stage<Ops>(st, stage, stage_len, outbuf, outbytesleft))
    return false;
  (void)commit(unit, inbuf, inbytesleft);
  return true;
}

// After an illegal unit, with input and room left: the length of the illegal unit that begins
// after one ASCII character at the committed input position (none of stops), which is then
// written and committed as a plain run writes it, with room left after it; 0, with nothing
// written, when no illegal unit comes there, and the plain run takes what does. Where a broken
// byte cuts a four-byte form in two (the lead byte alone is the unit, sparing what follows it), a
// digit stands between the pieces, and a plain run for it costs more than the two units; units
// that follow one another with nothing between them are rare, and the plain run stops at the
// second at once. Only for an Ops whose ASCII is plain (ascii_plain).
template <conversion_ops Ops>
[[gnu::always_inline]] inline size_t unit_after_ascii(generic_state *st, const ascii_stops &stops,
                                                      const char **inbuf, size_t *inbytesleft,
                                                      char **outbuf, size_t *outbytesleft) {
  const auto *const in = reinterpret_cast<const unsigned char *>(*inbuf);
  const size_t left = *inbytesleft;
  // An ASCII byte, then a byte of 0x80 or more, told by one test.
  if (left < 2 || *outbytesleft < 2 || ((in[1] & ~in[0]) & 0x80) == 0 ||
      (stops.count != 0 && stops.has(in[0])))
    return 0;
  const size_t count = Ops::illegal_unit_length(st, in + 1, left - 1);
  if (count == 0)
    return 0;
  **outbuf = static_cast<char>(in[0]);
  *inbuf += 1;
  *inbytesleft -= 1;
  *outbuf += 1;
  *outbytesleft -= 1;
  return count;
}

// When takes_illegal_units holds, after a plain run that left input and room: settles the illegal
// unit at the committed input position and, where the Ops's ASCII is plain, each one after it
// that follows one ASCII character (unit_after_ascii), until something else comes (which the
// plain run or the loop's body then takes), the input or the room ends, or a replacement does not
// fit. The lengths come from the Ops, which may tell them from the bytes alone.
template <conversion_ops Ops>
[[gnu::always_inline]] inline unit_outcome
take_illegal_units(generic_state *st, uint32_t *stage, const ascii_stops &stops, const char **inbuf,
                   size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  size_t count =
      Ops::illegal_unit_length(st, reinterpret_cast<const unsigned char *>(*inbuf), *inbytesleft);
  if (count == 0)
    return unit_outcome::none;
  for (;;) {
    if (!settle_illegal_unit<Ops>(st, stage, count, inbuf, inbytesleft, outbuf, outbytesleft))
      return unit_outcome::no_room;
    if (*inbytesleft == 0 || *outbytesleft == 0)
      return unit_outcome::taken;
    if constexpr (!Ops::ascii_plain)
      return unit_outcome::taken;
    count = unit_after_ascii<Ops>(st, stops, inbuf, inbytesleft, outbuf, outbytesleft);
    if (count == 0)
      return unit_outcome::taken;
  }
}

// Converts characters while input is left and the output has room, taking plain runs in bulk
// where the Ops allows it, and the illegal units between them where takes_illegal_units holds.
// false when carried escape text did not fit (errno E2BIG is set).
template <conversion_ops Ops>
[[gnu::always_inline]] inline bool convert_characters(generic_state *st, uint32_t *stage,
                                                      const char **inbuf, size_t *inbytesleft,
                                                      char **outbuf, size_t *outbytesleft) {
  bool plain_runs = false;
  bool illegal_units = false;
  ascii_stops stops;
  if constexpr (Ops::plain_runs) {
    plain_runs = plain_runs_apply<Ops>(st, &stops);
    illegal_units = takes_illegal_units(st, plain_runs);
  }
  if (*inbytesleft == 0 || *outbytesleft == 0)
    return true;
  for (;;) {
    if constexpr (Ops::plain_runs) {
      if (plain_runs) {
        take_plain_run<Ops>(st, stops, inbuf, inbytesleft, outbuf, outbytesleft);
        if (*inbytesleft == 0 || *outbytesleft == 0)
          return true;
        if (illegal_units) {
          const unit_outcome unit =
              take_illegal_units<Ops>(st, stage, stops, inbuf, inbytesleft, outbuf, outbytesleft);
          if (unit == unit_outcome::no_room)
            return true;
          if (unit == unit_outcome::taken) {
            if (*inbytesleft == 0 || *outbytesleft == 0)
              return true;
            continue;
          }
        }
      }
    }
    const char_outcome outcome =
        convert_one<Ops>(st, stage, inbuf, inbytesleft, outbuf, outbytesleft);
    if (outcome == char_outcome::fail_now)
      return false;
    if (outcome == char_outcome::end)
      return true;
    if (*inbytesleft == 0 || *outbytesleft == 0)
      return true;
  }
}

// The end of a conversion call. A state code fails the call, with the source's private data
// rolled back to the checkpoint of the character it stopped at. Input left with the output full
// is E2BIG, even when what is left would write nothing (a NUL in string mode, a dropped
// character, a pending escape). Otherwise the call returns the non-identical count.
template <conversion_ops Ops>
[[gnu::always_inline]] inline size_t finish_call(generic_state *st, const size_t *inbytesleft,
                                                 const size_t *outbytesleft) {
  if (st->_errno != 0) {
    roll_back_source<Ops>(st);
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

// A conversion call on the caller's four values.
template <conversion_ops Ops>
inline size_t convert_call_on(generic_state *st, const char **inbuf, size_t *inbytesleft,
                              char **outbuf, size_t *outbytesleft) {
  begin_call(st);
  uint32_t stage[GENERIC_STAGE_CODES];

  // Characters left pending in esc_buf by a call with a restoration flag can no longer become a
  // byte once neither flag is set: they are written first, as text, as a reset with an output
  // buffer would write them.
  if (st->esc_buf_len > 0 && !restores_escapes(st)) {
    if (!write_pending_escape<Ops>(st, stage, outbuf, outbytesleft)) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    st->_errno = 0;
  }

  if (!convert_characters<Ops>(st, stage, inbuf, inbytesleft, outbuf, outbytesleft))
    return static_cast<size_t>(-1);
  return finish_call<Ops>(st, inbytesleft, outbytesleft);
}

// A conversion call. The loop works on copies of the caller's four values, which only it can
// reach, so that the compiler may keep them in registers (a byte written through the output
// pointer could otherwise be the caller's pointer itself); the caller sees them on return.
template <conversion_ops Ops>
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

// _generic_iconv: a null state is refused with EBADF; no input (a null inbuf or *inbuf) asks for
// a reset; anything else is a conversion call.
template <conversion_ops Ops>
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
