// The AVX2 kernel of UTF-8 to GB18030, built only for x86-64 and run only where the processor has
// the instructions of isa::avx2.
//
// Its blocks are 32 or 64 bytes of input at a character boundary. Runs of ASCII are copied in
// blocks of 16 bytes as the per-character run copies them, then 32 bytes at a time, and the ASCII
// before other characters by one store. Three-byte forms (the bulk of Chinese text) are taken up
// to eight at a time from where they come one after the other: the windows of 16 bytes at the
// block and 12 bytes on hold four each, which a fixed shuffle brings into 32-bit lanes. Other text
// is taken in mixed blocks: their 64 bytes are classified as bit masks (one bit per byte:
// continuation bytes, two- and three-byte lead bytes followed by their continuation bytes), which
// give where each character begins, up to the first byte that no plain character covers; then, in
// each of four regions of 8 bytes, a table indexed by where its bytes begin characters gives the
// shuffle that brings up to four of them into 32-bit lanes of a 16-byte window, two windows in one
// vector. In the lanes the code points are built, their two-byte codes gathered from the
// reverse_two_byte_values of the edition's tables (one gather of eight lanes costs less here than
// eight loads and the inserts of their values), the four-byte code of a code point without one from
// the reverse records, and the forms (the ASCII byte, the two or four bytes of the code) packed by
// a shuffle indexed by the lanes' lengths. A block takes the characters that the per-character run
// would take there, in the same order and with the same output, and stops before the first one it
// cannot prove plain; what it stops at (a four-byte UTF-8 form, anything illegal, a stop byte) and
// the end of the run are left to the per-character run (utf8_gb18030_run.h).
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

// A mixed block reads utf8_block_input bytes and takes the characters that begin in its first
// mixed_regions regions of region_bytes bytes each, up to four in each region; it writes at most 64
// bytes of codes (sixteen characters of four bytes) and stores up to 16 bytes past them, which it
// puts back. Each region's 16-byte window is within the 64 bytes.
inline constexpr unsigned region_bytes = 8;
inline constexpr unsigned mixed_regions = 4;
inline constexpr size_t mixed_block_room = 80;

// A region's characters: from where its eight bytes and the three after them begin characters
// (bit q for byte q, and a bit where what the block takes ends, which no other follows within
// three bytes), its first four characters, each of up to three bytes. An entry holds their lengths
// (two bits each, the first character lowest, 0 past the last), in bits 8-9 the offset of the
// first, in bits 10-12 how many there are, and in bit 13 whether the region begins more than four.
constexpr unsigned region_keys = 2048;
constexpr unsigned region_more = 1u << 13;

constexpr std::array<uint16_t, region_keys> make_region_entries() {
  std::array<uint16_t, region_keys> entries{};
  for (unsigned key = 0; key < region_keys; ++key) {
    unsigned first = 0;
    unsigned count = 0;
    unsigned lengths = 0;
    bool more = false;
    for (unsigned q = 0; q < region_bytes; ++q) {
      if (((key >> q) & 1u) == 0)
        continue;
      unsigned next = q + 1;
      while (next < q + 4 && ((key >> next) & 1u) == 0)
        ++next;
      if (next == q + 4)
        break; // where what the block takes ends
      if (count == 4) {
        more = true;
        break;
      }
      if (count == 0)
        first = q;
      lengths |= (next - q) << (2 * count);
      ++count;
    }
    entries[key] =
        static_cast<uint16_t>(lengths | (first & 3u) << 8 | count << 10 | (more ? region_more : 0));
  }
  return entries;
}

