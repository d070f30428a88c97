// The AVX2 kernel of UTF-8 to GB18030, built only for x86-64 and run only where the processor has
// the instructions of isa::avx2.
//
// Runs of ASCII are copied 32 bytes at a time. Other text is taken in mixed blocks: the 64 bytes
// at a character boundary are classified as bit masks (one bit per byte: ASCII, continuation
// bytes, two- and three-byte lead bytes followed by their continuation bytes), which give where
// each character begins, up to the first byte that no plain character covers. The characters are
// then taken four at a time from 16-byte windows: a table indexed by where the next twelve bytes
// begin characters gives the shuffle that brings each character's bytes into a 32-bit lane (last
// byte lowest), two windows in one vector. The code points are built in the lanes, their two-byte
// codes read one at a time from the reverse_two_byte_values of the edition's tables (a gather
// costs more on these processors), the four-byte code of a code point without one from the
// reverse records, and each window's forms (the ASCII byte, the two or four bytes of the code)
// packed by a shuffle indexed by the lanes' lengths. A block takes the characters that the
// per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; what it stops at (a four-byte UTF-8 form, anything
// illegal, a stop byte) and the end of the run are left to the per-character run
// (utf8_gb18030_run.h).
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_run.h"

namespace pairs {

namespace {

// A mixed block reads utf8_block_input bytes and takes characters that begin in its first
// mixed_block_span bytes, so that each 16-byte window it loads is within the 64; it writes at most
// 64 bytes of codes (sixteen characters of four bytes) and stores up to 16 bytes past them, which
// it puts back.
inline constexpr unsigned mixed_block_span = 48;
inline constexpr size_t mixed_block_room = 96;

// A window's characters: where the twelve bytes after its first begin characters (bit q - 1 for
// byte q, and a bit where what the block takes ends) gives its first characters, up to four of
// up to three bytes each. An entry holds their lengths (two bits each, the first character
// lowest, 0 past the last), in bits 8-11 the bytes they cover and in bits 12-14 their count.
constexpr unsigned window_keys = 4096;

constexpr std::array<uint16_t, window_keys> make_window_entries() {
  std::array<uint16_t, window_keys> entries{};
  for (unsigned key = 0; key < window_keys; ++key) {
    unsigned covered = 0;
    unsigned count = 0;
    unsigned lengths = 0;
    for (unsigned q = 1; q <= 12 && count < 4; ++q) {
      if (((key >> (q - 1)) & 1u) == 0)
        continue;
      if (q - covered > 3)
        break;
      lengths |= (q - covered) << (2 * count);
      ++count;
      covered = q;
    }
    entries[key] = static_cast<uint16_t>(lengths | covered << 8 | count << 12);
  }
  return entries;
}

alignas(64) constexpr std::array<uint16_t, window_keys> window_entries = make_window_entries();

// A 16-byte shuffle control of each entry of a table, aligned for one load.
struct shuffle_control {
  alignas(16) unsigned char index[16];
};

// By a window's lengths: the shuffle that puts character i's bytes into lane i, its last byte
// lowest and its first (the lead byte) highest, the other bytes of the lane 0.
constexpr std::array<shuffle_control, 256> make_lane_shuffles() {
  std::array<shuffle_control, 256> shuffles{};
  for (unsigned lengths = 0; lengths < 256; ++lengths) {
    unsigned offset = 0;
    for (unsigned i = 0; i < 4; ++i) {
      const unsigned length = (lengths >> (2 * i)) & 3u;
      for (unsigned b = 0; b < 4; ++b)
        shuffles[lengths].index[4 * i + b] =
            b < length ? static_cast<unsigned char>(offset + length - 1 - b) : 0x80;
      offset += length;
    }
  }
  return shuffles;
}

alignas(64) constexpr std::array<shuffle_control, 256> lane_shuffles = make_lane_shuffles();

// By the forms of a window's four lanes (bit i: lane i writes an odd number of bytes, one or four;
// bit 4 + i: it writes more than one), the shuffle that packs the first bytes of each lane, its
// form, after those of the lanes before it, and the bytes written.
struct packing {
  std::array<shuffle_control, 256> control;
  std::array<unsigned char, 256> written;
};

constexpr packing make_packings() {
  packing packings{};
  for (unsigned forms = 0; forms < 256; ++forms) {
    unsigned k = 0;
    for (unsigned i = 0; i < 4; ++i) {
      const unsigned odd = (forms >> i) & 1u;
      const unsigned longer = (forms >> (4 + i)) & 1u;
      const unsigned length = longer != 0 ? (odd != 0 ? 4 : 2) : odd;
      for (unsigned b = 0; b < length; ++b)
        packings.control[forms].index[k++] = static_cast<unsigned char>(4 * i + b);
    }
    packings.written[forms] = static_cast<unsigned char>(k);
    for (; k < 16; ++k)
      packings.control[forms].index[k] = 0x80;
  }
  return packings;
}

alignas(64) constexpr packing packings = make_packings();

// The stop bytes of a run in every byte of a vector.
struct stop_bytes {
  __m256i bytes[3];
  size_t count;
};

ICV_TARGET_AVX2 stop_bytes stop_bytes_of(const generic_engine::ascii_stops &stops) {
  stop_bytes s;
  s.count = stops.count;
  for (size_t k = 0; k < stops.count; ++k)
    s.bytes[k] = _mm256_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu));
  return s;
}

