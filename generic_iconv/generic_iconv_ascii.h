// Runs of ASCII bytes copied in bulk, for an Ops whose descriptors convert every byte 0x00-0x7F to
// itself (Ops::ascii_runs, generic_iconv_ops.h).
//
// The loop takes each such byte as one character: a one-byte read whose code is the byte, both
// mappings keeping it, a write of the one byte, the byte consumed, the loop test. Nothing else
// happens for it when no hex-escape restoration flag is set (the escape step does not run; the
// characters it had left pending were written at the start of the call), no composition table is
// set, neither side is wide, there is no inc_conv and, in string mode, the byte is not a NUL
// (which ends the call or is skipped there). Copying n such bytes at once, n no more than the room
// left, thus writes and consumes exactly what n turns of the loop do and leaves the state as they
// leave it; the loop test then follows as after any character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv.h"

namespace generic_engine {

// Whether the loop may copy ASCII runs on this state. What it looks at does not change during a
// conversion call: the flags change only between calls, and the descriptors of an Ops with
// ascii_runs do not touch the state's fields.
inline bool ascii_runs_apply(const generic_state *st) {
  return (st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) == 0 &&
         st->compose_tab == nullptr && st->from_wchar == 0 && st->to_wchar == 0 &&
         st->inc_conv == nullptr;
}

// Copies the ASCII bytes at the start of in[0..n) to out and returns how many it copied; with
// nul_ends_run a NUL byte ends the run as any byte of 0x80 or more does. Sixteen bytes are tested
// at a time as two 64-bit words: a high bit set in any byte, or (with nul_ends_run) a zero byte,
// found by the borrow that subtracting 1 from each byte leaves in the high bit of a zero byte.
inline size_t copy_ascii_run(const unsigned char *in, unsigned char *out, size_t n,
                             bool nul_ends_run) {
  constexpr uint64_t high_bits = 0x8080808080808080u;
  constexpr uint64_t low_bits = 0x0101010101010101u;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 8, 8);
    uint64_t stop = (a | b) & high_bits;
    if (nul_ends_run)
      stop |= ((a - low_bits) & ~a) | ((b - low_bits) & ~b);
    if ((stop & high_bits) != 0)
      break;
    std::memcpy(out + i, &a, 8);
    std::memcpy(out + i + 8, &b, 8);
  }
  for (; i < n; ++i) {
    const unsigned char byte = in[i];
    if (byte >= 0x80 || (nul_ends_run && byte == 0))
      break;
    out[i] = byte;
  }
  return i;
}

// Takes the ASCII run at the committed input position, as far as the room goes, and commits it.
template <class Ops>
inline void take_ascii_run(const generic_state *st, const char **inbuf, size_t *inbytesleft,
                           char **outbuf, size_t *outbytesleft) {
  static_assert(Ops::ascii_runs);
  static_assert(!Ops::from_has_save_udata(nullptr) && !Ops::from_has_restore_udata(nullptr) &&
                    !Ops::to_has_save_udata(nullptr) && !Ops::to_has_restore_udata(nullptr),
                "a bulk copy would skip the private-data hooks");
  // Most characters of a text in another script begin with a byte of 0x80 or more.
  if (static_cast<unsigned char>(**inbuf) >= 0x80)
    return;
  const size_t n = *inbytesleft < *outbytesleft ? *inbytesleft : *outbytesleft;
  const size_t copied =
      copy_ascii_run(reinterpret_cast<const unsigned char *>(*inbuf),
                     reinterpret_cast<unsigned char *>(*outbuf), n, st->via_iconvstr != 0);
  *inbuf += copied;
  *inbytesleft -= copied;
  *outbuf += copied;
  *outbytesleft -= copied;
}

} // namespace generic_engine
