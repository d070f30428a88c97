// Fuzz target: the incremental entry points of the module of every pair, loaded from its file as
// a host loads it. The input chooses the pair (its first byte, among the pairs of the build), the
// behaviour flags, the split points of the text, the output room of each call and where resets
// without an output buffer come in; the rest is the text of the pair's source. Checked:
// - each call: the pointers and counts move together, nothing lands past the room, and a handle
//   whose target has every character of its source makes no non-identical conversions
//   (checked_call.h);
// - E2BIG only with input left, and when room was left, the next piece is larger than that room;
// - EILSEQ leaves the input at an illegal or unmapped unit of the source (fuzz/unit_reference.h),
//   EINVAL at an incomplete one at the end of what the call was given;
// - without escape restoration every call writes whole characters of the target (valid UTF-8,
//   or whole codes of the family's charset);
// - feeding the text in pieces gives the same bytes, the same stop and the same error as one call,
//   both followed by the same final reset. This holds with escape restoration too: an escape cut
//   between calls is restored as it is within one call ("I" then "IL--41" gives "I" and 0x41);
// - for a source whose illegal units spare ASCII (every one but the 2000 edition's GB18030) and the
//   target UTF-8: dropping illegal input, every ASCII byte of the text that is not inside a
//   well-formed multibyte code comes out, in order, and no other ASCII byte does.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/checked_call.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/pairs_under_fuzz.h"
#include "fuzz/require.h"
#include "fuzz/unit_reference.h"

namespace {

// A bit outside the flag table: stored with the flags and of no effect.
constexpr int unused_high_bit = static_cast<int>(0x80000000u);

// Room for everything a call can write for n input bytes: an escape of six bytes ("IL--" and two
// digits) per input byte, or a transliteration of up to eleven characters of four bytes each, plus
// what a final reset writes out.
size_t ample_room(size_t n) {
  return 44 * n + 64;
}

struct schedule_step {
  size_t split;     // bytes of text added to the window when it is extended
  size_t room;      // output room of the call
  bool blind_reset; // a reset without an output buffer before the call
};

struct run_result {
  std::vector<unsigned char> out;
  size_t stop; // bytes consumed in all
  int error;   // the error that ended the conversion, 0 when the text was used up
};

bool restores_escapes(int flags) {
  return (flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID)) != 0;
}
bool settles_illegal(int flags) {
  return (flags & (CONV_DROP_ILLEGAL | CONV_SUBST_INVALID | CONV_HEX_ILLEGAL)) != 0;
}

// Where a call ended with EILSEQ or EINVAL, the unit at the input pointer must explain it.
void check_stop(const pair_under_fuzz &p, int flags, int error, const unsigned char *at,
                size_t window_left) {
  if (error == EILSEQ) {
    require(!settles_illegal(flags), "EILSEQ only when no flag settles illegal input");
    require(window_left > 0, "EILSEQ leaves input");
    require(unit_reference::may_be_illegal(unit_reference::unit_at(source_of(p), at, window_left)),
            "EILSEQ leaves the input at an illegal or unmapped unit");
  } else if (error == EINVAL) {
    require(window_left > 0, "EINVAL leaves input");
    require(unit_reference::unit_at(source_of(p), at, window_left).kind ==
                unit_reference::unit_kind::incomplete,
            "EINVAL leaves the input at an incomplete character at the end");
  }
}

bool holds_whole_characters(const pair_under_fuzz &p, const unsigned char *s, size_t n) {
  return unit_reference::holds_whole_characters(target_of(p), s, n);
}

run_result convert_whole(const pair_under_fuzz &p, int flags, const unsigned char *text, size_t n) {
  generic_state *cd = checked_open(p, flags);
  run_result r{};
  const call_outcome c = checked_convert(p, cd, text, n, ample_room(n), r.out);
  require(!c.failed() || c.error != E2BIG, "E2BIG never comes with ample room");
  r.stop = c.consumed;
  r.error = c.error;
  require(c.failed() || r.stop == n, "a successful call consumes all its input");
  check_stop(p, flags, r.error, text + r.stop, n - r.stop);
  require(!checked_reset(p, cd, 64, r.out).failed(), "the final reset succeeds");
  module_of(p).close(cd);
  return r;
}

