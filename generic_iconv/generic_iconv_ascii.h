// Word-at-a-time scanning of ASCII bytes, for the plain runs of generic_iconv_plain_run.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace generic_engine {

inline constexpr uint64_t ascii_high_bits = 0x8080808080808080u;
inline constexpr uint64_t ascii_low_bits = 0x0101010101010101u;

// ASCII bytes that a run must not take (at most three: NUL in string mode and the first
// characters of the escapes looked for), as words of the byte in every place for the word test
// and as a 128-bit set for the byte test.
struct ascii_stops {
  uint64_t words[3] = {};
  size_t count = 0;
  uint64_t set[2] = {0, 0};

  void add(unsigned char byte) {
    words[count++] = byte * ascii_low_bits;
    set[byte >> 6] |= uint64_t{1} << (byte & 63u);
  }
  // byte is below 0x80.
  [[nodiscard]] bool has(unsigned char byte) const { return (set[byte >> 6] >> (byte & 63u)) & 1u; }
};

// Copies whole blocks of sixteen ASCII bytes from in[0..n) to out while no byte of the block is
// 0x80 or more or one of the count stop words' byte, and returns the bytes copied (a multiple of
// 16). A block is tested as two 64-bit words: a high bit set in any byte, or a byte equal to a
// stop byte, found as a zero byte of the word XORed with the stop word (the borrow of subtracting
// 1 from each byte sets the high bit of a zero byte). Without stops nothing of them is read.
template <bool with_stops>
inline size_t copy_ascii_blocks_with(const unsigned char *in, unsigned char *out, size_t n,
                                     const uint64_t *stop_words, size_t count) {
  uint64_t words[3] = {}; // copies: the stores to out could alias the stop words
  if constexpr (with_stops) {
    for (size_t k = 0; k < count; ++k)
      words[k] = stop_words[k];
  }
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 8, 8);
    uint64_t stop = a | b;
    if constexpr (with_stops) {
      for (size_t k = 0; k < count; ++k) {
        const uint64_t x = a ^ words[k];
        const uint64_t y = b ^ words[k];
        stop |= ((x - ascii_low_bits) & ~x) | ((y - ascii_low_bits) & ~y);
      }
    }
    if ((stop & ascii_high_bits) != 0)
      break;
    std::memcpy(out + i, &a, 8);
    std::memcpy(out + i + 8, &b, 8);
  }
  return i;
}

// copy_ascii_blocks_with for the stops of a run.
inline size_t copy_ascii_blocks(const unsigned char *in, unsigned char *out, size_t n,
                                const ascii_stops &stops) {
  return stops.count == 0 ? copy_ascii_blocks_with<false>(in, out, n, nullptr, 0)
                          : copy_ascii_blocks_with<true>(in, out, n, stops.words, stops.count);
}

} // namespace generic_engine
