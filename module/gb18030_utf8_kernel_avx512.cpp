// The AVX-512 kernel of GB18030 to UTF-8 (with byte permutes and compression), built only for
// x86-64 and run only where avx512_supported() says that the processor has the instructions.
//
// A block is the vector_block_input bytes at a character boundary. It takes the characters that
// the per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; it never takes a character that begins at its last
// byte or ends past it. It writes only the output it reports, with masked stores.
//
// A block finds the character boundaries of its 64 bytes as bit masks (one bit per byte) and
// converts up to sixteen characters at once in 32-bit lanes: their bytes are permuted into the
// lanes, the values gathered from the value field of the forward tables' records, the UTF-8 forms
// built in each lane and compressed into consecutive bytes, which one masked store writes.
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
#include "module/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8_run.h"

namespace detail {

namespace {

#define AVX512_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")]]

namespace gb = gb18030;

// A four-byte code's lead, digit, lead and digit byte as one 32-bit lane, the first byte lowest.
constexpr int four_byte_in_lane(unsigned lead, unsigned digit) {
  return static_cast<int>(digit << 24 | lead << 16 | digit << 8 | lead);
}

// The value field of a table's first record: record i's value is 8 * i bytes further on.
//
// The blocks gather the values from the 8-byte records of the exported tables, not from the 16-bit
// arrays that the per-character run reads: a 32-bit gather from a 16-bit array needs a mask after
// it and a padded array (the lane of the last value would read two bytes past its end), and on
// this machine (AMD EPYC, AVX-512) it was no faster. specialised_iconv/avx512 of icv_micro, 24
// runs of each build on a loaded host, per 64 KiB: two-byte text, median 62.3 us with records
// against 68.6 us with 16-bit values (fastest 54.8 against 56.5); mixed text 76.3 against 73.0
// (fastest 60.3 against 66.4).
const void *values_of(const map_entry *tab) {
  return &tab[0].value;
}

// Writes the UTF-8 forms of the BMP values in the lanes of `lanes` (the lowest lanes, in order) to
// out and returns their length. Each lane builds its whole form, one to three bytes from the lane's
// lowest byte up: the bits of each byte are picked from the value with one multishift (which
// takes eight bits from any bit offset of the 64-bit element, so two lanes per element), then
// masked and marked in one ternary operation. The bytes of the forms are then selected (a byte
// is kept while its place in its lane is below the form's length) and compressed together.
AVX512_TARGET size_t write_utf8_lanes(__m512i value, __mmask16 lanes, unsigned char *out) {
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

// The lowest n lanes of sixteen, all of them for n of 16 or more.
inline __mmask16 lanes_below(unsigned n) {
  return n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// Offsets 0-63, one per byte.
alignas(64) constexpr unsigned char offsets[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The values of up to sixteen two-byte codes, given as their first and second bytes, in the lanes
// of `lanes` (the others are 0).
AVX512_TARGET __m512i two_byte_values(__m128i first, __m128i second, __mmask16 lanes) {
  const __m512i b1 = _mm512_cvtepu8_epi32(first);
  const __m512i b2 = _mm512_cvtepu8_epi32(second);
  // gb18030::two_byte_position: (b1 - lead_first) * trail_count + b2 - trail_first, less one above
  // the trail gap.
  __m512i position = _mm512_add_epi32(
      _mm512_mullo_epi32(b1, _mm512_set1_epi32(static_cast<int>(gb::trail_count))),
      _mm512_sub_epi32(b2, _mm512_set1_epi32(static_cast<int>(gb::lead_first * gb::trail_count +
                                                              gb::trail_first))));
  position = _mm512_mask_sub_epi32(
      position, _mm512_cmpgt_epu32_mask(b2, _mm512_set1_epi32(static_cast<int>(gb::trail_gap))),
      position, _mm512_set1_epi32(1));
  return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, position,
                                     values_of(gbk_unicode_tab), 8);
}

AVX512_TARGET generic_engine::plain_run_taken
mixed_block(const unsigned char *in, unsigned char *out, const generic_engine::ascii_stops &stops) {
  const __m512i bytes = _mm512_loadu_si512(in);
  const uint64_t high = _mm512_movepi8_mask(bytes);
  const uint64_t ff = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xFF)));
  const uint64_t x80 = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0x80)));
  // Bytes that may follow a first byte: gb18030::is_two_byte_trail.
  const uint64_t trail_bytes =
      _mm512_cmplt_epu8_mask(
          _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(gb::trail_first))),
          _mm512_set1_epi8(static_cast<char>(gb::trail_count + 1))) &
      ~_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(gb::trail_gap)));
  uint64_t stop = 0;
  for (size_t k = 0; k < stops.count; ++k)
    stop |=
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu)));

  // A byte of 0x80 or above is a first byte exactly when the byte before it is none (the block
  // begins at a character boundary). In a stretch of such bytes the first bytes are therefore
  // those at an even distance from its start. The stretches that begin at an even offset are found
  // by the carry of adding their first bits: it runs through each of them and clears it.
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t stretch_starts = high & ~(high << 1);
  const uint64_t even_stretches = high & ~(high + (stretch_starts & even));
  const uint64_t leads = (even_stretches & even) | (high & ~even_stretches & ~even);
  const uint64_t seconds = leads << 1;
  const uint64_t ascii = ~high & ~seconds;
  // Characters that the block leaves to the per-character run, by their first byte: a first
  // byte 0x80 or 0xFF, or followed by a byte that is no second byte (a four-byte code's digit or
  // an illegal byte), and a stop byte.
  const uint64_t problems = (leads & (x80 | ff | ~(trail_bytes >> 1))) | (stop & ascii);
  const uint64_t starts = ascii | leads;
  // Nothing at offset 63 is taken: its second byte would be outside the block.
  const auto limit = static_cast<unsigned>(__builtin_ctzll(problems | (uint64_t{1} << 63)));
  const uint64_t take = starts & ((uint64_t{1} << limit) - 1);
  if (take == 0)
    return {};
  generic_engine::plain_run_taken taken;
  taken.consumed = limit < 63 ? limit : ((seconds >> 63) & 1u) != 0 ? 64 : 63;
  taken.last = 63 - static_cast<size_t>(__builtin_clzll(take));

  // The values of the two-byte characters taken, in order (at most 32), gathered from the table
  // sixteen at a time; then the characters in order, sixteen lanes at a time, where the two-byte
  // ones take the next values and ASCII ones their byte.
  const uint64_t pairs = take & leads;
  const auto pair_count = static_cast<unsigned>(__builtin_popcountll(pairs));
  const __m512i zero = _mm512_setzero_si512();
  __m512i values_low = zero;
  __m512i values_high = zero;
  if (pair_count != 0) {
    const __m512i at = _mm512_maskz_compress_epi8(pairs, _mm512_load_si512(offsets));
    const __m512i first = _mm512_permutexvar_epi8(at, bytes);
    const __m512i second = _mm512_permutexvar_epi8(_mm512_add_epi8(at, _mm512_set1_epi8(1)), bytes);
    values_low = two_byte_values(_mm512_castsi512_si128(first), _mm512_castsi512_si128(second),
                                 lanes_below(pair_count));
    if (pair_count > 16)
      values_high =
          two_byte_values(_mm512_extracti32x4_epi32(first, 1), _mm512_extracti32x4_epi32(second, 1),
                          lanes_below(pair_count - 16));
  }

  __m512i first =
      _mm512_permutexvar_epi8(_mm512_maskz_compress_epi8(take, _mm512_load_si512(offsets)), bytes);
  const __m512i lane_numbers =
      _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto count = static_cast<unsigned>(__builtin_popcountll(take));
  unsigned next_value = 0;
  for (unsigned done = 0; done < count; done += 16) {
    const __mmask16 lanes = lanes_below(count - done);
    const __m512i b1 = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(first));
    const __mmask16 two_byte = _mm512_mask_cmpge_epu32_mask(lanes, b1, _mm512_set1_epi32(0x80));
    const __m512i next = _mm512_permutex2var_epi32(
        values_low, _mm512_add_epi32(lane_numbers, _mm512_set1_epi32(static_cast<int>(next_value))),
        values_high);
    const __m512i value = _mm512_mask_expand_epi32(b1, two_byte, next);
    next_value += static_cast<unsigned>(__builtin_popcount(two_byte));
    taken.written += write_utf8_lanes(value, lanes, out + taken.written);
    first = _mm512_alignr_epi32(zero, first, 4);
  }
  return taken;
}

