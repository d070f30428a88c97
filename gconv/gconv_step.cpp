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
// ISO-10646/UTF8/, so that a chain continues with the built-in UTF-8 to INTERNAL step.
__gconv_fct next_step_function(const __gconv_step *next) {
  return next->__shlib_handle == nullptr ? next->__fct : nullptr;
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

// Where a run of the engine stopped, and how far it got.
struct run_end {
  int status;
  const unsigned char *after_last_char; // the input after the last character written
  size_t skipped_before_it;             // the units skipped before that point
};

// Converts from *inptr towards inend into *outptr up to outend, advancing both. The engine stops
// at every illegal unit and every character that the target cannot represent; under //IGNORE the
// unit or character is skipped and counted in *skipped, and the run goes on. The status:
// __GCONV_EMPTY_INPUT when the input is used up (__GCONV_ILLEGAL_INPUT instead once a unit was
// skipped), otherwise that of what stopped the run, before which everything is written.
run_end run_engine(generic_state *st, bool ignore_errors, const unsigned char **inptr,
                   const unsigned char *inend, unsigned char **outptr, unsigned char *outend,
                   size_t *skipped) {
  run_end end{__GCONV_EMPTY_INPUT, *inptr, *skipped};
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
      end.skipped_before_it = *skipped;
    }
    *inptr = reinterpret_cast<const unsigned char *>(in);
    *outptr = reinterpret_cast<unsigned char *>(out);
    if (result != static_cast<size_t>(-1))
      break;
    if (error == E2BIG || error == EINVAL || !ignore_errors) {
      end.status = error == E2BIG    ? __GCONV_FULL_OUTPUT
                   : error == EINVAL ? __GCONV_INCOMPLETE_INPUT
                                     : __GCONV_ILLEGAL_INPUT;
      return end;
    }
    skip_ended_unit(*st, inptr, inend);
    ++*skipped;
    end.status = __GCONV_ILLEGAL_INPUT;
  }
  return end;
}

// One round: converts from *inptr towards inend into *outptr up to outend, advancing both, with
// the statuses of run_engine. A full buffer is settled the way glibc's own modules settle it:
// when a character that does not fit follows, the round ends after the last character written,
// and units skipped after it are left for the next call; when only illegal units or a cut
// character follow, the round goes on through them as far as no output is needed.
int convert_round(const gconv_direction &dir, bool ignore_errors, const unsigned char **inptr,
                  const unsigned char *inend, unsigned char **outptr, unsigned char *outend,
                  size_t *skipped) {
  // A state of the engine as an open makes it, without the transliteration library, which no
  // glibc conversion reaches, and without the descriptors' private data, which only an open and
  // a reset touch: this layer calls neither. It stops before a character that the target cannot
  // represent, as glibc's conversions do, instead of replacing it.
  generic_state st{};
  st.from_enc = dir.from_enc;
  st.to_enc = dir.to_enc;
  st.conversion = dir.conversion;
  st.stop_at_non_identical = 1;

  const run_end end = run_engine(&st, ignore_errors, inptr, inend, outptr, outend, skipped);
  if (end.status != __GCONV_FULL_OUTPUT)
    return end.status;

  // What follows the full buffer, converted into room for one character.
  unsigned char scratch[8];
  unsigned char *scratch_end = scratch;
  const unsigned char *probe = *inptr;
  size_t probe_skipped = 0;
  const run_end next = run_engine(&st, ignore_errors, &probe, inend, &scratch_end,
                                  scratch + sizeof scratch, &probe_skipped);
  if (scratch_end != scratch || next.status == __GCONV_FULL_OUTPUT) {
    *inptr = end.after_last_char;
    *skipped = end.skipped_before_it;
    return __GCONV_FULL_OUTPUT;
  }
  *inptr = probe;
  *skipped += probe_skipped;
  return next.status;
}

// Adds a round's skipped units to the caller's count and marks the step as having skipped.
void account_skipped(__gconv_step_data *data, size_t *irreversible, size_t skipped) {
  if (skipped == 0)
    return;
  *irreversible += skipped;
  data->__flags |= GCONV_SKIPPED_ILLEGAL_INPUT;
}

// A flush: the encodings have no shift state, so there is nothing to write or clear here; the
// rest of the chain is flushed in turn.
int flush_chain(__gconv_step *step, __gconv_step_data *data, size_t *irreversible, int do_flush,
                int consume_incomplete) {
  if (data->__flags & __GCONV_IS_LAST)
    return __GCONV_OK;
  const __gconv_fct next = next_step_function(step + 1);
  if (next == nullptr)
    return __GCONV_ILLEGAL_DESCRIPTOR;
  return next(step + 1, data + 1, nullptr, nullptr, nullptr, irreversible, do_flush,
              consume_incomplete);
}

// Converts rounds until the input is used up or something stops the chain. The last step writes
// into the caller's buffer; any other step writes into its own buffer, hands each round to the
// next step and starts the next round when that step took it all.
int convert_chain(__gconv_step *step, __gconv_step_data *data, const unsigned char **inptrp,
                  const unsigned char *inend, unsigned char **outbufstart, size_t *irreversible,
                  int consume_incomplete) {
  const gconv_direction &dir = direction_of(step);
  // glibc's internal callers pass no count, and then nothing may be skipped.
  const bool ignore_errors = irreversible != nullptr && (data->__flags & __GCONV_IGNORE_ERRORS);
  unsigned char *outbuf = outbufstart != nullptr ? *outbufstart : data->__outbuf;
  unsigned char *const outend = data->__outbufend;

  for (;;) {
    const unsigned char *const round_in = *inptrp;
    unsigned char *const round_out = outbuf;
    size_t skipped = 0;
    int status = convert_round(dir, ignore_errors, inptrp, inend, &outbuf, outend, &skipped);

    // A caller that gives its own output position wants this one round and no chain.
    if (outbufstart != nullptr) {
      *outbufstart = outbuf;
      account_skipped(data, irreversible, skipped);
      return status;
    }
    ++data->__invocation_counter;
    if (data->__flags & __GCONV_IS_LAST) {
      data->__outbuf = outbuf;
      account_skipped(data, irreversible, skipped);
      return status;
    }

    if (outbuf > round_out) {
      const __gconv_fct next = next_step_function(step + 1);
      if (next == nullptr)
        return __GCONV_ILLEGAL_DESCRIPTOR;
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
          skipped = 0;
          (void)convert_round(dir, ignore_errors, inptrp, inend, &outbuf,
                              const_cast<unsigned char *>(taken), &skipped);
          ICV_ASSERT(outbuf == taken);
        }
        if (result != __GCONV_OK)
          status = result;
      }
    }
    account_skipped(data, irreversible, skipped);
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