ICV_TARGET_AVX2 inline __m256i load32(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

ICV_TARGET_AVX2 inline __m128i load16(const void *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

ICV_TARGET_AVX2 inline __m256i both_halves(const void *low, const void *high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(low)), load16(high), 1);
}

// One bit per byte where the byte is set in mark (0 or 0xFF).
ICV_TARGET_AVX2 inline uint32_t bits_of(__m256i mark) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(mark));
}

// One bit per 32-bit lane where the lane is set in mark (0 or all ones).
ICV_TARGET_AVX2 inline unsigned lanes_of(__m256i mark) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mark)));
}

// One bit per byte of v: the bytes equal to a stop byte.
ICV_TARGET_AVX2 inline uint32_t stop_bits(__m256i v, const stop_bytes &stops) {
  __m256i marks = _mm256_setzero_si256();
  for (size_t k = 0; k < stops.count; ++k)
    marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(v, stops.bytes[k]));
  return bits_of(marks);
}

// The byte classes of 32 bytes, one bit per byte.
struct byte_classes {
  uint32_t high;         // 80-FF
  uint32_t continuation; // 80-BF
  uint32_t lead2;        // C2-DF
  uint32_t lead3;        // E0-EF
  uint32_t stop;
};

ICV_TARGET_AVX2 inline byte_classes classes_of(__m256i v, const stop_bytes &stops) {
  const __m256i lead2_offset = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(0xC2)));
  return {
      bits_of(v),
      bits_of(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xC0))),
                                _mm256_set1_epi8(static_cast<char>(0x80)))),
      bits_of(_mm256_cmpeq_epi8(_mm256_min_epu8(lead2_offset, _mm256_set1_epi8(0x1D)),
                                lead2_offset)),
      bits_of(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xF0))),
                                _mm256_set1_epi8(static_cast<char>(0xE0)))),
      stop_bits(v, stops)};
}

ICV_TARGET_AVX2 inline uint64_t joined(uint32_t low, uint32_t high) {
  return uint64_t{low} | uint64_t{high} << 32;
}

// The four-byte code of a code point of U+0080-U+FFFF without a two-byte code, 0 when it has none
// (a surrogate, or any for a set without four-byte codes).
template <class Tables> inline uint32_t four_byte_code(uint32_t cp) {
  if constexpr (Tables::four_byte_count == 0) {
    (void)cp;
    return 0;
  } else {
    const int32_t index = encodings::ucs4_reverse_index(cp);
    return index < 0 ? 0 : reverse_records_of<Tables>()[index].value;
  }
}

// The bytes of a window's characters before its character `count`.
inline unsigned bytes_before(unsigned lengths, unsigned count) {
  unsigned bytes = 0;
  for (unsigned i = 0; i < count; ++i)
    bytes += (lengths >> (2 * i)) & 3u;
  return bytes;
}

// What two windows in one vector give: the forms packed in each half, and the lanes (bit i for
// lane i, lanes 4-7 the second window's) that are ASCII, that have a four-byte code and that
// the block cannot take.
struct window_pair {
  __m256i forms;
  unsigned ascii;
  unsigned four;
  unsigned refused;
};

