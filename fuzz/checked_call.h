// One conversion or reset call on a handle of a pair's module, with the checks that every caller of
// the iconv interface relies on made on the spot: the input pointer and its count move together, so
// do the output pointer and its count, nothing is written past the room given, and a failure
// carries one of the errors the interface defines. (Bytes inside the room but after the reported
// output may be stored to while the call runs, and hold their own values again when it returns; the
// guard_pages target checks that.) The input window and the output room are each copied into a
// buffer of their own, so a read or write outside them is caught by the sanitizers, and a write
// into the guard bytes after the room is caught without them.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/pair_modules.h"
#include "fuzz/require.h"

struct call_outcome {
  size_t result;
  int error; // errno after a failed call, else 0
  size_t consumed;
  size_t written;
  size_t room_left;
  bool failed() const { return result == static_cast<size_t>(-1); }
};

namespace fuzz {

inline constexpr size_t guard_bytes = 16;
inline constexpr unsigned char guard_pattern = 0xA5;

struct output_area {
  explicit output_area(size_t room_bytes)
      : room(room_bytes), bytes(new unsigned char[room_bytes + guard_bytes]) {
    std::memset(bytes.get(), guard_pattern, room + guard_bytes);
  }
  // Checks that the call wrote nothing past the room and appends what it reported written.
  void take(size_t written, std::vector<unsigned char> &out) const {
    for (size_t i = room; i < room + guard_bytes; ++i)
      require(bytes[i] == guard_pattern, "nothing is written past the output room");
    out.insert(out.end(), bytes.get(), bytes.get() + written);
  }
  size_t room;
  std::unique_ptr<unsigned char[]> bytes;
};

inline void check_movement(const pair_under_fuzz &p, const call_outcome &c, size_t in_count,
                           size_t in_left, size_t room) {
  require(in_left <= in_count, "the input count never grows");
  require(c.consumed == in_count - in_left, "the input pointer moves by the bytes consumed");
  require(c.room_left <= room, "the output room never grows");
  require(c.written == room - c.room_left, "the output pointer moves by the bytes written");
  if (c.failed())
    require(c.error == E2BIG || c.error == EILSEQ || c.error == EINVAL,
            "a failed conversion reports E2BIG, EILSEQ or EINVAL");
  else
    require(c.result == 0 || !maps_every_character(p),
            "a handle whose target has every character of its source makes no non-identical "
            "conversions");
}

} // namespace fuzz

// A conversion call on in[0..in_count) with room bytes of output; what it writes is appended to
// out.
inline call_outcome checked_convert(const pair_under_fuzz &p, generic_state *cd,
                                    const unsigned char *in, size_t in_count, size_t room,
                                    std::vector<unsigned char> &out) {
  const std::unique_ptr<unsigned char[]> window(new unsigned char[in_count]);
  std::memcpy(window.get(), in, in_count);
  const fuzz::output_area area(room);

  const char *in_ptr = reinterpret_cast<const char *>(window.get());
  size_t in_left = in_count;
  char *out_ptr = reinterpret_cast<char *>(area.bytes.get());
  size_t room_left = room;
  errno = 0;
  call_outcome c{};
  c.result = module_of(p).iconv(cd, &in_ptr, &in_left, &out_ptr, &room_left);
  c.error = c.failed() ? errno : 0;
  c.consumed = static_cast<size_t>(in_ptr - reinterpret_cast<const char *>(window.get()));
  c.written = static_cast<size_t>(out_ptr - reinterpret_cast<char *>(area.bytes.get()));
  c.room_left = room_left;
  fuzz::check_movement(p, c, in_count, in_left, room);
  area.take(c.written, out);
  return c;
}

// A reset call with room bytes of output; what it writes out is appended to out.
inline call_outcome checked_reset(const pair_under_fuzz &p, generic_state *cd, size_t room,
                                  std::vector<unsigned char> &out) {
  const fuzz::output_area area(room);
  char *out_ptr = reinterpret_cast<char *>(area.bytes.get());
  size_t room_left = room;
  errno = 0;
  call_outcome c{};
  c.result = module_of(p).iconv(cd, nullptr, nullptr, &out_ptr, &room_left);
  c.error = c.failed() ? errno : 0;
  c.written = static_cast<size_t>(out_ptr - reinterpret_cast<char *>(area.bytes.get()));
  c.room_left = room_left;
  fuzz::check_movement(p, c, 0, 0, room);
  area.take(c.written, out);
  return c;
}

// A reset call without an output buffer: it writes nothing and always succeeds.
inline void checked_reset_without_output(const pair_under_fuzz &p, generic_state *cd) {
  errno = 0;
  const size_t result = module_of(p).iconv(cd, nullptr, nullptr, nullptr, nullptr);
  require(result == 0, "a reset without an output buffer succeeds");
}

// Opens a handle with the given flags; a failed open is a broken property in these targets.
inline generic_state *checked_open(const pair_under_fuzz &p, int flags) {
  generic_state *cd = module_of(p).open_attr(flags, nullptr);
  require(cd != ICV_INVALID_HANDLE && cd != nullptr, "a handle can be opened");
  return cd;
}
