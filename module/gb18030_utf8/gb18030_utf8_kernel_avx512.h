// The AVX-512 kernel of GB18030 to UTF-8 (with byte permutes, compression and expansion), built
// only for x86-64 and run only where the processor has the instructions of
// isa::avx512.
//
// A block is the vector_block_input bytes at a character boundary. It takes the characters that
// the per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; it never takes a character that begins at its last
// byte or ends past it. It writes only the output it reports, with masked stores.
//
// A block of ASCII and two-byte codes finds the character boundaries of its 64 bytes as bit masks
// (one bit per byte) and gathers the values of its two-byte codes. Where every value has a
// three-byte UTF-8 form (all but a few hundred codes: Latin, Greek and Cyrillic letters and some
// signs), each input byte gives one or two output bytes: an ASCII byte itself, a first byte the
// form's first two bytes, a second byte the form's third. The output is then the input with the
// forms' bytes put in place of the codes' bytes and one byte more after each first byte, which
// two permutes and two compressions make. Otherwise the forms are built one per 32-bit lane and
// compressed together.
//
// Runs of ASCII are copied 64 bytes at a time, and runs of four-byte codes (as in text of another
// script) eight codes at a time in 256-bit vectors (gb18030_utf8_blocks_avx2.h); a four-byte code
// alone, which a block of ASCII and two-byte codes stops before, goes by itself.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

// GCC 12 reports the undefined pass-through operand inside the vector shift intrinsics as maybe
// uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_avx2.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

namespace {

namespace gb = gb18030;

// The records of an edition's two-byte codes in their order, where a module exports them: those
// of the 2000 edition (gbk_unicode_tab). The blocks gather the 2000 edition's values from the
// value fields of these 8-byte records, not from the 16-bit arrays that the per-character run
// reads: a 32-bit gather from a 16-bit array needs a mask after it and a padded array (the lane of
// the last value would read two bytes past its end), and it was no faster (bench/RESULTS.md). The
// blocks of another edition gather from its 16-bit values, with the mask and the last value's
// lane read from the word before.
template <class Tables> constexpr const map_entry *two_byte_records = nullptr;
template <> constexpr const map_entry *two_byte_records<gb18030_2000_tables> = gbk_unicode_tab;

// The stop bytes of a run as a table of 128 bytes in two vectors, 0xFF at a stop byte and 0
// elsewhere, which one two-source permute looks up for the 64 bytes of a block at once. marks
// gives the bytes of a block that are stop bytes, with bits also set for some bytes of 0x80 or
// more (the table is looked up by the low seven bits), which the caller masks off.
struct stop_table {
  __m512i low;
  __m512i high;