alignas(64) constexpr std::array<uint16_t, region_keys> region_entries = make_region_entries();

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
  return {bits_of(v),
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

// The value field of the first of an edition's reverse records: record i's value is 8 * i bytes
// further on.
template <class Tables> const void *reverse_values() {
  return &Tables::reverse[0].value;
}

// The bytes of a window's characters before its character `count`.
inline unsigned bytes_before(unsigned lengths, unsigned count) {
  unsigned bytes = 0;
  for (unsigned i = 0; i < count; ++i)
    bytes += (lengths >> (2 * i)) & 3u;
  return bytes;
}

// What eight characters in the 32-bit lanes of a vector give: each lane's form (the ASCII byte
// lowest, or the code's bytes, first byte lowest), and the lanes (bit i for lane i) that are
// ASCII, that have a four-byte code and that the block cannot take.
struct lane_forms {
  __m256i forms;
  unsigned ascii;
  unsigned four;
  unsigned refused;
};

// The forms of the characters whose bytes are in the lanes of `lane`, the last byte lowest and the
// lead byte highest (a lane of a character that is not there holds 0, which is taken as ASCII).
// The two-byte codes are gathered from the reverse_two_byte_values of the edition's tables, the
// 32 bits at each code point's entry (the array has one entry after the plane's), and the
// four-byte codes of the few without one from their reverse records.
template <class Tables>
ICV_TARGET_AVX2 [[gnu::always_inline]] inline lane_forms forms_of(__m256i lane) {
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
  __m256i refused = _mm256_and_si256(three, _mm256_cmpgt_epi32(_mm256_set1_epi32(0x800), cp));
  __m256i codes = _mm256_and_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int *>(Tables::reverse_two_byte_values), cp, 2),
      _mm256_set1_epi32(0xFFFF));
  // (A lane of 80-FF with a value below 0x80 is one that the block does not take.)
  const __m256i missing = _mm256_and_si256(_mm256_cmpeq_epi32(codes, _mm256_setzero_si256()),
                                           _mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0x7F)));
  if constexpr (Tables::four_byte_count == 0) {
    // A set without four-byte codes (GBK's, GB2312's) has no code for them.
    refused = _mm256_or_si256(refused, missing);
  } else {
    // A surrogate has no code; every other code point without a two-byte code has a four-byte
    // one, at its position in the reverse records, which hold every code point of the plane but
    // the surrogates (rare in Chinese text, so gathered only where a lane needs it).
    refused = _mm256_or_si256(
        refused, _mm256_and_si256(
                     three, _mm256_and_si256(_mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0xD7FF)),
                                             _mm256_cmpgt_epi32(_mm256_set1_epi32(0xE000), cp))));
    if (lanes_of(missing) != 0) [[unlikely]] {
      const __m256i position = _mm256_sub_epi32(
          cp, _mm256_blendv_epi8(_mm256_set1_epi32(0x80), _mm256_set1_epi32(0x880),
                                 _mm256_cmpgt_epi32(cp, _mm256_set1_epi32(0xDFFF))));
      codes = _mm256_mask_i32gather_epi32(codes,
                                          reinterpret_cast<const int *>(reverse_values<Tables>()),
                                          position, _mm256_andnot_si256(refused, missing), 8);
    }
  }
  const __m256i two_bytes =
      _mm256_cmpeq_epi32(_mm256_srli_epi32(codes, 16), _mm256_setzero_si256());
  const __m256i swapped = _mm256_shuffle_epi8(
      codes, _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7,
                              6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
  const __m256i forms = _mm256_blendv_epi8(
      _mm256_blendv_epi8(swapped, _mm256_srli_epi32(swapped, 16), two_bytes), lane, ascii);
  const unsigned ascii_lanes = lanes_of(ascii);
  return {forms, ascii_lanes, ~ascii_lanes & ~lanes_of(two_bytes) & 0xFFu, lanes_of(refused)};
}

// The characters of two windows, at first and second with the lengths of their entries, four
// lanes each.
template <class Tables>
ICV_TARGET_AVX2 [[gnu::always_inline]] inline lane_forms
take_window_pair(const unsigned char *first, unsigned first_lengths, const unsigned char *second,
                 unsigned second_lengths) {
  return forms_of<Tables>(_mm256_shuffle_epi8(
      both_halves(first, second),
      both_halves(lane_shuffles[first_lengths].index, lane_shuffles[second_lengths].index)));
}

// Where eight three-byte forms in a row are in the 32 bytes of a block: the lead bytes and the
// continuation bytes of its first 24 bytes.
inline constexpr uint32_t three_byte_leads = 0x249249;
inline constexpr uint32_t three_byte_continuations = 0xDB6DB6;

