#include "gconv/gconv_step.h"

#include <cerrno>
#include <cstring>

#include "generic_iconv/icv_assert.h"

namespace {

// The bit of a step's __flags that glibc 2.41 and later read after a conversion to learn that a
// step skipped illegal input under //IGNORE: iconv -c exits with status 1 then. Older versions
// do not look at it.
constexpr int GCONV_SKIPPED_ILLEGAL_INPUT = 1 << 30;

const gconv_direction &direction_of(const __gconv_step *step) {
  return *static_cast<const gconv_direction *>(step->__data);
}

// The function of the step after this one, or null when it cannot be called from here. glibc
// keeps the function pointer of a step that it loaded from a file mangled, and only its own code
// can call it; the pointers of its built-in steps are plain. The module lines name UTF-8
// ISO-10646/UTF8/, so that a chain continues with the built-in UTF-8 to INTERNAL step. A next
// step of this module's own file (glibc loads a file once, so the two steps share its loaded
// object) runs the entry point gconv, which is gconv_step_convert: it is called directly. Such a
// chain is GB18030-2000 to GB18030-2000, the identity that validates a file.
__gconv_fct next_step_function(const __gconv_step *step) {
  const __gconv_step *const next = step + 1;
  if (next->__shlib_handle == nullptr)
    return next->__fct;
  if (next->__shlib_handle == step->__shlib_handle)
    return gconv_step_convert;
  return nullptr;
}

// The question mark that //TRANSLIT writes for a character that the target cannot represent, as
// glibc writes its locale's default replacement: U+003F in the target's encoding, all or nothing.
// The bytes written, or 0 when they do not fit.
size_t write_question_mark(generic_state *st, unsigned char *out, unsigned char *outend) {
  constexpr uint32_t question_mark = 0x3F;
  uint32_t code = 0;
  const int taken = st->to_enc->ucs4_to_inc(&code, &question_mark, sizeof question_mark);
  ICV_ASSERT(taken == static_cast<int>(sizeof question_mark));
  const int written = st->to_enc->output_char(st, code, out, static_cast<size_t>(outend - out));
  return written > 0 ? static_cast<size_t>(written) : 0;
}

// Moves *pos past the unit that ended the engine's last call: an illegal unit, or a character
// that the target cannot represent, as many bytes as the engine measured it (which is how its
// drop policies measure them).
void skip_ended_unit(const generic_state &st, const unsigned char **pos, const unsigned char *end) {
  const call_end ended = st.ended_at;
  ICV_ASSERT(ended.kind == call_end_kind::illegal || ended.kind == call_end_kind::no_code);
  ICV_ASSERT(ended.length >= 1 && ended.length <= static_cast<size_t>(end - *pos));
  *pos += ended.length;
}

// What a round did to the input besides converting it: the units skipped under //IGNORE, and the
// characters without a code in the target that //TRANSLIT wrote as a question mark. Both are
// irreversible conversions for glibc.
struct round_counts {
  size_t skipped = 0;
  size_t replaced = 0;
};

// Where a run of the engine stopped, and how far it got.
struct run_end {
  int status;
  const unsigned char *after_last_char; // the input after the last character written
  round_counts before_it;               // the counts up to that point
};

// What glibc's flags ask of a round.
struct round_policy {
  bool ignore_errors;  // skip illegal units and characters without a code (//IGNORE)
  bool question_marks; // write a character without a code as a question mark (//TRANSLIT)
};

// Converts from *inptr towards inend into *outptr up to outend, advancing both. The engine stops
// at every illegal unit and every character that the target cannot represent. Under //TRANSLIT
// such a character is written as a question mark, under //IGNORE a unit or character is skipped,
// each counted in *counts, and the run goes on. The status: __GCONV_EMPTY_INPUT when the input is
// used up (__GCONV_ILLEGAL_INPUT instead once a unit was skipped), otherwise that of what stopped
// the run, before which everything is written.
run_end run_engine(generic_state *st, round_policy policy, const unsigned char **inptr,
                   const unsigned char *inend, unsigned char **outptr, unsigned char *outend,
                   round_counts *counts) {
  run_end end{__GCONV_EMPTY_INPUT, *inptr, *counts};
  while (*inptr != inend) {
    const char *in = reinterpret_cast<const char *>(*inptr);
    size_t inleft = static_cast<size_t>(inend - *inptr);
    char *out = reinterpret_cast<char *>(*outptr);
    size_t outleft = static_cast<size_t>(outend - *outptr);
    const size_t result = _generic_iconv(st, &in, &inleft, &out, &outleft);
    const int error = errno;
    // Without a policy flag every unit the engine consumes is a character it wrote.
    if (reinterpret_cast<const unsigned char *>(in) != *inptr) {
      end.after_last_char = reinterpret_cast<const unsigned char *>(in);
      end.before_it = *counts;
    }
    *inptr = reinterpret_cast<const unsigned char *>(in);
    *outptr = reinterpret_cast<unsigned char *>(out);
    if (result != static_cast<size_t>(-1))
      break;
    if (error == EILSEQ && policy.question_marks && st->ended_at.kind == call_end_kind::no_code) {
      const size_t written = write_question_mark(st, *outptr, outend);
      if (written == 0) {
        end.status = __GCONV_FULL_OUTPUT;
        return end;
      }
      *outptr += written;
      skip_ended_unit(*st, inptr, inend);
      ++counts->replaced;
      end.after_last_char = *inptr;
      end.before_it = *counts;
      continue;
    }
    if (error == E2BIG || error == EINVAL || !policy.ignore_errors) {
      end.status = error == E2BIG    ? __GCONV_FULL_OUTPUT
                   : error == EINVAL ? __GCONV_INCOMPLETE_INPUT
                                     : __GCONV_ILLEGAL_INPUT;
      return end;
    }
    skip_ended_unit(*st, inptr, inend);
    ++counts->skipped;
    end.status = __GCONV_ILLEGAL_INPUT;
  }
  return end;
}

// One round: converts from *inptr towards inend into *outptr up to outend, advancing both, with
// the statuses of run_engine. A full buffer is settled the way glibc's own modules settle it:
// when a character that does not fit follows, the round ends after the last character written,
// and units skipped after it are left for the next call; when only illegal units or a cut
// character follow, the round goes on through them as far as no output is needed.
int convert_round(const gconv_direction &dir, round_policy policy, const unsigned char **inptr,
                  const unsigned char *inend, unsigned char **outptr, unsigned char *outend,
                  round_counts *counts) {
  // A state of the engine as an open makes it, without the transliteration library, which no
  // glibc conversion reaches, and without the descriptors' private data, which only an open and
  // a reset touch: this layer calls neither. It stops before a character that the target cannot
  // represent, as glibc's conversions do, instead of replacing it.
  generic_state st{};
  st.from_enc = dir.from_enc;
  st.to_enc = dir.to_enc;
  st.conversion = dir.conversion;
  st.stop_at_non_identical = 1;

  const run_end end = run_engine(&st, policy, inptr, inend, outptr, outend, counts);
  if (end.status != __GCONV_FULL_OUTPUT)
    return end.status;

  // What follows the full buffer, converted into room for one character.
  unsigned char scratch[8];
  unsigned char *scratch_end = scratch;
  const unsigned char *probe = *inptr;
  round_counts probe_counts;
  const run_end next =
      run_engine(&st, policy, &probe, inend, &scratch_end, scratch + sizeof scratch, &probe_counts);
  if (scratch_end != scratch || next.status == __GCONV_FULL_OUTPUT) {
    *inptr = end.after_last_char;
    *counts = end.before_it;
    return __GCONV_FULL_OUTPUT;
  }
  *inptr = probe;
  counts->skipped += probe_counts.skipped;
  counts->replaced += probe_counts.replaced;
  return next.status;
}

// Adds a round's irreversible conversions to the caller's count and marks the step as having
// skipped when it skipped.
void account_round(__gconv_step_data *data, size_t *irreversible, round_counts counts) {
  if (counts.skipped + counts.replaced == 0)
    return;
  *irreversible += counts.skipped + counts.replaced;
  if (counts.skipped != 0)
    data->__flags |= GCONV_SKIPPED_ILLEGAL_INPUT;
}

// A flush: the encodings have no shift state, so there is nothing to write or clear here; the
// rest of the chain is flushed in turn.
int flush_chain(__gconv_step *step, __gconv_step_data *data, size_t *irreversible, int do_flush,
                int consume_incomplete) {
  if (data->__flags & __GCONV_IS_LAST)
    return __GCONV_OK;
  const __gconv_fct next = next_step_function(step);
  if (next == nullptr)
    return __GCONV_ILLEGAL_DESCRIPTOR;
  return next(step + 1, data + 1, nullptr, nullptr, nullptr, irreversible, do_flush,
              consume_incomplete);
}

// Converts rounds until the input is used up or something stops the chain. The last step writes
// into the caller's buffer; any other step writes into its own buffer, hands each round to the
// next step and starts the next round when that step took it all. A next step that cannot be
// called fails the call before it consumes anything.
int convert_chain(__gconv_step *step, __gconv_step_data *data, const unsigned char **inptrp,
                  const unsigned char *inend, unsigned char **outbufstart, size_t *irreversible,
                  int consume_incomplete) {
  const gconv_direction &dir = direction_of(step);
  // glibc's internal callers pass no count, and then nothing may be skipped or replaced.
  const round_policy policy{
      .ignore_errors = irreversible != nullptr && (data->__flags & __GCONV_IGNORE_ERRORS),
      .question_marks = irreversible != nullptr && (data->__flags & __GCONV_TRANSLIT)};
  // A caller that gives its own output position wants one round and no chain.
  const bool chained = outbufstart == nullptr && !(data->__flags & __GCONV_IS_LAST);
  const __gconv_fct next = chained ? next_step_function(step) : nullptr;
  if (chained && next == nullptr)
    return __GCONV_ILLEGAL_DESCRIPTOR;
  unsigned char *outbuf = outbufstart != nullptr ? *outbufstart : data->__outbuf;
  unsigned char *const outend = data->__outbufend;

  for (;;) {
    const unsigned char *const round_in = *inptrp;
    unsigned char *const round_out = outbuf;
    round_counts counts;
    int status = convert_round(dir, policy, inptrp, inend, &outbuf, outend, &counts);

    if (outbufstart != nullptr) {
      *outbufstart = outbuf;
      account_round(data, irreversible, counts);
      return status;
    }
    ++data->__invocation_counter;
    if (!chained) {
      data->__outbuf = outbuf;
      account_round(data, irreversible, counts);
      return status;
    }

    if (outbuf > round_out) {
      const unsigned char *taken = round_out;
      const int result =
          next(step + 1, data + 1, &taken, outbuf, nullptr, irreversible, 0, consume_incomplete);
      if (result == __GCONV_EMPTY_INPUT) {
        // The next step took the whole round: a round stopped by a full buffer goes on.
        if (status == __GCONV_FULL_OUTPUT)
          status = __GCONV_OK;
      } else {
        if (taken != outbuf) {
          // The next step stopped inside this round's output, at the end of a character. The
          // round is converted again, from its start up to exactly that point, so that *inptrp
          // tells the caller how far the chain got.
          *inptrp = round_in;
          outbuf = round_out;
          counts = round_counts{};
          (void)convert_round(dir, policy, inptrp, inend, &outbuf,
                              const_cast<unsigned char *>(taken), &counts);
          ICV_ASSERT(outbuf == taken);
        }
        if (result != __GCONV_OK)
          status = result;
      }
    }
    account_round(data, irreversible, counts);
    if (status != __GCONV_OK)
      return status;
    outbuf = data->__outbuf;
  }
}

} // namespace

