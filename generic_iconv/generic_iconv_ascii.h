// Runs of ASCII bytes copied in bulk, for an Ops whose descriptors convert every byte 0x00-0x7F to
// itself (Ops::ascii_runs, generic_iconv_ops.h).
//
// The loop takes each such byte as one character: a one-byte read whose code is the byte, both
// mappings keeping it, a write of the one byte, the byte consumed, the loop test. Nothing else
// happens for it when no composition table is set, neither side is wide, there is no inc_conv
// and, in string mode, the byte is not a NUL (which ends the call or is skipped there). With a
// hex-escape restoration flag set, the escape step first reads the character too; when nothing is
// pending in esc_buf and the byte is not the first character of a prefix that a set flag looks
// for, the step finds no escape, and all it leaves behind is the byte's code in esc_buf[0].
// Copying n such bytes at once, n no more than the room left, thus writes and consumes exactly
// what n turns of the loop do and leaves the state as they leave it; the loop test then follows
// as after any character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv.h"

namespace generic_engine {

// Whether the loop may copy ASCII runs on this state. What it looks at does not change during a
// conversion call: the descriptors of an Ops with ascii_runs do not touch the state's fields.
inline bool ascii_runs_apply(const generic_state *st) {
  return st->compose_tab == nullptr && st->from_wchar == 0 && st->to_wchar == 0 &&
         st->inc_conv == nullptr;
}

// Copies the ASCII bytes at the start of in[0..n) to out and returns how many it copied; a byte
// of 0x80 or more ends the run, and so does any of the stop_count bytes at stops. Sixteen bytes
// are tested at a time as two 64-bit words: a high bit set in any byte, or a byte equal to a stop
// byte, found as a zero byte of the word XORed with the stop byte in every place (the borrow of
// subtracting 1 from each byte sets the high bit of a zero byte).
inline size_t copy_ascii_run(const unsigned char *in, unsigned char *out, size_t n,
                             const unsigned char *stops, size_t stop_count) {
  constexpr uint64_t high_bits = 0x8080808080808080u;
  constexpr uint64_t low_bits = 0x0101010101010101u;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 8, 8);
    uint64_t stop = a | b;
    for (size_t k = 0; k < stop_count; ++k) {
      const uint64_t x = a ^ (stops[k] * low_bits);
      const uint64_t y = b ^ (stops[k] * low_bits);
      stop |= ((x - low_bits) & ~x) | ((y - low_bits) & ~y);
    }
    if ((stop & high_bits) != 0)
      break;
    std::memcpy(out + i, &a, 8);
    std::memcpy(out + i + 8, &b, 8);
  }
  for (; i < n; ++i) {
    const unsigned char byte = in[i];
    if (byte >= 0x80 || std::memchr(stops, byte, stop_count) != nullptr)
      break;
    out[i] = byte;
  }
  return i;
}

// Takes the ASCII run at the committed input position, as far as the room goes, and commits it.
template <class Ops>
inline void take_ascii_run(generic_state *st, const char **inbuf, size_t *inbytesleft,
                           char **outbuf, size_t *outbytesleft) {
  static_assert(Ops::ascii_runs);
  static_assert(!Ops::from_has_save_udata(nullptr) && !Ops::from_has_restore_udata(nullptr) &&
                    !Ops::to_has_save_udata(nullptr) && !Ops::to_has_restore_udata(nullptr),
                "a bulk copy would skip the private-data hooks");
  const auto *const in = reinterpret_cast<const unsigned char *>(*inbuf);
  // Most characters of a text in another script begin with a byte of 0x80 or more.
  if (in[0] >= 0x80)
    return;
  unsigned char stops[3];
  size_t stop_count = 0;
  if (st->via_iconvstr)
    stops[stop_count++] = 0;
  const int32_t unhex = st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID);
  if (unhex != 0) {
    if (st->esc_buf_len != 0)
      return;
    const uint32_t illegal_first = Ops::from_illegal_prefix(st)[0];
    const uint32_t non_id_first = Ops::from_non_id_prefix(st)[0];
    if ((unhex & CONV_UNHEX_ILLEGAL) && illegal_first < 0x80)
      stops[stop_count++] = static_cast<unsigned char>(illegal_first);
    if ((unhex & CONV_UNHEX_NON_ID) && non_id_first < 0x80)
      stops[stop_count++] = static_cast<unsigned char>(non_id_first);
  }
  const size_t n = *inbytesleft < *outbytesleft ? *inbytesleft : *outbytesleft;
  const size_t copied =
      copy_ascii_run(in, reinterpret_cast<unsigned char *>(*outbuf), n, stops, stop_count);
  if (copied == 0)
    return;
  if (unhex != 0)
    st->esc_buf[0] = in[copied - 1];
  *inbuf += copied;
  *inbytesleft -= copied;
  *outbuf += copied;
  *outbytesleft -= copied;
}

} // namespace generic_engine