// Takes three-byte forms from the cursor on, up to eight at a time, while they come eight in a
// row and the block takes them all, with input and room for another; false when it took none.
// Their bytes are in the windows at the cursor and 12 bytes on, and their codes, mostly of two
// bytes, are written by one store.
template <class Tables> ICV_TARGET_AVX2 bool take_three_byte_groups(generic_engine::run_cursor &c) {
  const unsigned char *const from = c.p;
  const __m256i lanes =
      _mm256_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128, 2, 1, 0, -128,
                       5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  const __m256i first_two =
      _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128, 0,
                       1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  while (c.input_left() >= 32 && c.room_left() >= 48) {
    const __m256i v = load32(c.p);
    const uint32_t leads =
        bits_of(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xF0))),
                                  _mm256_set1_epi8(static_cast<char>(0xE0))));
    const uint32_t continuations =
        bits_of(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xC0))),
                                  _mm256_set1_epi8(static_cast<char>(0x80))));
    // The forms in a row from the cursor on, at offsets 0, 3, ... 21.
    const uint32_t breaks =
        ~(leads & (continuations >> 1) & (continuations >> 2)) & three_byte_leads;
    unsigned count = breaks == 0 ? 8 : static_cast<unsigned>(__builtin_ctz(breaks)) / 3;
    if (count == 0)
      break;
    const lane_forms f = forms_of<Tables>(_mm256_shuffle_epi8(both_halves(c.p, c.p + 12), lanes));
    if (f.refused != 0) {
      const auto refused = static_cast<unsigned>(__builtin_ctz(f.refused));
      count = refused < count ? refused : count;
      if (count == 0)
        break;
    }
    const unsigned taken = (1u << count) - 1;
    const unsigned four = f.four & taken;
    // The 16 bytes stored from the output on; those past it put back as they were.
    size_t written = 2 * count;
    if (four == 0) [[likely]] {
      const __m128i after = load16(c.o + written);
      const __m256i packed =
          _mm256_permute4x64_epi64(_mm256_shuffle_epi8(f.forms, first_two), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(c.o), _mm256_castsi256_si128(packed));
      if (count < 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(c.o + written), after);
    } else {
      const unsigned low_forms = (four & 0xFu) | (taken & 0xFu) << 4;
      const unsigned high_forms = (four >> 4) | (taken >> 4) << 4;
      const size_t low_written = packings.written[low_forms];
      written = low_written + packings.written[high_forms];
      const __m128i after = load16(c.o + written);
      const __m256i packed =
          _mm256_shuffle_epi8(f.forms, both_halves(packings.control[low_forms].index,
                                                   packings.control[high_forms].index));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(c.o), _mm256_castsi256_si128(packed));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(c.o + low_written),
                       _mm256_extracti128_si256(packed, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(c.o + written), after);
    }
    c.last = c.p + 3 * (count - 1);
    c.p += 3 * count;
    c.o += written;
    if (count < 8)
      break;
  }
  return c.p != from;
}