int gconv_step_init(__gconv_step *step, const gconv_direction *directions, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const gconv_direction &dir = directions[i];
    if (std::strcmp(step->__from_name, dir.from_name) != 0 ||
        std::strcmp(step->__to_name, dir.to_name) != 0)
      continue;
    step->__data = const_cast<gconv_direction *>(&dir);
    step->__min_needed_from = dir.min_needed_from;
    step->__max_needed_from = dir.max_needed_from;
    step->__min_needed_to = dir.min_needed_to;
    step->__max_needed_to = dir.max_needed_to;
    step->__stateful = 0;
    step->__btowc_fct = nullptr;
    return __GCONV_OK;
  }
  return __GCONV_NOCONV;
}

void gconv_step_end(__gconv_step *step) {
  step->__data = nullptr;
}

int gconv_step_convert(__gconv_step *step, __gconv_step_data *data, const unsigned char **inptrp,
                       const unsigned char *inend, unsigned char **outbufstart,
                       size_t *irreversible, int do_flush, int consume_incomplete) {
  // The engine reports through errno, which is the calling program's: it sees it unchanged.
  const int saved_errno = errno;
  const int status =
      do_flush != 0
          ? flush_chain(step, data, irreversible, do_flush, consume_incomplete)
          : convert_chain(step, data, inptrp, inend, outbufstart, irreversible, consume_incomplete);
  errno = saved_errno;
  return status;
}