  ICV_TARGET_AVX512 explicit stop_table(const generic_engine::ascii_stops &stops)
      : low(_mm512_movm_epi8(stops.set[0])), high(_mm512_movm_epi8(stops.set[1])) {}
  ICV_TARGET_AVX512 uint64_t marks(__m512i bytes) const {
    return _mm512_movepi8_mask(_mm512_permutex2var_epi8(low, bytes, high));
  }
};

// For a run without stop bytes, which most runs are: the blocks look up nothing.
struct no_stops {
  ICV_TARGET_AVX512 uint64_t marks(__m512i) const { return 0; }
};

// The lowest n bits of 64, all of them for n of 64.
inline uint64_t bits_below(size_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// The lowest n lanes of sixteen, all of them for n of 16 or more.
inline __mmask16 lanes_below(unsigned n) {
  return n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// Writes the UTF-8 forms of the BMP values in the lanes of `lanes` (the lowest lanes, in order) to
// out and returns their length. Each lane builds its whole form, one to three bytes from the lane's
// lowest byte up: the bits of each byte are picked from the value with one multishift (which
// takes eight bits from any bit offset of the 64-bit element, so two lanes per element), then
// masked and marked in one ternary operation. The bytes of the forms are then selected (a byte
// is kept while its place in its lane is below the form's length) and compressed together.
ICV_TARGET_AVX512 size_t write_utf8_lanes(__m512i value, __mmask16 lanes, unsigned char *out) {
  const __mmask16 two_or_more = _mm512_mask_cmpge_epu32_mask(lanes, value, _mm512_set1_epi32(0x80));
  const __mmask16 three = _mm512_mask_cmpge_epu32_mask(lanes, value, _mm512_set1_epi32(0x800));
  // Bit offsets, per 64-bit element: bits 12, 6 and 0 of the lane for the three-byte form, 6 and
  // 0 for the two-byte one (the second lane of an element starts at bit 32).
  const __m512i three_bits = _mm512_set1_epi64(0x0020262C0000060CLL);
  const __m512i two_bits = _mm512_set1_epi64(0x0000202600000006LL);
  constexpr int and_then_or = 0xEA; // (a & b) | c
  const __m512i form3 = _mm512_ternarylogic_epi32(_mm512_multishift_epi64_epi8(three_bits, value),
                                                  _mm512_set1_epi32(0x003F3F0F),
                                                  _mm512_set1_epi32(0x008080E0), and_then_or);
  const __m512i form2 = _mm512_ternarylogic_epi32(_mm512_multishift_epi64_epi8(two_bits, value),
                                                  _mm512_set1_epi32(0x00003F1F),
                                                  _mm512_set1_epi32(0x000080C0), and_then_or);
  const __m512i form =
      _mm512_mask_blend_epi32(three, _mm512_mask_blend_epi32(two_or_more, value, form2), form3);
  // Each lane's length in each of its bytes, 0 outside `lanes`.
  const __m512i ones = _mm512_set1_epi32(0x01010101);
  __m512i length = _mm512_maskz_mov_epi32(lanes, ones);
  length = _mm512_mask_add_epi32(length, two_or_more, length, ones);
  length = _mm512_mask_add_epi32(length, three, length, ones);
  const uint64_t keep = _mm512_cmplt_epu8_mask(_mm512_set1_epi32(0x03020100), length);
  const __m512i packed = _mm512_maskz_compress_epi8(keep, form);
  const auto written = static_cast<unsigned>(__builtin_popcountll(keep)); // at most 48
  _mm512_mask_storeu_epi8(out, (uint64_t{1} << written) - 1, packed);
  return written;
}

// Offsets 0-63, one per byte.
alignas(64) constexpr unsigned char offsets[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// A constant of 512 bits, as eight 64-bit lanes, the lowest first.
struct vector_constant {
  alignas(64) uint64_t lanes[8];
};
constexpr vector_constant every_64(uint64_t lane) {
  return {{lane, lane, lane, lane, lane, lane, lane, lane}};
}
constexpr vector_constant every_16(uint16_t lane) {
  return every_64(lane * 0x0001000100010001u);
}
constexpr vector_constant every_8(uint8_t byte) {
  return every_64(byte * 0x0101010101010101u);
}

// The constants of a mixed block. The block reads them from memory (through a pointer that the
// compiler cannot follow), which costs less than making each of them again in every block, as
// the compiler otherwise does for want of registers.
struct mixed_constants {
  vector_constant byte_ff = every_8(0xFF);
  vector_constant byte_80 = every_8(0x80);
  vector_constant trail_first = every_8(gb::trail_first);
  vector_constant trail_span = every_8(gb::trail_count + 1);
  vector_constant trail_gap = every_8(gb::trail_gap);
  vector_constant code_index_scale = every_16(0x0101);
  vector_constant code_index_second = every_16(0x0100);
  vector_constant low_byte = every_16(0x00FF);
  vector_constant trail_count = every_16(gb::trail_count);
  vector_constant position_base = every_16(gb::lead_first * gb::trail_count + gb::trail_first);
  vector_constant shortest_three_bytes = every_16(0x800);
  vector_constant first_and_third_bits = every_64(0x303C202C101C000Cu);
  vector_constant first_and_third_masks = every_16(0x3F0F);
  vector_constant first_and_third_marks = every_16(0x80E0);
  vector_constant second_bits = every_64(0x0036002600160006u);
  vector_constant second_mask = every_16(0x003F);
  vector_constant second_mark = every_16(0x0080);
};

constexpr mixed_constants mixed_constants_data{};

ICV_TARGET_AVX512 inline __m512i as_vector(const vector_constant &c) {
  return _mm512_load_si512(c.lanes);
}

// The character boundaries of a block, one bit per byte.
struct block_marks {
  uint64_t leads;   // first bytes of two-byte codes (or of four-byte codes, or illegal)
  uint64_t seconds; // the bytes after them
  uint64_t take;    // the first bytes of the characters that the block takes
  size_t consumed;  // the bytes of those characters
};

// Finds the characters that a block of ASCII and two-byte codes takes: those before the first
// that it leaves to the per-character run (or before offset 63).
ICV_TARGET_AVX512 block_marks mark_block(__m512i bytes, uint64_t high, uint64_t stop,
                                         const mixed_constants &k) {
  const uint64_t ff = _mm512_cmpeq_epi8_mask(bytes, as_vector(k.byte_ff));
  const uint64_t x80 = _mm512_cmpeq_epi8_mask(bytes, as_vector(k.byte_80));
  // Bytes that may follow a first byte: gb18030::is_two_byte_trail.
  const uint64_t trail_bytes =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, as_vector(k.trail_first)),
                             as_vector(k.trail_span)) &
      ~_mm512_cmpeq_epi8_mask(bytes, as_vector(k.trail_gap));

  // A byte of 0x80 or above is a first byte exactly when the byte before it is none (the block
  // begins at a character boundary). In a stretch of such bytes the first bytes are therefore
  // those at an even distance from its start. The stretches that begin at an even offset are found
  // by the carry of adding their first bits: it runs through each of them and clears it.
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t stretch_starts = high & ~(high << 1);
  const uint64_t even_stretches = high & ~(high + (stretch_starts & even));
  block_marks m;
  m.leads = (even_stretches & even) | (high & ~even_stretches & ~even);
  m.seconds = m.leads << 1;
  const uint64_t ascii = ~high & ~m.seconds;
  // Characters that the block leaves to the per-character run, by their first byte: a first
  // byte 0x80 or 0xFF, or followed by a byte that is no second byte (a four-byte code's digit or
  // an illegal byte), and a stop byte.
  const uint64_t problems = (m.leads & (x80 | ff | ~(trail_bytes >> 1))) | (stop & ascii);
  // Nothing at offset 63 is taken: its second byte would be outside the block.
  const auto limit = static_cast<unsigned>(__builtin_ctzll(problems | (uint64_t{1} << 63)));
  m.take = (ascii | m.leads) & bits_below(limit);
  m.consumed = limit < 63 ? limit : ((m.seconds >> 63) & 1u) != 0 ? 64 : 63;
  return m;
}

// The values of the two-byte codes whose positions are in the lowest `count` 16-bit lanes of
// `positions`, in the 32-bit lanes of two vectors (sixteen in each, 0 beyond `count`).
struct two_byte_values {
  __m512i low;
  __m512i high;
};

// Eight lanes of them.
template <class Tables> ICV_TARGET_AVX512 __m256i gather_eight(__m256i positions, unsigned count) {
  const auto lanes = static_cast<__mmask8>(count >= 8 ? 0xFF : (1u << count) - 1);
  if constexpr (two_byte_records<Tables> != nullptr) {
    return _mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), lanes, positions,
                                        &two_byte_records<Tables>[0].value, 8);
  } else {
    // 32-bit words of the 16-bit values, each value in the lower half of the word at its position;
    // the word of the last value would end past the values, so its lane reads the word before and
    // takes the upper half.
    const __mmask8 at_last =
        _mm256_cmpeq_epi32_mask(positions, _mm256_set1_epi32(gb18030::two_byte_codes - 1));
    const __m256i words = _mm256_mmask_i32gather_epi32(
        _mm256_setzero_si256(), lanes,
        _mm256_mask_sub_epi32(positions, at_last, positions, _mm256_set1_epi32(1)),
        Tables::two_byte_values, 2);
    return _mm256_and_si256(_mm256_mask_srli_epi32(words, at_last, words, 16),
                            _mm256_set1_epi32(0xFFFF));
  }
}

