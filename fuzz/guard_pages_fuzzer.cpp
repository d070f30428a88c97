// Fuzz target: the module of every pair, loaded from its file as a host loads it, with every set
// of behaviour flags, and each call's input window and output room placed against a page that may
// not be touched, so that a read past the window or a store past the room faults at once, without
// the sanitizers. The input chooses the pair (its first byte, among the pairs of the build, so 0 is
// the 2000 edition's GB18030 to UTF-8 and 1 the way back), the flags, and the splits of the text
// and the rooms of the calls; the rest is the text. Checked:
// - a call never reads past its window or writes past its room (a fault otherwise);
// - the bytes of the room after what a call reports written hold their values again when it
//   returns, whether it succeeded or failed;
// - the text fed in random pieces into random rooms gives the bytes, the stop and the error of one
//   call with ample room, both followed by the same final reset.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/host_modules.h"
#include "fuzz/module_under_test.h"
#include "fuzz/require.h"
#include "tests/support/guarded_area.h"

namespace {

// The longest text taken, and room for everything one call can write for it: an escape of six
// bytes per input byte, or a transliteration of up to eleven characters of four bytes each.
constexpr size_t max_text = 8192;
size_t ample_room(size_t n) {
  return 44 * n + 64;
}

// The byte that a room holds before a call, after what the call writes.
constexpr unsigned char room_pattern = 0x5A;

const icv_support::guarded_area &input_area() {
  static const icv_support::guarded_area area(max_text, PROT_NONE);
  return area;
}
const icv_support::guarded_area &output_area() {
  static const icv_support::guarded_area area(ample_room(max_text), PROT_NONE);
  return area;
}

struct call {
  icv_host::call_result result;
  size_t consumed;
  size_t written;
};

// Checks the room after a call and appends what the call wrote to out.
void take_output(const unsigned char *room, size_t size, size_t written,
                 std::vector<unsigned char> &out) {
  require(written <= size, "a call writes within its room");
  for (size_t i = written; i < size; ++i)
    require(room[i] == room_pattern,
            "the bytes of the room after the output hold their values when the call returns");
  out.insert(out.end(), room, room + written);
}

// One conversion call on in[0..n) with the window and the room against their guard pages.
call convert(icv_host::handle &h, const unsigned char *in, size_t n, size_t room,
             std::vector<unsigned char> &out) {
  const unsigned char *const window = input_area().place(in, n);
  unsigned char *const start = output_area().at(room);
  std::memset(start, room_pattern, room);
  const char *in_ptr = reinterpret_cast<const char *>(window);
  size_t in_left = n;
  char *out_ptr = reinterpret_cast<char *>(start);
  size_t room_left = room;
  call c{h.convert(&in_ptr, &in_left, &out_ptr, &room_left), n - in_left, room - room_left};
  require(c.consumed == static_cast<size_t>(in_ptr - reinterpret_cast<const char *>(window)),
          "the input pointer moves by the bytes consumed");
  require(c.written == static_cast<size_t>(out_ptr - reinterpret_cast<char *>(start)),
          "the output pointer moves by the bytes written");
  take_output(start, room, c.written, out);
  return c;
}

// The final reset with an output buffer against its guard page.
void final_reset(icv_host::handle &h, std::vector<unsigned char> &out) {
  constexpr size_t room = 64;
  unsigned char *const start = output_area().at(room);
  std::memset(start, room_pattern, room);
  char *out_ptr = reinterpret_cast<char *>(start);
  size_t room_left = room;
  require(!h.reset(&out_ptr, &room_left).failed(), "the final reset succeeds");
  take_output(start, room, room - room_left, out);
}

struct run_result {
  std::vector<unsigned char> out;
  size_t stop = 0; // bytes consumed in all
  int error = 0;   // the error that ended the conversion, 0 when the text was used up
};

run_result convert_whole(icv_host::handle &h, const unsigned char *text, size_t n) {
  run_result r;
  const call c = convert(h, text, n, ample_room(n), r.out);
  require(!c.result.failed() || c.result.error != E2BIG, "E2BIG never comes with ample room");
  r.stop = c.consumed;
  r.error = c.result.failed() ? c.result.error : 0;
  final_reset(h, r.out);
  return r;
}

struct piece {
  size_t split; // bytes of text added to the window when it is extended
  size_t room;  // output room of the call
};

run_result convert_in_pieces(icv_host::handle &h, const unsigned char *text, size_t n,
                             const std::vector<piece> &pieces) {
  run_result r;
  size_t step = 0;
  size_t window_end = std::min(n, pieces[0].split);
  bool too_small = false; // the last call ended with E2BIG
  for (size_t calls = 0;; ++calls) {
    require(calls < 8 * n + 64, "a piecewise conversion makes progress");
    const piece &p = pieces[step++ % pieces.size()];
    const size_t room = too_small ? ample_room(window_end - r.stop) : p.room;
    const call c = convert(h, text + r.stop, window_end - r.stop, room, r.out);
    r.stop += c.consumed;
    too_small = c.result.failed() && c.result.error == E2BIG;
    if (too_small)
      continue;
    const bool more = window_end < n;
    if (c.result.failed() && (c.result.error != EINVAL || !more)) {
      r.error = c.result.error;
      break;
    }
    if (!c.result.failed() && !more)
      break;
    window_end = std::min(n, window_end + std::max<size_t>(p.split, 1));
  }
  final_reset(h, r.out);
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const pair_under_fuzz &pair = pair_chosen_by(in.take_byte());
  const int flags = static_cast<int>(in.take_u16()) & every_flag;
  const size_t steps = size_t{in.take_byte()} % 8 + 1;
  std::vector<piece> pieces;
  for (size_t i = 0; i < steps; ++i) {
    const size_t split = size_t{in.take_byte()} % 64 + 1;
    pieces.push_back({split, size_t{in.take_byte()} % 48});
  }
  const auto *text = in.rest();
  const size_t n = in.rest_size();
  if (n > max_text)
    return 0;
  const icv_host::module &m = host_module_of(pair);
  std::optional<icv_host::handle> whole_handle;
  std::optional<icv_host::handle> pieces_handle;
  try {
    whole_handle.emplace(m, flags);
    pieces_handle.emplace(m, flags);
  } catch (const std::system_error &) {
    return 0; // a set of flags that the module refuses to open with
  }
  const run_result whole = convert_whole(*whole_handle, text, n);
  const run_result split = convert_in_pieces(*pieces_handle, text, n, pieces);
  require(split.error == whole.error, "pieces end with the error of one call");
  require(split.stop == whole.stop, "pieces stop where one call stops");
  require(split.out == whole.out, "pieces write the bytes of one call");
  return 0;
}
