// Writing runs of target codes (output_str, with decomposition) and mapping pending
// source codes to target codes (incs_to_incs), over an Ops policy.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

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

// The run of len bytes, all or nothing.
template <conversion_ops Ops>
inline void output_str(generic_state *st, const uint32_t *incs, size_t len, char **outbuf,
                       size_t *outbytesleft) {
  checkpoint_target<Ops>(st);
  char *const out_start = *outbuf;
  const size_t room_start = *outbytesleft;
  const size_t codes = len / GENERIC_CODE_BYTES;
  size_t i = 0;
  if constexpr (Ops::ascii_output) {
    if (!st->to_wchar) {
      // The leading codes below 0x80 as bytes, with the writer's E2BIG where the room ends.
      auto *const out = reinterpret_cast<unsigned char *>(out_start);
      for (; i < codes && incs[i] < 0x80; ++i) {
        if (i == room_start) {
          st->_errno = E2BIG;
          roll_back_target<Ops>(st);
          return;
        }
        out[i] = static_cast<unsigned char>(incs[i]);
      }
      *outbuf += i;
      *outbytesleft -= i;
    }
  }
  for (; i < codes; ++i) {
    const uint32_t code = incs[i];
    if (code >= INC_COMPOSED_FIRST && st->compose_tab != nullptr && st->compose_dir == 1) {
      // Decomposition: the first entry whose composed code is this one. Its seq goes
      // to a four-code local area (seq_len is taken at most 4, the size of seq).
      uint32_t seq[4];
      unsigned seq_len = 0;
      for (unsigned e = 0; e < st->compose_tab_len; ++e) {
        const compose_entry &entry = st->compose_tab[e];
        if (entry.composed == code) {
          seq_len = entry.seq_len < 4 ? entry.seq_len : 4;
          for (unsigned k = 0; k < seq_len; ++k)
            seq[k] = entry.seq[k];
          break;
        }
      }
      bool failed = false;
      for (unsigned k = 0; k < seq_len && !failed; ++k) {
        failed = write_one<Ops>(st, seq[k], outbuf, outbytesleft) <= 0;
      }
      if (!failed)
        continue;
    } else if (write_one<Ops>(st, code, outbuf, outbytesleft) > 0) {
      continue;
    }
    // The first failed write: nothing of the run counts as written.
    *outbuf = out_start;
    *outbytesleft = room_start;
    roll_back_target<Ops>(st);
    return;
  }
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