// The characters of two windows, at in + first and in + second with the lengths of their entries,
// each lane's form unpacked: the ASCII byte lowest, or the code's bytes, first byte lowest.
template <class Tables>
ICV_TARGET_AVX2 [[gnu::always_inline]] inline window_pair
take_window_pair(const unsigned char *first, unsigned first_lengths, const unsigned char *second,
                 unsigned second_lengths) {
  const __m256i lane =
      _mm256_shuffle_epi8(both_halves(first, second),
                          both_halves(lane_shuffles[first_lengths].index,
                                      lane_shuffles[second_lengths].index));
  const __m256i ascii = _mm256_cmpgt_epi32(_mm256_set1_epi32(0x80), lane);
  const __m256i three = _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(0xFFFF));
  // The code point of a longer form: bits 0-5 from its last byte, 6-11 from the one before it,
  // and of a three-byte form 12-15 from its lead; a two-byte lead's bit 5 is 0, so that its bits
  // 0-4 come with the same mask.
  const __m256i cp = _mm256_blendv_epi8(
      _mm256_or_si256(
          _mm256_or_si256(_mm256_and_si256(lane, _mm256_set1_epi32(0x3F)),
                          _mm256_srli_epi32(_mm256_and_si256(lane, _mm256_set1_epi32(0x3F00)), 2)),
          _mm256_srli_epi32(_mm256_and_si256(lane, _mm256_set1_epi32(0x0F0000)), 4)),
      lane, ascii);
  // A three-byte form of a value below U+0800 is over-long.
  const __m256i over_long = _mm256_and_si256(three, _mm256_cmpgt_epi32(_mm256_set1_epi32(0x800), cp));
  alignas(32) uint32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i *>(at), cp);
  const uint16_t *two_byte = reverse_two_byte_values_of<Tables>();
  const auto code = [&](int i) {
    uint32_t value = two_byte[at[i]];
    if (value == 0 && at[i] >= 0x80) [[unlikely]]
      value = four_byte_code<Tables>(at[i]);
    return static_cast<int>(value);
  };
  const __m256i codes = _mm256_setr_epi32(code(0), code(1), code(2), code(3), code(4), code(5),
                                          code(6), code(7));
  const __m256i two_bytes = _mm256_cmpeq_epi32(_mm256_srli_epi32(codes, 16), _mm256_setzero_si256());
  const __m256i swapped = _mm256_shuffle_epi8(
      codes, _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7,
                              6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
  const __m256i forms = _mm256_blendv_epi8(
      _mm256_blendv_epi8(swapped, _mm256_srli_epi32(swapped, 16), two_bytes), lane, ascii);
  const unsigned ascii_lanes = lanes_of(ascii);
  const unsigned none = lanes_of(_mm256_cmpeq_epi32(codes, _mm256_setzero_si256()));
  return {forms, ascii_lanes, ~ascii_lanes & ~lanes_of(two_bytes) & 0xFFu,
          (none & ~ascii_lanes) | lanes_of(over_long)};
}