run_result convert_in_pieces(const pair_under_fuzz &p, int flags, const unsigned char *text,
                             size_t n, const std::vector<schedule_step> &schedule) {
  generic_state *cd = checked_open(p, flags);
  run_result r{};
  size_t step = 0;
  size_t window_end = 0;
  const auto extend_window = [&] {
    window_end = std::min(n, window_end + schedule[step % schedule.size()].split);
  };
  extend_window();
  size_t room_after_e2big = 0; // room left by the last call when it ended with E2BIG
  bool after_e2big = false;
  // Every byte and every piece is taken within three calls (the room after an E2BIG is at least
  // one byte, and ample once a piece has not fitted); more calls than this mean a hang.
  const size_t call_limit = 8 * n + 64;
  for (size_t calls = 0;; ++calls) {
    require(calls < call_limit, "a piecewise conversion makes progress");
    const schedule_step &s = schedule[step++ % schedule.size()];
    if (s.blind_reset)
      checked_reset_without_output(p, cd);
    size_t room = s.room;
    if (after_e2big)
      room = room_after_e2big > 0 ? ample_room(n) : std::max<size_t>(room, 1);
    const size_t before = r.out.size();
    const call_outcome c = checked_convert(p, cd, text + r.stop, window_end - r.stop, room, r.out);
    if (!restores_escapes(flags))
      require(holds_whole_characters(p, r.out.data() + before, c.written),
              "without escape restoration a call writes whole characters of the target");
    if (after_e2big && room_after_e2big > 0)
      require(c.written > room_after_e2big, "E2BIG with room left means the next piece is larger");
    r.stop += c.consumed;
    after_e2big = c.failed() && c.error == E2BIG;
    if (after_e2big) {
      require(r.stop < window_end, "E2BIG only when input is left");
      room_after_e2big = c.room_left;
      continue;
    }
    if (c.failed())
      check_stop(p, flags, c.error, text + r.stop, window_end - r.stop);
    else
      require(r.stop == window_end, "a successful call consumes all its input");
    if (window_end == n) {
      r.error = c.error;
      break;
    }
    if (c.failed() && c.error == EILSEQ) {
      r.error = EILSEQ;
      break;
    }
    extend_window(); // success or EINVAL: the caller brings more text
  }
  require(!checked_reset(p, cd, 64, r.out).failed(), "the final reset succeeds");
  module_of(p).close(cd);
  return r;
}

// Dropping illegal input, a source that spares ASCII converts every ASCII byte outside its
// well-formed multibyte codes, up to an incomplete character at the end; in UTF-8 these are all
// the ASCII bytes of the output.
void check_ascii_spared(const pair_under_fuzz &p, const unsigned char *text, size_t n) {
  if (!unit_reference::spares_ascii(source_of(p)) || target_of(p) != unit_reference::charset::utf8)
    return;
  const run_result dropped = convert_whole(p, CONV_DROP_ILLEGAL, text, n);
  require(dropped.error == 0 || dropped.error == EINVAL,
          "dropping illegal input, only an incomplete character at the end stops");
  std::string ascii_out;
  for (const unsigned char b : dropped.out)
    if (b < 0x80)
      ascii_out += static_cast<char>(b);
  require(ascii_out == unit_reference::ascii_outside_codes(source_of(p), text, dropped.stop),
          "dropping illegal input, the ASCII bytes outside well-formed codes come out, in order, "
          "and no others");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const pair_under_fuzz &pair = pair_chosen_by(in.take_byte());
  const uint16_t flag_choice = in.take_u16();
  int flags = flag_choice & every_flag;
  if ((flag_choice & 0x80) != 0)
    flags |= unused_high_bit;

  std::vector<schedule_step> schedule(in.take_byte() % 8 + 1);
  for (schedule_step &s : schedule) {
    const uint8_t split = in.take_byte();
    const uint8_t room = in.take_byte();
    s.split = split % 16 + 1;
    s.room = room >= 0xF0 ? 4096 : room % 32;
    s.blind_reset = (split & 0x80) != 0;
  }
  const unsigned char *text = in.rest();
  const size_t n = in.rest_size();

  const run_result whole = convert_whole(pair, flags, text, n);
  if (!restores_escapes(flags))
    require(holds_whole_characters(pair, whole.out.data(), whole.out.size()),
            "without escape restoration the output is whole characters of the target");
  const run_result pieces = convert_in_pieces(pair, flags, text, n, schedule);
  require(pieces.stop == whole.stop, "pieces stop where one call stops");
  require(pieces.error == whole.error, "pieces end with the error of one call");
  require(pieces.out == whole.out, "pieces give the bytes of one call");
  check_ascii_spared(pair, text, n);
  return 0;
}
