// Fuzz target: the one-shot string conversion _icv_iconvstr against an ordinary handle of the
// incremental entry points on the same text, through the module of each pair to UTF-8 (the first
// byte of the input chooses among those of the build). A string conversion differs from an ordinary
// handle in three documented ways, and the target predicts each from the ordinary handle's result:
// - without CONV_SKIP_NUL it ends, successfully, in front of the first NUL character; with it, NUL
//   characters are consumed and write nothing (an ordinary handle writes them as 0x00, a byte that
//   UTF-8 output holds for nothing else);
// - an incomplete character at the end is reported as EINVAL, or replaced by U+FFFD under
//   CONV_SUBST_INVALID, where an ordinary handle always stops with EINVAL;
// - flags other than CONV_SKIP_NUL and CONV_SUBST_INVALID have no effect.
// Then the same string conversion with the output room taken from the input must give a prefix of
// the full result, made of whole characters, and E2BIG exactly when that prefix is short.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/checked_call.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/pairs_under_fuzz.h"
#include "fuzz/require.h"

namespace {

// Flags that an ordinary handle obeys and a string conversion clears.
constexpr int flags_cleared_in_string_mode = CONV_DROP_ILLEGAL | CONV_HEX_ILLEGAL |
                                             CONV_UNHEX_ILLEGAL | CONV_DROP_NON_ID |
                                             CONV_HEX_NON_ID | CONV_UNHEX_NON_ID;
// U+FFFD, the replacement character of the UTF-8 side.
constexpr unsigned char replacement[3] = {0xEF, 0xBF, 0xBD};
// The longest output of one character from the pair's source: a four-byte UTF-8 form where the
// source has the planes beyond the Basic Multilingual Plane, else a three-byte form.
size_t longest_piece(const pair_under_fuzz &p) {
  const unit_reference::charset source = source_of(p);
  const bool every_plane = source == unit_reference::charset::gb18030_every_plane ||
                           source == unit_reference::charset::utf8;
  return every_plane ? 4 : 3;
}

struct string_result {
  std::vector<unsigned char> out;
  size_t in_left;
  size_t result;
  int error; // errno after a failed call, else 0
};

size_t ample_room(size_t n) {
  return 3 * n + 16;
}

string_result checked_iconvstr(const pair_under_fuzz &p, const unsigned char *text, size_t n,
                               size_t room, int flags) {
  const std::unique_ptr<unsigned char[]> copy(new unsigned char[n]);
  std::memcpy(copy.get(), text, n);
  const fuzz::output_area area(room);
  string_result r{};
  r.in_left = n;
  size_t room_left = room;
  errno = 0;
  r.result = module_of(p).iconvstr(reinterpret_cast<const char *>(copy.get()), &r.in_left,
                                   reinterpret_cast<char *>(area.bytes.get()), &room_left, flags);
  r.error = r.result == static_cast<size_t>(-1) ? errno : 0;
  require(std::memcmp(copy.get(), text, n) == 0, "a string conversion leaves its input alone");
  require(r.in_left <= n && room_left <= room, "a string conversion only lowers its counts");
  require(r.result == 0 || r.result == static_cast<size_t>(-1),
          "a string conversion returns 0 or -1 here");
  if (r.error != 0)
    require(r.error == E2BIG || r.error == EILSEQ || r.error == EINVAL,
            "a failed string conversion reports E2BIG, EILSEQ or EINVAL");
  area.take(room - room_left, r.out);
  return r;
}

// What an ordinary handle makes of the text, with ample room and a final reset.
struct handle_result {
  std::vector<unsigned char> out;
  size_t consumed;
  int error;
};

handle_result convert_on_handle(const pair_under_fuzz &p, int flags, const unsigned char *text,
                                size_t n, size_t room) {
  generic_state *cd = checked_open(p, flags);
  handle_result r{};
  const call_outcome c = checked_convert(p, cd, text, n, room, r.out);
  r.consumed = c.consumed;
  r.error = c.error;
  require(!checked_reset(p, cd, 16, r.out).failed(), "the final reset succeeds");
  module_of(p).close(cd);
  return r;
}

string_result predict(const pair_under_fuzz &pair, int flags, const unsigned char *text, size_t n) {
  const int handle_flags = flags & CONV_SUBST_INVALID;
  const handle_result h = convert_on_handle(pair, handle_flags, text, n, ample_room(n));
  string_result p{};
  if ((flags & CONV_SKIP_NUL) == 0) {
    const auto nul = std::find(h.out.begin(), h.out.end(), 0);
    if (nul != h.out.end()) {
      // Every character writes at least one byte, so with room for exactly the output in front of
      // the NUL an ordinary call stops with E2BIG at the NUL character itself.
      const size_t before_nul = static_cast<size_t>(nul - h.out.begin());
      const handle_result upto = convert_on_handle(pair, handle_flags, text, n, before_nul);
      require(upto.error == E2BIG, "a handle stops at the NUL when only the text before it fits");
      p.out.assign(h.out.begin(), nul);
      p.in_left = n - upto.consumed;
      return p;
    }
  }
  for (const unsigned char b : h.out)
    if (b != 0)
      p.out.push_back(b);
  p.in_left = n - h.consumed;
  if (h.error == EINVAL && (flags & CONV_SUBST_INVALID) != 0) {
    p.out.insert(p.out.end(), std::begin(replacement), std::end(replacement));
    p.in_left = 0;
  } else if (h.error != 0) {
    p.result = static_cast<size_t>(-1);
    p.error = h.error;
  }
  return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const pair_under_fuzz &pair = pair_to_utf8_chosen_by(in.take_byte());
  const uint8_t flag_choice = in.take_byte();
  int flags = flag_choice & (CONV_SKIP_NUL | CONV_SUBST_INVALID);
  if ((flag_choice & 0x4) != 0)
    flags |= flags_cleared_in_string_mode;
  const size_t room = in.take_u16() % 512;
  const unsigned char *text = in.rest();
  const size_t n = in.rest_size();

  const string_result expected = predict(pair, flags, text, n);
  const string_result whole = checked_iconvstr(pair, text, n, ample_room(n), flags);
  require(whole.out == expected.out, "a string conversion writes what the handle predicts");
  require(whole.in_left == expected.in_left, "a string conversion stops where predicted");
  require(whole.result == expected.result && whole.error == expected.error,
          "a string conversion ends with the predicted result");

  const string_result limited = checked_iconvstr(pair, text, n, room, flags);
  require(limited.out.size() <= whole.out.size() &&
              std::equal(limited.out.begin(), limited.out.end(), whole.out.begin()),
          "with less room a string conversion writes a prefix of the full result");
  if (limited.error == E2BIG) {
    require(limited.out.size() + longest_piece(pair) > room,
            "E2BIG only when the next piece does not fit");
    require(limited.in_left > 0 && limited.in_left >= whole.in_left,
            "E2BIG leaves input that the full result consumes");
  } else {
    require(limited.out == whole.out && limited.in_left == whole.in_left &&
                limited.result == whole.result && limited.error == whole.error,
            "a string conversion that fits gives the full result");
  }
  return 0;
}