AVX512_TARGET generic_engine::plain_run_taken four_byte_block(const unsigned char *in,
                                                              unsigned char *out) {
  // Each 32-bit lane holds one candidate code, its first byte lowest. Less the first byte of each
  // class its bytes are the digits of gb18030::four_byte_position, each below its radix.
  const __m512i digits =
      _mm512_sub_epi8(_mm512_loadu_si512(in),
                      _mm512_set1_epi32(four_byte_in_lane(gb::lead_first, gb::digit_first)));
  const uint64_t in_range = _mm512_cmplt_epu8_mask(
      digits, _mm512_set1_epi32(four_byte_in_lane(gb::lead_count, gb::digit_count)));
  const uint64_t whole = in_range & (in_range >> 1) & (in_range >> 2) & (in_range >> 3);
  const auto codes = static_cast<__mmask16>(_pext_u64(whole, 0x1111111111111111u));
  // (d1 * 10 + d2) * 1260 + (d3 * 10 + d4): pairs of bytes weighted 10 and 1, then pairs of those
  // weighted 1260 and 1.
  constexpr int digit_weights = static_cast<int>((1u << 8 | gb::digit_count) * 0x10001u);
  constexpr int pair_weights = static_cast<int>(1u << 16 | gb::lead_count * gb::digit_count);
  const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi32(digit_weights));
  const __m512i position = _mm512_madd_epi16(pairs, _mm512_set1_epi32(pair_weights));
  const __mmask16 mapped = _mm512_mask_cmplt_epu32_mask(
      codes, position, _mm512_set1_epi32(static_cast<int>(GBK4_UNICODE_TAB_LEN)));
  const auto count = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(mapped)));
  if (count == 0)
    return {};
  const auto lanes = static_cast<__mmask16>((1u << count) - 1);
  const __m512i value = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, position,
                                                    values_of(gbk4_unicode_tab), 8);
  generic_engine::plain_run_taken taken;
  taken.consumed = 4 * size_t{count};
  taken.written = write_utf8_lanes(value, lanes, out);
  taken.last = taken.consumed - 4;
  return taken;
}