// The values are gathered eight at a time, as many gathers as the count needs: a gather costs about
// as much per lane whether of eight or sixteen, and a lane masked off about as much as one
// gathered, so gathers of sixteen lost (bench/RESULTS.md).
template <class Tables>
ICV_TARGET_AVX512 two_byte_values gather_two_byte_values(__m512i positions, unsigned count) {
  const __m512i low = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(positions));
  const __m512i high = _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(positions, 1));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i first = gather_eight<Tables>(_mm512_castsi512_si256(low), count);
  const __m256i second =
      count > 8 ? gather_eight<Tables>(_mm512_extracti64x4_epi64(low, 1), count - 8) : zero;
  const __m256i third =
      count > 16 ? gather_eight<Tables>(_mm512_castsi512_si256(high), count - 16) : zero;
  const __m256i fourth =
      count > 24 ? gather_eight<Tables>(_mm512_extracti64x4_epi64(high, 1), count - 24) : zero;
  return {_mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1),
          _mm512_inserti64x4(_mm512_castsi256_si512(third), fourth, 1)};
}

// Writes the UTF-8 forms of the characters `take` of the block, whose two-byte codes have the
// values `values` (in order), one character per 32-bit lane, sixteen lanes at a time.
ICV_TARGET_AVX512 size_t write_in_lanes(__m512i bytes, uint64_t take, const two_byte_values &values,
                                        unsigned char *out) {
  __m512i first =
      _mm512_permutexvar_epi8(_mm512_maskz_compress_epi8(take, _mm512_load_si512(offsets)), bytes);
  const __m512i lane_numbers =
      _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto count = static_cast<unsigned>(__builtin_popcountll(take));
  unsigned next_value = 0;
  size_t written = 0;
  for (unsigned done = 0; done < count; done += 16) {
    const __mmask16 lanes = lanes_below(count - done);
    const __m512i b1 = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(first));
    const __mmask16 two_byte = _mm512_mask_cmpge_epu32_mask(lanes, b1, _mm512_set1_epi32(0x80));
    const __m512i next = _mm512_permutex2var_epi32(
        values.low, _mm512_add_epi32(lane_numbers, _mm512_set1_epi32(static_cast<int>(next_value))),
        values.high);
    const __m512i value = _mm512_mask_expand_epi32(b1, two_byte, next);
    next_value += static_cast<unsigned>(__builtin_popcount(two_byte));
    written += write_utf8_lanes(value, lanes, out + written);
    first = _mm512_alignr_epi32(_mm512_setzero_si512(), first, 4);
  }
  return written;
}

