// The AVX-512 kernel of GB18030 to UTF-8 (with byte permutes, compression and expansion), built
// only for x86-64 and run only where the processor has the instructions of
// isa::avx512.
//
// A block is the vector_block_input bytes at a character boundary. It takes the characters that
// the per-character run would take there, in the same order and with the same output, and stops
// before the first one it cannot prove plain; it never takes a character that begins at its last
// byte or ends past it. It writes only the output it reports, with masked stores.
//
// A mixed block finds the character boundaries of its 64 bytes as bit masks (one bit per byte)
// and gathers the values of its two-byte codes. Each input byte then gives at most two output
// bytes: an ASCII byte itself, a two-byte code's first byte the first two bytes of a three-byte
// form and its second byte the third (or one byte each for a two-byte form). The output is the
// input with the forms' bytes put in place of the codes' bytes and one byte more after the first
// byte of each three-byte form, which two permutes and two compressions make.
//
// Where a block stops at a first byte followed by a digit, it looks for four-byte codes (as the
// no-break spaces of Chinese text and the emoji and joiners of chat make them) and takes them in
// the same block: each code's value from the four-byte table or, for an edition that maps them,
// the code point of the other planes, its form built in a 32-bit lane and put in place of the
// code's bytes, one byte for each (a form shorter than four bytes leaves the last bytes out). A
// block without them does none of that work.
//
// Runs of ASCII are copied 64 bytes at a time, and runs of four-byte codes that fill eight
// codes (as in text of another script) go eight codes at a time in 256-bit vectors
// (gb18030_utf8_blocks_avx2.h).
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
constexpr vector_constant every_32(uint32_t lane) {
  return every_64(lane * 0x0000000100000001u);
}
// Byte i of the vector is byte_at(i).
template <class ByteAt> constexpr vector_constant every_32_lanes(ByteAt byte_at) {
  vector_constant c{};
  for (unsigned i = 0; i < 64; ++i)
    c.lanes[i / 8] |= uint64_t{static_cast<unsigned char>(byte_at(i))} << (8 * (i % 8));
  return c;
}
constexpr vector_constant every_16(uint16_t lane) {
  return every_64(lane * 0x0001000100010001u);
}
constexpr vector_constant every_8(uint8_t byte) {
  return every_64(byte * 0x0101010101010101u);
}

// The UTF-8 forms of one length in 32-bit lanes: where each byte's bits begin in the lane's value
// (for a multishift, two lanes to a 64-bit element), their mask and the byte's mark.
struct utf8_form_constants {
  vector_constant bits;
  vector_constant masks;
  vector_constant marks;
};

// The constants of a mixed block. The block reads them from memory (through a pointer that the
// compiler cannot follow), which costs less than making each of them again in every block, as
// the compiler otherwise does for want of registers.
struct mixed_constants {
  vector_constant byte_ff = every_8(0xFF);
  vector_constant byte_80 = every_8(0x80);
  vector_constant trail_first = every_8(gb::trail_first);
  vector_constant trail_span = every_8(gb::trail_count + 1);
  vector_constant trail_gap = every_8(gb::trail_gap);
  vector_constant digit_first = every_8(gb::digit_first);
  vector_constant digit_count = every_8(gb::digit_count);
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
  // The two-byte UTF-8 form of a value below 0x800 in its 16-bit lane: bits 6-10, then 0-5.
  vector_constant two_byte_form_bits = every_64(0x3036202610160006u);
  vector_constant two_byte_form_masks = every_16(0x3F1F);
  vector_constant two_byte_form_marks = every_16(0x80C0);
  // The four-byte codes: their digits, the weights of the digits, the values and code points.
  vector_constant four_byte_firsts = every_32(four_byte_in_lane(gb::lead_first, gb::digit_first));
  vector_constant four_byte_digit_weights = every_32(avx2::four_byte_digit_weights);
  vector_constant four_byte_pair_weights = every_32(avx2::four_byte_pair_weights);
  // The offsets of each four-byte code's bytes in its 32-bit lane: the lane's number in each byte
  // (to pick the code's first byte), and the byte's place in the lane (to add to it).
  vector_constant lane_of_byte = every_32_lanes([](unsigned byte) { return byte / 4; });
  vector_constant place_in_lane = every_32(0x03020100);
  vector_constant four_byte_table_last = every_32(GBK4_UNICODE_TAB_LEN - 1);
  vector_constant low_half = every_32(0xFFFF);
  vector_constant other_planes_first_position = every_32(gb::supplementary_first_position);
  vector_constant other_planes_code_points = every_32(gb::supplementary_code_points);
  vector_constant other_planes_first_code_point = every_32(gb::supplementary_first_code_point);
  // The UTF-8 forms of the four-byte codes' values (utf8_forms_of), by their length.
  vector_constant shortest_four_bytes = every_32(0x10000);
  vector_constant shortest_three_bytes_32 = every_32(0x800);
  utf8_form_constants form2{every_64(0x2020202600000006u), every_32(0x00003F1F),
                            every_32(0x000080C0)};
  utf8_form_constants form3{every_64(0x2020262C0000060Cu), every_32(0x003F3F0F),
                            every_32(0x008080E0)};
  utf8_form_constants form4{every_64(0x20262C3200060C12u), every_32(0x3F3F3F07),
                            every_32(0x808080F0)};
};