// Takes the characters of the mixed block at in, which begins with a character of 80-FF or a stop
// byte, writing at out (room for mixed_block_room bytes), as the per-character run would take
// them; nothing taken when it can prove none plain.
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
  // past its regions, or at four ASCII bytes (which the next block copies at once rather than a
  // byte to a lane).
  const uint64_t problems = (high & ~continuation & ~whole) |
                            (continuation & ~((whole << 1) | (whole3 << 2))) |
                            joined(low.stop, high_half.stop);
  const uint64_t starts = ~high | whole;
  const uint64_t ascii_bytes = ~high;
  const uint64_t ascii_runs =
      ascii_bytes & (ascii_bytes >> 1) & (ascii_bytes >> 2) & (ascii_bytes >> 3);
  const auto limit = static_cast<unsigned>(__builtin_ctzll(
      problems | ascii_runs | (starts & (~uint64_t{0} << (mixed_regions * region_bytes)))));
  if (limit == 0)
    return {};
  const uint64_t taken_starts = starts & ((uint64_t{1} << limit) - 1);
  const uint64_t bounds = taken_starts | uint64_t{1} << limit;

  // The regions' characters, looked up at once (none depends on another).
  unsigned entry[mixed_regions];
  const unsigned char *window[mixed_regions];
  for (unsigned r = 0; r < mixed_regions; ++r) {
    const unsigned at = r * region_bytes;
    entry[r] = region_entries[(bounds >> at) & (region_keys - 1)];
    window[r] = in + at + ((entry[r] >> 8) & 3u);
  }
  const lane_forms pairs[2] = {
      take_window_pair<Tables>(window[0], entry[0] & 0xFFu, window[1], entry[1] & 0xFFu),
      take_window_pair<Tables>(window[2], entry[2] & 0xFFu, window[3], entry[3] & 0xFFu)};
  unsigned valid = 0;
  unsigned more = 0;
  for (unsigned r = 0; r < mixed_regions; ++r) {
    valid |= ((1u << ((entry[r] >> 10) & 7u)) - 1) << (4 * r);
    more |= (entry[r] & region_more) != 0 ? 1u << r : 0;
  }
  const unsigned refused = (pairs[0].refused | pairs[1].refused << 8) & valid;
  const unsigned four = (pairs[0].four | pairs[1].four << 8) & valid;

  // Usually every character up to the limit is taken; otherwise those before the first refused
  // one or the fifth of a region, whichever comes first.
  unsigned taken = valid;
  unsigned consumed = limit;
  uint64_t before = taken_starts;
  if ((refused | more) != 0) [[unlikely]] {
    unsigned stop = 0; // five places per region: a refused lane, or its fifth character
    for (unsigned r = 0; r < mixed_regions; ++r)
      stop |= (((refused >> (4 * r)) & 0xFu) | ((more >> r) & 1u) << 4) << (5 * r);
    const auto first = static_cast<unsigned>(__builtin_ctz(stop));
    const unsigned region = first / 5;
    const unsigned lane = first % 5;
    taken &= (1u << (4 * region + lane)) - 1;
    consumed = region * region_bytes + ((entry[region] >> 8) & 3u) +
               bytes_before(entry[region] & 0xFFu, lane);
    if (consumed == 0)
      return {};
    before = bounds & ((uint64_t{1} << consumed) - 1);
  }
  const unsigned ascii = pairs[0].ascii | pairs[1].ascii << 8;
  const unsigned odd = (ascii | four) & taken;
  const unsigned longer = ~ascii & taken;
  unsigned forms[mixed_regions];
  unsigned start[mixed_regions];
  unsigned written = 0;
  for (unsigned r = 0; r < mixed_regions; ++r) {
    forms[r] = ((odd >> (4 * r)) & 0xFu) | ((longer >> (4 * r)) & 0xFu) << 4;
    start[r] = written;
    written += packings.written[forms[r]];
  }
  // Each store is sixteen bytes; those past the output are put back as they were.
  const __m128i after = load16(out + written);
  for (unsigned p = 0; p < 2; ++p) {
    const __m256i packed =
        _mm256_shuffle_epi8(pairs[p].forms, both_halves(packings.control[forms[2 * p]].index,
                                                        packings.control[forms[2 * p + 1]].index));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + start[2 * p]),
                     _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + start[2 * p + 1]),
                     _mm256_extracti128_si256(packed, 1));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written), after);
  return {consumed, written, static_cast<size_t>(63 - __builtin_clzll(before))};
}

// Takes blocks from the cursor on while there is input and room for a block. True when it stopped
// at a character that it does not take, which the per-character run then looks at; false when
// there is no longer input or room for a block.
template <class Tables>
ICV_TARGET_AVX2 bool take_blocks(generic_engine::run_cursor &c, const stop_bytes &stops,
                                 const generic_engine::ascii_stops &ascii_stops) {
  while (c.input_left() >= utf8_block_input && c.room_left() >= mixed_block_room) {
    const __m256i v = load32(c.p);
    const uint32_t ends = bits_of(v) | stop_bits(v, stops);
    if (ends == 0) {
      // A run of ASCII: in blocks of 16 bytes as the per-character run copies them (faster on
      // long runs than a loop of 32-byte vectors), then by the vector where those stop.
      if (generic_engine::take_ascii_blocks(c, ascii_stops))
        continue;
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
    if (c.p[0] >= 0xF0) {
      // A four-byte form of the other planes (emoji in chat text, which come often and few at a
      // time) is taken here rather than by leaving the blocks, for an edition that maps them; a
      // mixed block takes nothing at such a lead byte.
      if (!take_other_plane<Tables>(c))
        return true;
      continue;
    }
    if (take_three_byte_groups<Tables>(c))
      continue;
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
                                                                               stop_vectors, stops);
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
