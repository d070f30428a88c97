// Helpers shared by the encodings: packing a character's bytes into an internal code and back,
// words stored and loaded with their lowest byte first, and the hexadecimal-digit test that both
// descriptors use for hex-escape restoration.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Packs len bytes (at most 4) big-endian, first byte most significant; len 0 gives 0.
void mb_to_inc(uint32_t *inc, const unsigned char *mb, size_t len);

// Unpacks an internal code into mb[0..*len), most significant byte first, dropping leading zero
// bytes only: a code below 0x100 (0 included) gives one byte.
void inc_to_mb(unsigned char mb[4], size_t *len, uint32_t inc);

// 0x30-0x39 -> 0-9, 0x41-0x46 and 0x61-0x66 -> 10-15, every other 32-bit value -> -1. The internal
// code of an ASCII character is its byte in both encodings, so this tests internal codes directly.
[[nodiscard]] int ascii_hex_to_int(uint32_t inc);

// Loads and stores of words whose lowest byte is the first in memory, on a processor of either
// byte order.
[[gnu::always_inline]] inline uint64_t load_le64(const unsigned char *in) {
  uint64_t word;
  std::memcpy(&word, in, 8);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}
[[gnu::always_inline]] inline uint32_t load_le32(const unsigned char *in) {
  uint32_t word;
  std::memcpy(&word, in, 4);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap32(word);
  return word;
}
template <class Word> [[gnu::always_inline]] inline void store_le(unsigned char *out, Word word) {
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(Word) == 2)
      word = __builtin_bswap16(word);
    else
      word = __builtin_bswap32(word);
  }
  std::memcpy(out, &word, sizeof(Word));
}