constexpr mixed_constants mixed_constants_data{};

ICV_TARGET_AVX512 inline __m512i as_vector(const vector_constant &c) {
  return _mm512_load_si512(c.lanes);
}

// Whether the blocks of an edition's tables take four-byte codes: those of its four-byte table,
// and those of the other planes where it maps them. GBK's and GB2312's tables have neither.
template <class Tables>
inline constexpr bool blocks_take_four_byte = Tables::four_byte_count > 0 || Tables::all_planes;

// The bits of `set` at an even distance from the start of the stretch of set bits that each is
// in. The stretches that begin at an even offset are found by the carry of adding their first
// bits: it runs through each of them and clears it.
inline uint64_t at_even_distance(uint64_t set) {
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t stretch_starts = set & ~(set << 1);
  const uint64_t even_stretches = set & ~(set + (stretch_starts & even));
  return (even_stretches & even) | (set & ~even_stretches & ~even);
}

// The first bytes of the four-byte codes among `halves`, the first bytes of pairs of a first byte
// and a digit: in a chain of such pairs two bytes apart the codes begin at every other pair from
// the chain's start, each with a pair after it. The pairs at even and at odd offsets make chains
// of their own, which are taken one bit to a pair.
ICV_TARGET_AVX512 inline uint64_t four_byte_starts(uint64_t halves) {
  constexpr uint64_t even = 0x5555555555555555u;
  const auto starts_in = [](uint64_t pairs) { return at_even_distance(pairs) & (pairs >> 1); };
  return _pdep_u64(starts_in(_pext_u64(halves, even)), even) |
         _pdep_u64(starts_in(_pext_u64(halves, ~even)), ~even);
}

// The character boundaries of a block, one bit per byte.
struct block_marks {
  uint64_t leads;   // first bytes of two-byte codes and the first and third of four-byte ones
  uint64_t seconds; // the bytes after them
  uint64_t fours;   // the first bytes of the four-byte codes that the block takes
  uint64_t take;    // the first bytes of the characters that the block takes
  size_t consumed;  // the bytes of those characters

  // Takes only the characters before offset `limit`, a character's first byte below 63.
  void end_at(size_t limit) {
    take &= bits_below(limit);
    fours &= bits_below(limit);
    consumed = limit;
  }
};

// Finds the characters that a block of ASCII, two-byte and four-byte codes takes: those before
// the first that it leaves to the per-character run (or before offset 63). The four-byte codes
// are found only where the block holds one, and for tables that have them; whether each is a
// code of the tables is for the caller to tell.
template <class Tables>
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
  // begins at a character boundary, and the digits of a four-byte code are below 0x80). In a
  // stretch of such bytes the first bytes are therefore those at an even distance from its start.
  block_marks m;
  m.leads = at_even_distance(high);
  m.seconds = m.leads << 1;
  m.fours = 0;
  const uint64_t ascii = ~high & ~m.seconds;
  // Characters that the block leaves to the per-character run, by their first byte: a first
  // byte 0x80 or 0xFF, or followed by a byte that is no second byte (a four-byte code's digit or
  // an illegal byte), and a stop byte.
  uint64_t problems = (m.leads & (x80 | ff | ~(trail_bytes >> 1))) | (stop & ascii);
  // Nothing at offset 63 is taken: its second byte would be outside the block.
  auto limit = static_cast<unsigned>(__builtin_ctzll(problems | (uint64_t{1} << 63)));
  if constexpr (blocks_take_four_byte<Tables>) {
    // Where the block stops at a first byte followed by a byte below 0x80 that is no second
    // byte (as a digit is), it looks for four-byte codes: the pairs of a first byte (0x81 to
    // 0xFE) and a digit are no longer problems, but a pair that is neither half of a code is.
    if (limit < 63 && ((m.leads & ~(high >> 1) & ~(trail_bytes >> 1)) >> limit & 1u) != 0) {
      const uint64_t digits = _mm512_cmplt_epu8_mask(
          _mm512_sub_epi8(bytes, as_vector(k.digit_first)), as_vector(k.digit_count));
      const uint64_t halves = m.leads & (digits >> 1) & ~(x80 | ff);
      m.fours = four_byte_starts(halves);
      problems = (problems & ~halves) | (halves & ~(m.fours | m.fours << 2));
      limit = static_cast<unsigned>(__builtin_ctzll(problems | (uint64_t{1} << 63)));
      m.fours &= bits_below(limit);
    }
  }
  m.take = (ascii | m.leads) & ~(m.fours << 2) & bits_below(limit);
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