// Byte indices that interleave the bytes of two vectors a and b (b's indices 64 up), from byte
// `from` of each on: a[from], b[from], a[from + 1], b[from + 1], ...
struct interleave_indices {
  alignas(64) unsigned char at[64];
  constexpr explicit interleave_indices(unsigned from) : at() {
    for (unsigned i = 0; i < 32; ++i) {
      at[2 * i] = static_cast<unsigned char>(from + i);
      at[2 * i + 1] = static_cast<unsigned char>(64 + from + i);
    }
  }
};
constexpr interleave_indices interleave_low{0};
constexpr interleave_indices interleave_high{32};

template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken mixed_block(__m512i bytes, uint64_t high,
                                                              uint64_t stop, unsigned char *out,
                                                              const mixed_constants &k) {
  block_marks m = mark_block(bytes, high, stop, k);
  if (m.take == 0)
    return {};
  generic_engine::plain_run_taken taken;
  taken.consumed = m.consumed;
  taken.last = 63 - static_cast<size_t>(__builtin_clzll(m.take));
  uint64_t pairs = m.take & m.leads;
  if (pairs == 0) {
    _mm512_mask_storeu_epi8(out, bits_below(m.consumed), bytes);
    taken.written = m.consumed;
    return taken;
  }

  // The codes taken (at most 32), in order, one per 16-bit lane with the first byte low, and
  // their positions: (b1 - lead_first) * trail_count + b2 - trail_first, less one above the trail
  // gap (gb18030::two_byte_position), in 16-bit arithmetic, which wraps in between.
  const __m512i at = _mm512_cvtepu8_epi16(
      _mm512_castsi512_si256(_mm512_maskz_compress_epi8(pairs, _mm512_load_si512(offsets))));
  const __m512i codes = _mm512_permutexvar_epi8(
      _mm512_add_epi16(_mm512_mullo_epi16(at, as_vector(k.code_index_scale)),
                       as_vector(k.code_index_second)),
      bytes);
  const __m512i b1 = _mm512_and_si512(codes, as_vector(k.low_byte));
  const __m512i b2 = _mm512_srli_epi16(codes, 8);
  const __m512i position =
      _mm512_sub_epi16(_mm512_add_epi16(_mm512_mullo_epi16(b1, as_vector(k.trail_count)),
                                        _mm512_sub_epi16(b2, as_vector(k.position_base))),
                       _mm512_srli_epi16(codes, 15)); // 1 where b2 is above the gap (0x80 or more)
  auto pair_count = static_cast<unsigned>(__builtin_popcountll(pairs));
  const two_byte_values gathered = gather_two_byte_values<Tables>(position, pair_count);
  // The values in 16-bit lanes, in order.
  const __m512i even_words =
      _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30, 28, 26,
                       24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
  const __m512i values = _mm512_permutex2var_epi16(gathered.low, even_words, gathered.high);
  if constexpr (has_two_byte_gaps<Tables>) {
    // A code that is no character of the set (a value of 0) ends the block before it.
    const __mmask32 gaps = _mm512_mask_cmpeq_epi16_mask(
        static_cast<__mmask32>(bits_below(pair_count)), values, _mm512_setzero_si512());
    if (gaps != 0) {
      const auto limit = static_cast<unsigned>(
          __builtin_ctzll(_pdep_u64(uint64_t{1} << __builtin_ctz(gaps), pairs)));
      if (limit == 0)
        return {};
      m.take &= bits_below(limit);
      m.consumed = limit;
      pairs &= m.take;
      pair_count = static_cast<unsigned>(__builtin_popcountll(pairs));
      taken.consumed = limit;
      taken.last = 63 - static_cast<size_t>(__builtin_clzll(m.take));
      if (pairs == 0) {
        _mm512_mask_storeu_epi8(out, bits_below(limit), bytes);
        taken.written = limit;
        return taken;
      }
    }
  }
  const auto pair_lanes = static_cast<__mmask32>(bits_below(pair_count));
  if (_mm512_mask_cmplt_epu16_mask(pair_lanes, values, as_vector(k.shortest_three_bytes)) != 0) {
    taken.written = write_in_lanes(bytes, m.take, gathered, out);
    return taken;
  }

  // Each value's three-byte form: the first and third byte in one 16-bit lane (bits 12-15 and
  // 0-5 of the value), the second in another (bits 6-11), picked by multishifts from the four
  // values of each 64-bit element, then masked and marked in one ternary operation each.
  constexpr int and_then_or = 0xEA; // (a & b) | c
  const __m512i first_and_third = _mm512_ternarylogic_epi64(
      _mm512_multishift_epi64_epi8(as_vector(k.first_and_third_bits), values),
      as_vector(k.first_and_third_masks), as_vector(k.first_and_third_marks), and_then_or);
  const __m512i second =
      _mm512_ternarylogic_epi64(_mm512_multishift_epi64_epi8(as_vector(k.second_bits), values),
                                as_vector(k.second_mask), as_vector(k.second_mark), and_then_or);
  // In place of the codes' bytes: the first and third bytes of the forms in `placed`, the second
  // ones at the first bytes' offsets in `inserted`; then both interleaved, byte by byte, and the
  // bytes of the output kept: each taken byte of `placed` and, after a first byte, its `inserted`.
  const uint64_t code_bytes = pairs | (pairs << 1);
  const __m512i placed = _mm512_mask_expand_epi8(bytes, code_bytes, first_and_third);
  const __m512i inserted = _mm512_maskz_expand_epi8(code_bytes, second);
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t taken_bytes = bits_below(m.consumed);
  const uint64_t keep_low = _pdep_u64(taken_bytes, even) | _pdep_u64(pairs, ~even);
  const uint64_t keep_high = _pdep_u64(taken_bytes >> 32, even) | _pdep_u64(pairs >> 32, ~even);
  const __m512i low = _mm512_maskz_compress_epi8(
      keep_low, _mm512_permutex2var_epi8(placed, _mm512_load_si512(interleave_low.at), inserted));
  const __m512i high_half = _mm512_maskz_compress_epi8(
      keep_high, _mm512_permutex2var_epi8(placed, _mm512_load_si512(interleave_high.at), inserted));
  const auto written_low = static_cast<size_t>(__builtin_popcountll(keep_low)); // at most 48
  const auto written_high = static_cast<size_t>(__builtin_popcountll(keep_high));
  _mm512_mask_storeu_epi8(out, bits_below(written_low), low);
  _mm512_mask_storeu_epi8(out + written_low, bits_below(written_high), high_half);
  taken.written = written_low + written_high;
  return taken;
}

