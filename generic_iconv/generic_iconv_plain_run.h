// Plain runs taken in bulk, for an Ops whose descriptors let it (Ops::plain_runs,
// generic_iconv_ops.h).
//
// A plain character is one that the loop converts without anything but the read, the two
// mappings, the write and the commit: a whole character that the source reads without error,
// whose code has a UCS-4 form that the target maps to one code and writes, within the room left.
// Nothing else happens for it when no composition table is set, neither side is wide, there is no
// inc_conv, neither side has private-data checkpoints and, in string mode, it is not a NUL (which
// ends the call or is skipped there). With a hex-escape restoration flag set, the escape step
// first reads the character too; when nothing is pending in esc_buf and the character is not the
// first character of a prefix that a set flag looks for, the step finds no escape, and all it
// leaves behind is the character's code in esc_buf[0]. Taking n such characters at once thus
// writes and consumes exactly what n turns of the loop do and leaves the state as they leave it;
// the loop test then follows as after any character, and the loop's own body takes whatever
// character ended the run.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

// The stop bytes of plain runs on this state for a whole conversion call, or false when runs do
// not apply to it. What it looks at does not change during a call: the descriptors of an Ops with
// plain_runs do not touch the state's fields.
template <conversion_ops Ops>
inline bool plain_runs_apply(const generic_state *st, ascii_stops *stops) {
  static_assert(Ops::plain_runs);
  static_assert(!Ops::from::has_save_udata(nullptr) && !Ops::from::has_restore_udata(nullptr) &&
                    !Ops::to::has_save_udata(nullptr) && !Ops::to::has_restore_udata(nullptr),
                "a run would skip the private-data hooks");
  if (st->compose_tab != nullptr || st->from_wchar != 0 || st->to_wchar != 0 ||
      st->inc_conv != nullptr)
    return false;
  if (st->via_iconvstr)
    stops->add(0);
  // An escape that could begin with a character of a run rules runs out.
  auto stop_at = [stops](uint32_t first) {
    if (first >= 0x80)
      return false;
    stops->add(static_cast<unsigned char>(first));
    return true;
  };
  if ((st->flags & CONV_UNHEX_ILLEGAL) && !stop_at(Ops::from::illegal_prefix(st)[0]))
    return false;
  if ((st->flags & CONV_UNHEX_NON_ID) && !stop_at(Ops::from::non_id_prefix(st)[0]))
    return false;
  return true;
}

// The room, less what would reach past the end of the address space: a caller may pass any count
// (SIZE_MAX for "no limit"), and a run computes the end of its room as out + room.
inline size_t room_within_address_space(const unsigned char *out, size_t room) {
  const uintptr_t most = UINTPTR_MAX - reinterpret_cast<uintptr_t>(out);
  return room < most ? room : static_cast<size_t>(most);
}

// Takes the plain run at the committed input position, as far as the room goes, and commits it.
template <conversion_ops Ops>
inline void take_plain_run(generic_state *st, const ascii_stops &stops, const char **inbuf,
                           size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  const bool unhex = (st->flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) != 0;
  if (unhex && st->esc_buf_len != 0)
    return;
  const auto *const in = reinterpret_cast<const unsigned char *>(*inbuf);
  auto *const out = reinterpret_cast<unsigned char *>(*outbuf);
  const plain_run_taken taken =
      Ops::plain_run(in, *inbytesleft, out, room_within_address_space(out, *outbytesleft), stops);
  if (taken.consumed == 0)
    return;
  if (unhex) {
    // What the escape step leaves for the last character: its code, read again.
    uint32_t code = INC_NONE;
    (void)Ops::from::read_char(st, in + taken.last, taken.consumed - taken.last, &code);
    st->esc_buf[0] = code;
  }
  *inbuf += taken.consumed;
  *inbytesleft -= taken.consumed;
  *outbuf += taken.written;
  *outbytesleft -= taken.written;
}

} // namespace generic_engine