// The values of the four-byte codes of a block, one per 32-bit lane in order (at most sixteen),
// and the lanes whose codes are codes of the tables.
struct four_byte_lanes {
  __m512i value;
  __mmask16 codes;
};

// Eight lanes of the four-byte table's 16-bit values at `positions`, in the lanes of `lanes`:
// 32-bit words at the positions, the value in the lower half, which the caller keeps (it leaves the
// last value, whose word would end past the values, to the per-character run).
template <class Tables>
ICV_TARGET_AVX512 __m256i gather_eight_four_byte(__m256i positions, __mmask8 lanes) {
  return _mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), lanes, positions,
                                      Tables::four_byte_values, 2);
}

// The four-byte codes of a block that begin at `fours` (each whole, its bytes of their classes):
// their positions (gb18030::four_byte_position) from the digits of each lane's bytes, as the AVX2
// four-byte block makes them; a value from the four-byte table for a position within it, and for
// an edition that maps the other planes, the code point of a position of theirs.
template <class Tables>
ICV_TARGET_AVX512 four_byte_lanes four_byte_codes(__m512i bytes, uint64_t fours,
                                                  const mixed_constants &k) {
  const __m512i starts = _mm512_maskz_compress_epi8(fours, _mm512_load_si512(offsets));
  const __m512i at = _mm512_add_epi8(_mm512_permutexvar_epi8(as_vector(k.lane_of_byte), starts),
                                     as_vector(k.place_in_lane));
  const __m512i digits =
      _mm512_sub_epi8(_mm512_permutexvar_epi8(at, bytes), as_vector(k.four_byte_firsts));
  const __m512i position =
      _mm512_madd_epi16(_mm512_maddubs_epi16(digits, as_vector(k.four_byte_digit_weights)),
                        as_vector(k.four_byte_pair_weights));
  const auto count = static_cast<unsigned>(__builtin_popcountll(fours));
  const auto lanes = static_cast<__mmask16>(count >= 16 ? 0xFFFF : (1u << count) - 1);
  four_byte_lanes f;
  static_assert(Tables::four_byte_count == GBK4_UNICODE_TAB_LEN || Tables::four_byte_count == 0);
  f.codes = Tables::four_byte_count == 0
                ? 0
                : _mm512_mask_cmplt_epi32_mask(lanes, position, as_vector(k.four_byte_table_last));
  const __m256i low = gather_eight_four_byte<Tables>(_mm512_castsi512_si256(position),
                                                     static_cast<__mmask8>(f.codes));
  const __m256i high = count > 8
                           ? gather_eight_four_byte<Tables>(_mm512_extracti64x4_epi64(position, 1),
                                                            static_cast<__mmask8>(f.codes >> 8))
                           : _mm256_setzero_si256();
  f.value = _mm512_and_si512(_mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1),
                             as_vector(k.low_half));
  if constexpr (Tables::all_planes) {
    const __m512i offset = _mm512_sub_epi32(position, as_vector(k.other_planes_first_position));
    const __mmask16 other_planes = _mm512_mask_cmplt_epu32_mask(
        lanes & ~f.codes, offset, as_vector(k.other_planes_code_points));
    f.value = _mm512_mask_add_epi32(f.value, other_planes, offset,
                                    as_vector(k.other_planes_first_code_point));
    f.codes |= other_planes;
  }
  return f;
}

