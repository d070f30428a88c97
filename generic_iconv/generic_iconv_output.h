// Writing runs of target codes (output_str, with decomposition) and mapping pending
// source codes to target codes (incs_to_incs), over an Ops policy.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_checkpoint.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// One plain write through the target's writer; advances the output by a positive result.
template <conversion_ops Ops>
inline int write_one(generic_state *st, uint32_t code, char **outbuf, size_t *outbytesleft) {
  unsigned char *const out = reinterpret_cast<unsigned char *>(*outbuf);
  const int written = st->to_wchar ? Ops::to::output_wchar(st, code, out, *outbytesleft)
                                   : Ops::to::output_char(st, code, out, *outbytesleft);
  if (written > 0) {
    *outbuf += written;
    *outbytesleft -= static_cast<size_t>(written);
  }
  return written;
}

// The bytes of output that a run of several writes is staged in before it is copied to the room,
// so that a run that does not fit leaves no byte of it there. Far more than a run of the engine's
// stage writes in any encoding; a longer one is measured first and then written in place.
inline constexpr size_t run_stage_bytes = 1024;

// Whether the target writes a code as the codes of its decomposition.
inline bool decomposes(const generic_state *st, uint32_t code) {
  return code >= INC_COMPOSED_FIRST && st->compose_tab != nullptr && st->compose_dir == 1;
}

// Writes a code of a run, or the codes of its decomposition, to out[0..room): the bytes written,
// or -1, with the target's state code set, at the first write that fails.
template <conversion_ops Ops>
inline ptrdiff_t write_code(generic_state *st, uint32_t code, unsigned char *out, size_t room) {
  char *at = reinterpret_cast<char *>(out);
  size_t left = room;
  if (decomposes(st, code)) {
    // Decomposition: the first entry whose composed code is this one (seq_len is taken at most
    // 4, the size of seq).
    for (unsigned e = 0; e < st->compose_tab_len; ++e) {
      const compose_entry &entry = st->compose_tab[e];
      if (entry.composed == code) {
        const unsigned seq_len = entry.seq_len < 4 ? entry.seq_len : 4;
        for (unsigned k = 0; k < seq_len; ++k)
          if (write_one<Ops>(st, entry.seq[k], &at, &left) <= 0)
            return -1;
        break;
      }
    }
  } else if (write_one<Ops>(st, code, &at, &left) <= 0) {
    return -1;
  }
  return static_cast<ptrdiff_t>(room - left);
}

// Writes codes[0..count) one after the other to out[0..room): the bytes written, or -1 at the first
// code that fails.
template <conversion_ops Ops>
inline ptrdiff_t write_codes(generic_state *st, const uint32_t *codes, size_t count,
                             unsigned char *out, size_t room) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    const ptrdiff_t n = write_code<Ops>(st, codes[i], out + total, room - total);
    if (n < 0)
      return -1;
    total += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(total);
}

// What write_codes would write to a room of `room` bytes, each code written to scratch[0..size)
// and only the lengths added up: the bytes, or -1 at the first code that fails. A code whose
// form does not fit the scratch where the room would take it is a writer's fault.
template <conversion_ops Ops>
inline ptrdiff_t measure_codes(generic_state *st, const uint32_t *codes, size_t count,
                               unsigned char *scratch, size_t size, size_t room) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t left = room - total;
    const ptrdiff_t n = write_code<Ops>(st, codes[i], scratch, left < size ? left : size);
    if (n < 0) {
      ICV_ASSERT(left <= size || st->_errno != E2BIG);
      return -1;
    }
    total += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(total);
}