// Takes blocks, and ASCII blocks and lone four-byte codes between them, from the cursor on while
// there is input and room for a block. True when it stopped at a character that it does not take,
// which the per-character run then looks at; false when there is no longer input or room for a
// block, which stays so for the rest of the run. A byte of stops ends the blocks as a character.
AVX512_TARGET bool take_blocks(run_cursor &c, const generic_engine::ascii_stops &stops) {
  while (c.input_left() >= vector_block_input && c.room_left() >= vector_block_most_output) {
    if (take_ascii_blocks(c, stops))
      continue;
    const bool four_byte = c.p[0] >= 0x80 && c.p[1] < gb18030::trail_first;
    if (four_byte && !(c.p[4] >= 0x80 && c.p[5] < gb18030::trail_first)) {
      // A four-byte code alone (as in text of another script) costs less here than in a block.
      if (!take_four_byte(c))
        return true;
      continue;
    }
    const generic_engine::plain_run_taken taken =
        four_byte ? four_byte_block(c.p, c.o) : mixed_block(c.p, c.o, stops);
    if (taken.consumed == 0)
      return true;
    c.last = c.p + taken.last;
    c.p += taken.consumed;
    c.o += taken.written;
  }
  return false;
}

} // namespace

bool avx512_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
}

// Blocks while they go, the character a block stops at by the per-character run, then blocks
// again; the end of the run, where no block fits, by the per-character run.
AVX512_TARGET generic_engine::plain_run_taken
gb18030_utf8_run_avx512(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                        const generic_engine::ascii_stops &stops) {
  const generic_engine::ascii_stops own_stops = stops; // the stores to out could alias them
  run_cursor c = start_run(in, left, out, room);
  bool more = true;
  while (more && take_blocks(c, own_stops))
    more = take_characters(c, own_stops, c.p + 1);
  if (more)
    (void)take_characters(c, own_stops, c.end);
  return c.taken(in, out);
}

} // namespace detail

#endif