// The UTF-8 forms of the values of four-byte codes (0x80 and above), one per 32-bit lane from its
// lowest byte up, and which bytes of the lanes are bytes of the forms (one bit per byte). The bits
// of each byte are picked from the value by one multishift whose offsets depend on the form's
// length (two lanes per 64-bit element, the second from bit 32), then masked and marked in one
// ternary operation; the bytes of a form are those whose mark is not 0.
struct four_byte_forms {
  __m512i form;
  uint64_t bytes;
};

// The lanes of `longer` from c, the others from `shorter`.
ICV_TARGET_AVX512 inline __m512i pick(__mmask16 longer, __m512i shorter, const vector_constant &c) {
  return _mm512_mask_blend_epi32(longer, shorter, as_vector(c));
}

template <class Tables>
ICV_TARGET_AVX512 four_byte_forms utf8_forms_of(__m512i value, const mixed_constants &k) {
  const __mmask16 three = _mm512_cmpge_epu32_mask(value, as_vector(k.shortest_three_bytes_32));
  __m512i bits = pick(three, as_vector(k.form2.bits), k.form3.bits);
  __m512i masks = pick(three, as_vector(k.form2.masks), k.form3.masks);
  __m512i marks = pick(three, as_vector(k.form2.marks), k.form3.marks);
  if constexpr (Tables::all_planes) {
    const __mmask16 four = _mm512_cmpge_epu32_mask(value, as_vector(k.shortest_four_bytes));
    bits = pick(four, bits, k.form4.bits);
    masks = pick(four, masks, k.form4.masks);
    marks = pick(four, marks, k.form4.marks);
  }
  constexpr int and_then_or = 0xEA; // (a & b) | c
  return {_mm512_ternarylogic_epi32(_mm512_multishift_epi64_epi8(bits, value), masks, marks,
                                    and_then_or),
          _mm512_test_epi8_mask(marks, marks)};
}