// Whether the 64 bytes at p are ASCII without stop bytes.
template <class Stops>
ICV_TARGET_AVX512 bool ascii_block(const unsigned char *p, const Stops &stops) {
  const __m512i bytes = _mm512_loadu_si512(p);
  return (_mm512_movepi8_mask(bytes) | stops.marks(bytes)) == 0;
}

// Copies the blocks of 64 ASCII bytes without stop bytes from p + i to o + i (64-byte aligned) on,
// while they end at `end` or before; returns where it stopped.
template <class Stops>
ICV_TARGET_AVX512 size_t copy_aligned(const unsigned char *p, unsigned char *o, size_t i,
                                      size_t end, const Stops &stops) {
  for (; i + 64 <= end && ascii_block(p + i, stops); i += 64)
    _mm512_store_si512(o + i, _mm512_loadu_si512(p + i));
  return i;
}

// Copies blocks of 64 ASCII bytes without stop bytes from the cursor on, while there is input
// and room for a block, and the ASCII bytes at the start of the block that ends the run; the first
// block is known to be one. After the first block the stores
// are aligned (the next block begins at the next 64-byte boundary of the output, so that it
// overlaps the first one), as a store that spans two cache lines costs two. Sets `streamed` when
// it wrote with streaming stores.
template <class Stops>
ICV_TARGET_AVX512 void take_ascii_run(run_cursor &c, const Stops &stops, bool &streamed) {
  const size_t n = c.input_left() < c.room_left() ? c.input_left() : c.room_left();
  const unsigned char *p = c.p;
  unsigned char *o = c.o;
  _mm512_storeu_si512(o, _mm512_loadu_si512(p));
  size_t i = 64 - (reinterpret_cast<uintptr_t>(o) & 63u);
  const bool stream = avx2::streams(c, n);
  const size_t cached_end = stream ? avx2::streaming_after : n;
  i = copy_aligned(p, o, i, cached_end, stops);
  if (stream && i + 64 > cached_end) {
    streamed = true;
    const size_t stream_end = n - avx2::streaming_tail;
    for (; i + 64 <= stream_end && ascii_block(p + i, stops); i += 64)
      _mm512_stream_si512(reinterpret_cast<__m512i *>(o + i), _mm512_loadu_si512(p + i));
    if (i + 64 > stream_end)
      i = copy_aligned(p, o, i, n, stops);
  }
  if (i + 64 <= n) {
    // The run ends in the block at i: its ASCII start is copied too, so that the next block
    // begins where the other characters do.
    const __m512i bytes = _mm512_loadu_si512(p + i);
    const auto ascii =
        static_cast<size_t>(__builtin_ctzll(_mm512_movepi8_mask(bytes) | stops.marks(bytes)));
    _mm512_mask_storeu_epi8(o + i, bits_below(ascii), bytes);
    i += ascii;
  }
  if (i < 64)
    i = 64;
  c.p += i;
  c.o += i;
  c.last = c.p - 1;
}