// generic_output_str: the run of len bytes, all or nothing. Nothing of a run that does not fit
// is written, not even to the room after the reported output: a write of one code writes nothing
// when it fails, and the writes of several are staged and copied when all of them succeeded.
template <conversion_ops Ops>
inline void output_str(generic_state *st, const uint32_t *incs, size_t len, char **outbuf,
                       size_t *outbytesleft) {
  checkpoint_target<Ops>(st);
  const size_t codes = len / GENERIC_CODE_BYTES;
  auto *const out = reinterpret_cast<unsigned char *>(*outbuf);
  const size_t room = *outbytesleft;
  if constexpr (Ops::ascii_output) {
    if (!st->to_wchar) {
      // A run of codes below 0x80 alone (the escapes) as its bytes, with the writer's E2BIG
      // when it does not fit; a run with more after its ASCII is staged as a whole.
      size_t ascii = 0;
      while (ascii < codes && incs[ascii] < 0x80)
        ++ascii;
      if (ascii == codes) {
        if (codes > room) {
          st->_errno = E2BIG;
          roll_back_target<Ops>(st);
          return;
        }
        for (size_t k = 0; k < codes; ++k)
          out[k] = static_cast<unsigned char>(incs[k]);
        *outbuf += codes;
        *outbytesleft -= codes;
        return;
      }
    }
  }
  ptrdiff_t written;
  if (codes == 1 && !decomposes(st, incs[0])) {
    written = write_code<Ops>(st, incs[0], out, room);
  } else {
    unsigned char staged[run_stage_bytes];
    const int code_before = st->_errno;
    written =
        write_codes<Ops>(st, incs, codes, staged, room < sizeof staged ? room : sizeof staged);
    if (written > 0) {
      std::memcpy(out, staged, static_cast<size_t>(written));
    } else if (written < 0 && room > sizeof staged) {
      // The stage, not the room, ended: measured a code at a time, then written in place.
      st->_errno = code_before;
      roll_back_target<Ops>(st);
      written = measure_codes<Ops>(st, incs, codes, staged, sizeof staged, room);
      if (written >= 0) {
        roll_back_target<Ops>(st);
        written = write_codes<Ops>(st, incs, codes, out, room);
      }
    }
  }
  if (written < 0) {
    roll_back_target<Ops>(st);
    return;
  }
  *outbuf += written;
  *outbytesleft -= static_cast<size_t>(written);
}

// incs_to_incs: source codes to target codes, each mapping must succeed.
template <conversion_ops Ops>
inline void incs_to_incs(generic_state *st, uint32_t *out, size_t *out_len, const uint32_t *src,
                         size_t src_len) {
  size_t produced = 0; // bytes, a multiple of 4
  const size_t codes = src_len / GENERIC_CODE_BYTES;
  for (size_t i = 0; i < codes; ++i) {
    uint32_t *const place = out + produced / GENERIC_CODE_BYTES;
    if (st->inc_conv != nullptr) {
      const int ret_len = st->inc_conv(place, src[i]);
      // inc_conv reports failure with -1 (illegal) or 0 (non-identical).
      ICV_ASSERT_TEXT(ret_len != -1 && ret_len != 0, "ret_len > 0");
      produced += GENERIC_CODE_BYTES;
    } else {
      uint32_t ucs4[GENERIC_UCS4_CODES];
      size_t ucs4_len = 0;
      int ret_len = Ops::from::inc_to_ucs4(st, ucs4, &ucs4_len, src[i]);
      ICV_ASSERT(ret_len > 0);
      ret_len = Ops::to::ucs4_to_inc(st, place, ucs4, ucs4_len);
      ICV_ASSERT(ret_len > 0);
      produced += static_cast<size_t>(ret_len) & ~static_cast<size_t>(3);
    }
  }
  *out_len = produced;
}

// Writes pending source characters (count codes) as text, as the reset and hex restoration do:
// mapped with incs_to_incs into stage when the descriptors differ, the codes themselves when they
// are the same descriptor. The outcome shows in the state code (E2BIG).
template <conversion_ops Ops>
inline void write_source_codes(generic_state *st, uint32_t *stage, const uint32_t *codes,
                               size_t count, char **outbuf, size_t *outbytesleft) {
  if (Ops::same_desc(st)) {
    output_str<Ops>(st, codes, count * GENERIC_CODE_BYTES, outbuf, outbytesleft);
  } else {
    size_t stage_len = 0;
    incs_to_incs<Ops>(st, stage, &stage_len, codes, count * GENERIC_CODE_BYTES);
    output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
  }
}

} // namespace generic_engine