// Takes the characters of the mixed block at in, writing at out (room for mixed_block_room
// bytes), as the per-character run would take them; nothing taken when it can prove none plain.
template <class Tables>
ICV_TARGET_AVX2 generic_engine::plain_run_taken
mixed_block(const unsigned char *in, unsigned char *out, const stop_bytes &stops) {
  const byte_classes low = classes_of(load32(in), stops);
  const byte_classes high_half = classes_of(load32(in + 32), stops);
  const uint64_t high = joined(low.high, high_half.high);
  const uint64_t continuation = joined(low.continuation, high_half.continuation);
  const uint64_t lead3 = joined(low.lead3, high_half.lead3);
  const uint64_t whole3 = lead3 & (continuation >> 1) & (continuation >> 2);
  const uint64_t whole = (joined(low.lead2, high_half.lead2) & (continuation >> 1)) | whole3;
  // The block takes characters up to its first byte that is a stop byte, a lead byte of another
  // kind (of a four-byte form, or C0, C1, F5-FF, which begin nothing), a lead without its
  // continuation bytes, or a continuation byte that belongs to no such lead; and none that begins
  // at mixed_block_span or later.
  const uint64_t problems = (high & ~continuation & ~whole) |
                            (continuation & ~((whole << 1) | (whole3 << 2))) |
                            joined(low.stop, high_half.stop);
  const uint64_t starts = ~high | whole;
  const auto limit = static_cast<unsigned>(
      __builtin_ctzll(problems | (starts & (~uint64_t{0} << mixed_block_span))));
  if (limit == 0)
    return {};
  const uint64_t bounds = (starts & ((uint64_t{1} << limit) - 1)) | uint64_t{1} << limit;

  // The four windows: each begins where the one before it ends (an empty one at the limit).
  unsigned at[5];
  unsigned entry[4];
  at[0] = 0;
  for (unsigned w = 0; w < 4; ++w) {
    entry[w] = window_entries[(bounds >> (at[w] + 1)) & (window_keys - 1)];
    at[w + 1] = at[w] + ((entry[w] >> 8) & 0xFu);
  }
  const window_pair pairs[2] = {
      take_window_pair<Tables>(in + at[0], entry[0] & 0xFFu, in + at[1], entry[1] & 0xFFu),
      take_window_pair<Tables>(in + at[2], entry[2] & 0xFFu, in + at[3], entry[3] & 0xFFu)};

  // The lanes of characters, sixteen in window order, and those taken: up to the first refused.
  unsigned valid = 0;
  for (unsigned w = 0; w < 4; ++w)
    valid |= ((1u << (entry[w] >> 12)) - 1) << (4 * w);
  const unsigned refused = (pairs[0].refused | pairs[1].refused << 8) & valid;
  unsigned taken = valid;
  unsigned consumed = at[4];
  if (refused != 0) [[unlikely]] {
    const auto first = static_cast<unsigned>(__builtin_ctz(refused));
    taken &= (1u << first) - 1;
    consumed = at[first / 4] + bytes_before(entry[first / 4] & 0xFFu, first % 4);
    if (consumed == 0)
      return {};
  }
  const unsigned ascii = pairs[0].ascii | pairs[1].ascii << 8;
  const unsigned odd = (ascii | pairs[0].four | pairs[1].four << 8) & taken;
  const unsigned longer = ~ascii & taken;
  unsigned forms[4];
  unsigned written = 0;
  unsigned start[4];
  for (unsigned w = 0; w < 4; ++w) {
    forms[w] = ((odd >> (4 * w)) & 0xFu) | ((longer >> (4 * w)) & 0xFu) << 4;
    start[w] = written;
    written += packings.written[forms[w]];
  }
  // Each window's store is sixteen bytes; those past the output are put back as they were.
  const __m128i after = load16(out + written);
  for (unsigned p = 0; p < 2; ++p) {
    const __m256i packed = _mm256_shuffle_epi8(
        pairs[p].forms, both_halves(packings.control[forms[2 * p]].index,
                                    packings.control[forms[2 * p + 1]].index));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + start[2 * p]),
                     _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + start[2 * p + 1]),
                     _mm256_extracti128_si256(packed, 1));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written), after);
  const uint64_t before = bounds & ((uint64_t{1} << consumed) - 1);
  return {consumed, written, static_cast<size_t>(63 - __builtin_clzll(before))};
}

// Takes blocks from the cursor on while there is input and room for a block. True when it stopped
// at a character that it does not take, which the per-character run then looks at; false when
// there is no longer input or room for a block.
template <class Tables>
ICV_TARGET_AVX2 bool take_blocks(generic_engine::run_cursor &c, const stop_bytes &stops) {
  while (c.input_left() >= utf8_block_input && c.room_left() >= mixed_block_room) {
    const __m256i v = load32(c.p);
    const uint32_t ends = bits_of(v) | stop_bits(v, stops);
    if (ends == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(c.o), v);
      c.p += 32;
      c.o += 32;
      c.last = c.p - 1;
      continue;
    }
    if ((ends & 1u) == 0) {
      // The ASCII before the other characters: the block stored whole, the bytes after the ASCII
      // put back.
      const auto ascii = static_cast<unsigned>(__builtin_ctz(ends));
      const __m256i after = load32(c.o + ascii);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(c.o), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(c.o + ascii), after);
      c.p += ascii;
      c.o += ascii;
      c.last = c.p - 1;
      continue;
    }
    const generic_engine::plain_run_taken taken = mixed_block<Tables>(c.p, c.o, stops);
    if (taken.consumed == 0)
      return true;
    c.advance(taken);
  }
  return false;
}

// Blocks while they go, the character a block stops at by the per-character run, then blocks
// again; the end of the run, where no block fits, by the per-character run.
template <class Tables>
ICV_TARGET_AVX2 void take_run(generic_engine::run_cursor &c,
                              const generic_engine::ascii_stops &stops) {
  const stop_bytes stop_vectors = stop_bytes_of(stops);
  generic_engine::take_in_blocks<take_blocks<Tables>, take_characters<Tables>>(c, stops,
                                                                               stop_vectors);
}

} // namespace

template <class Tables>
ICV_TARGET_AVX2 generic_engine::plain_run_taken
utf8_gb18030_run_avx2(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs

#endif