// Takes blocks, and lone four-byte codes between them, from the cursor on while there is input
// and room for a block. True when it stopped at a character that it does not take, which the
// per-character run then looks at; false when there is no longer input or room for a block, which
// stays so for the rest of the run. A stop byte ends the blocks as a character does.
template <class Tables, class Stops>
ICV_TARGET_AVX512 bool take_blocks(run_cursor &c, const Stops &stops, bool &streamed) {
  const mixed_constants *constants = &mixed_constants_data;
  asm("" : "+r"(constants)); // read from memory in each block
  while (c.input_left() >= vector_block_input && c.room_left() >= vector_block_most_output) {
    const __m512i bytes = _mm512_loadu_si512(c.p);
    const uint64_t high = _mm512_movepi8_mask(bytes);
    const uint64_t stop = stops.marks(bytes) & ~high;
    if ((high | stop) == 0) {
      take_ascii_run(c, stops, streamed);
      continue;
    }
    const bool four_byte = c.p[0] >= 0x80 && c.p[1] < gb18030::trail_first;
    if (four_byte && !(c.p[4] >= 0x80 && c.p[5] < gb18030::trail_first)) {
      // A four-byte code alone (as in text of another script) costs less here than in a block.
      if (!take_four_byte<Tables>(c))
        return true;
      continue;
    }
    if (four_byte) {
      // Blocks of four-byte codes while they are full.
      if (!avx2::take_four_byte_blocks<Tables>(c))
        return true;
      continue;
    }
    const generic_engine::plain_run_taken taken =
        mixed_block<Tables>(bytes, high, stop, c.o, *constants);
    if (taken.consumed == 0)
      return true;
    c.advance(taken);
  }
  return false;
}

// Blocks while they go, the character a block stops at by the per-character run, then blocks
// again; the end of the run, where no block fits, by the per-character run. The blocks test the
// stop bytes through block_stops.
template <class Tables, class Stops>
[[gnu::always_inline]] ICV_TARGET_AVX512 inline void
take_run_with(run_cursor &c, const generic_engine::ascii_stops &stops, const Stops &block_stops) {
  bool streamed = false;
  generic_engine::take_in_blocks<take_blocks<Tables, Stops>, take_characters<Tables>>(
      c, stops, block_stops, streamed);
  if (streamed)
    _mm_sfence(); // the streaming stores ordered before whatever the caller stores next
}

// The run with the blocks' test of the stop bytes that the run has.
template <class Tables>
ICV_TARGET_AVX512 void take_run(run_cursor &c, const generic_engine::ascii_stops &stops) {
  if (stops.count == 0)
    take_run_with<Tables>(c, stops, no_stops{});
  else
    take_run_with<Tables>(c, stops, stop_table(stops));
}

} // namespace

// Flattened: every block is inlined into both instances of the loop.
template <class Tables>
ICV_TARGET_AVX512 [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_avx512(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                        const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs

#endif