// Converts the characters of a block that mark_block finds. The two-byte codes' values are
// gathered, and where the block holds four-byte codes, theirs are found. Each input byte then
// gives up to two output bytes: an ASCII byte itself; a two-byte code's first byte the first two
// bytes of a three-byte form, its second byte the third (or, for a two-byte form, one byte each);
// a four-byte code's bytes the bytes of its form, one each, as many as the form has.
template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken mixed_block(__m512i bytes, uint64_t high,
                                                              uint64_t stop, unsigned char *out,
                                                              const mixed_constants &k) {
  block_marks m = mark_block<Tables>(bytes, high, stop, k);
  if (m.take == 0)
    return {};
  // A four-byte code that is none of the tables ends the block before it.
  __m512i four_byte_code_values = _mm512_setzero_si512();
  if constexpr (blocks_take_four_byte<Tables>) {
    if (m.fours != 0) {
      const four_byte_lanes f = four_byte_codes<Tables>(bytes, m.fours, k);
      four_byte_code_values = f.value;
      const auto count = static_cast<unsigned>(__builtin_popcountll(m.fours));
      const auto none = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(f.codes)));
      if (none < count) {
        const auto limit =
            static_cast<size_t>(__builtin_ctzll(_pdep_u64(uint64_t{1} << none, m.fours)));
        if (limit == 0)
          return {};
        m.end_at(limit);
      }
    }
  }
  uint64_t pairs = m.take & m.leads & ~m.fours;

  __m512i placed = bytes;
  __m512i inserted = _mm512_setzero_si512();
  uint64_t inserts = 0; // the first bytes of the two-byte codes with three-byte forms
  if (pairs != 0) {
    // The codes taken (at most 32), in order, one per 16-bit lane with the first byte low, and
    // their positions: (b1 - lead_first) * trail_count + b2 - trail_first, less one above the
    // trail gap (gb18030::two_byte_position), in 16-bit arithmetic, which wraps in between.
    const __m512i at = _mm512_cvtepu8_epi16(
        _mm512_castsi512_si256(_mm512_maskz_compress_epi8(pairs, _mm512_load_si512(offsets))));
    const __m512i codes = _mm512_permutexvar_epi8(
        _mm512_add_epi16(_mm512_mullo_epi16(at, as_vector(k.code_index_scale)),
                         as_vector(k.code_index_second)),
        bytes);
    const __m512i b1 = _mm512_and_si512(codes, as_vector(k.low_byte));
    const __m512i b2 = _mm512_srli_epi16(codes, 8);
    const __m512i position = _mm512_sub_epi16(
        _mm512_add_epi16(_mm512_mullo_epi16(b1, as_vector(k.trail_count)),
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
        const auto limit = static_cast<size_t>(
            __builtin_ctzll(_pdep_u64(uint64_t{1} << __builtin_ctz(gaps), pairs)));
        if (limit == 0)
          return {};
        m.end_at(limit);
        pairs &= m.take;
        pair_count = static_cast<unsigned>(__builtin_popcountll(pairs));
      }
    }

    // Each value's three-byte form: the first and third byte in one 16-bit lane (bits 12-15 and
    // 0-5 of the value), the second in another (bits 6-11), picked by multishifts from the four
    // values of each 64-bit element, then masked and marked in one ternary operation each.
    constexpr int and_then_or = 0xEA; // (a & b) | c
    __m512i first_and_third = _mm512_ternarylogic_epi64(
        _mm512_multishift_epi64_epi8(as_vector(k.first_and_third_bits), values),
        as_vector(k.first_and_third_masks), as_vector(k.first_and_third_marks), and_then_or);
    const __m512i second =
        _mm512_ternarylogic_epi64(_mm512_multishift_epi64_epi8(as_vector(k.second_bits), values),
                                  as_vector(k.second_mask), as_vector(k.second_mark), and_then_or);
    inserts = pairs;
    // A value below 0x800 (every value is 0x80 or above) has a two-byte form, one byte in place
    // of each byte of its code and nothing inserted.
    const __mmask32 two_byte_forms = _mm512_mask_cmplt_epu16_mask(
        static_cast<__mmask32>(bits_below(pair_count)), values, as_vector(k.shortest_three_bytes));
    if (two_byte_forms != 0) {
      first_and_third = _mm512_mask_blend_epi16(
          two_byte_forms, first_and_third,
          _mm512_ternarylogic_epi64(
              _mm512_multishift_epi64_epi8(as_vector(k.two_byte_form_bits), values),
              as_vector(k.two_byte_form_masks), as_vector(k.two_byte_form_marks), and_then_or));
      inserts &= ~_pdep_u64(two_byte_forms, pairs);
    }
    // In place of the codes' bytes: the first and third bytes of the forms in `placed`, the
    // second ones at the first bytes' offsets in `inserted`.
    const uint64_t code_bytes = pairs | (pairs << 1);
    placed = _mm512_mask_expand_epi8(bytes, code_bytes, first_and_third);
    inserted = _mm512_maskz_expand_epi8(code_bytes, second);
  }

  generic_engine::plain_run_taken taken;
  taken.consumed = m.consumed;
  taken.last = 63 - static_cast<size_t>(__builtin_clzll(m.take));
  uint64_t taken_bytes = bits_below(m.consumed);
  if constexpr (blocks_take_four_byte<Tables>) {
    if (m.fours != 0) {
      // In place of each four-byte code's bytes, its form's, and no byte after the form.
      const four_byte_forms forms = utf8_forms_of<Tables>(four_byte_code_values, k);
      const uint64_t code_bytes = m.fours * 0xF;
      placed = _mm512_mask_expand_epi8(placed, code_bytes, forms.form);
      taken_bytes &= ~code_bytes | _pdep_u64(forms.bytes, code_bytes);
    }
  }
  if (pairs == 0 && m.fours == 0) {
    _mm512_mask_storeu_epi8(out, taken_bytes, bytes);
    taken.written = m.consumed;
    return taken;
  }
  // Both interleaved, byte by byte, and the bytes of the output kept: each taken byte of `placed`
  // and, after a first byte with a three-byte form, its `inserted`.
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t keep_low = _pdep_u64(taken_bytes, even) | _pdep_u64(inserts, ~even);
  const uint64_t keep_high = _pdep_u64(taken_bytes >> 32, even) | _pdep_u64(inserts >> 32, ~even);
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

// Whether the bytes at p begin as a four-byte code does: a byte of 0x80 or more, then one below
// 0x40 (as a digit is).
inline bool starts_four_byte(const unsigned char *p) {
  return p[0] >= 0x80 && p[1] < gb18030::trail_first;
}

// Takes blocks (mixed ones, and runs of four-byte codes in blocks of their own) from the cursor on
// while there is input and room for a block. True when it stopped at a character that it does not
// take, which the per-character run then looks at; false when there is no longer input or room for
// a block, which stays so for the rest of the run. A stop byte ends the blocks as a character does.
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
    // A run of four-byte codes that fills a block of eight (as in text of another script) goes in
    // blocks of its own while they are full; shorter runs, as emoji and no-break spaces make
    // them, go in the mixed block with the text around them.
    if (starts_four_byte(c.p) && starts_four_byte(c.p + 28)) {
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
