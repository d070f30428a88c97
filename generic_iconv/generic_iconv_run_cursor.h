// The positions of a plain run that a kernel keeps while it takes characters, and the ASCII
// blocks that kernels of every pair take the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_plain_run.h"

namespace generic_engine {

// The positions of a run: the next input byte and the input's end, the next output byte and the
// room's end, and the last character taken. A kernel keeps it in a local, which the stores to the
// output cannot alias.
struct run_cursor {
  const unsigned char *p;
  const unsigned char *end;
  unsigned char *o;
  unsigned char *out_end;
  const unsigned char *last;

  [[nodiscard]] size_t input_left() const { return static_cast<size_t>(end - p); }
  [[nodiscard]] size_t room_left() const { return static_cast<size_t>(out_end - o); }
  // Moves past what a block took at the cursor.
  void advance(const plain_run_taken &taken) {
    last = p + taken.last;
    p += taken.consumed;
    o += taken.written;
  }
  // What the run took from in, writing from out on.
  [[nodiscard]] plain_run_taken taken(const unsigned char *in, const unsigned char *out) const {
    return {static_cast<size_t>(p - in), static_cast<size_t>(o - out),
            static_cast<size_t>(last - in)};
  }
};

// A cursor at the start of a run.
[[nodiscard]] inline run_cursor start_run(const unsigned char *in, size_t left, unsigned char *out,
                                          size_t room) {
  return {in, in + left, out, out + room, in};
}

// Copies ASCII blocks (copy_ascii_blocks) from the cursor on, as far as they go,
// when the next eight bytes are ASCII and there are sixteen bytes of input and room; true when it
// took some. Blocks are tried only there: in a text of another script most ASCII runs are one to
// three bytes long.
[[gnu::always_inline]] inline bool take_ascii_blocks(run_cursor &c, const ascii_stops &stops) {
  const size_t n = c.input_left() < c.room_left() ? c.input_left() : c.room_left();
  if (n < 16)
    return false;
  uint64_t word;
  std::memcpy(&word, c.p, 8);
  if ((word & ascii_high_bits) != 0)
    return false;
  const size_t blocks = copy_ascii_blocks(c.p, c.o, n, stops);
  if (blocks == 0)
    return false;
  c.p += blocks;
  c.o += blocks;
  c.last = c.p - 1;
  return true;
}

// The entry of every kernel (the contract is in generic_iconv_kernels.h): a cursor at the start
// of the run, Take(cursor, stops) with the kernel's own copy of the stops (the stores to out could
// alias the caller's), and what the cursor took. Inlined into each kernel, which is compiled for
// the instructions that Take uses; a Take compiled for them is therefore not always_inline (this
// template is not compiled for them), but static and called once, which the compiler inlines.
template <void (*Take)(run_cursor &, const ascii_stops &)>
[[gnu::always_inline]] inline plain_run_taken run_kernel(const unsigned char *in, size_t left,
                                                         unsigned char *out, size_t room,
                                                         const ascii_stops &stops) {
  const ascii_stops own_stops = stops;
  run_cursor c = start_run(in, left, out, room);
  Take(c, own_stops);
  return c.taken(in, out);
}

// A vector kernel's run: blocks while they go (Blocks(cursor, args...): false when no block fits
// any longer, true when one stopped at a character that it does not take), the character a block
// stops at by the per-character run (Characters up to the cursor's next byte), then blocks again;
// the end of the run, where no block fits, by the per-character run.
template <auto Blocks, bool (*Characters)(run_cursor &, const ascii_stops &, const unsigned char *),
          class... Args>
[[gnu::always_inline]] inline void take_in_blocks(run_cursor &c, const ascii_stops &stops,
                                                  Args &...args) {
  bool more = true;
  while (more && Blocks(c, args...))
    more = Characters(c, stops, c.p + 1);
  if (more)
    (void)Characters(c, stops, c.end);
}

} // namespace generic_engine
