// The AVX2 kernel of GB18030 to UTF-8, built only for x86-64 and run only where the processor has
// the instructions of isa::avx2.
//
// Its blocks are 32 bytes of input at a character boundary. A block of ASCII and two-byte
// characters is converted without a branch on where the text changes script (mixed_block); runs
// of ASCII are copied 32 bytes at a time (long ones in large rooms with streaming stores), and
// four-byte codes taken eight at a time in 32-bit lanes, or one at a time where they come alone.
// A block takes the characters that the per-character run would take there, in the same order and
// with the same output, and stops before the first one it cannot prove plain; what it stops at,
// and the end of the run, are left to the per-character run (gb18030_utf8_run.h).
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_plain_run.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_avx2.h"
#include "module/gb18030_utf8/gb18030_utf8_blocks_sse41.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_run.h"

namespace pairs {

namespace {

namespace gb = gb18030;

// Of a two-byte character with a three-byte UTF-8 form, the lead byte gives the form's first two
// bytes and the trail byte the third; an ASCII byte gives itself. So the output of a block of
// ASCII and such characters is its input with one byte inserted after each lead byte, and the
// block builds, for every input byte, the output byte it gives first (`firsts`) and, for a lead
// byte, the one it gives second (`seconds`). Eight input bytes at a time, a shuffle spreads the
// firsts of those bytes and the seconds of their leads out in order, with a control picked by the
// eight bits of the lead bytes among them: control m takes first j, then second j where bit j of
// m is set. Eight bytes give at most twelve output bytes (leads are never next to each other).
struct expansion_controls {
  alignas(16) unsigned char index[256][16];
};

constexpr expansion_controls make_expansion_controls() {
  expansion_controls controls{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned k = 0;
    for (unsigned j = 0; j < 8; ++j) {
      controls.index[m][k++] = static_cast<unsigned char>(j);
      if (((m >> j) & 1u) != 0)
        controls.index[m][k++] = static_cast<unsigned char>(8 + j);
    }
    for (; k < 16; ++k)
      controls.index[m][k] = 0x80; // gives 0
  }
  return controls;
}

alignas(64) constexpr expansion_controls expansions = make_expansion_controls();

// The stop bytes of a run in every byte of a vector; bits(v) has one bit per byte of v, set for
// the bytes equal to a stop byte.
struct stop_vectors {
  __m256i bytes[3];
  size_t count;

  ICV_TARGET_AVX2 explicit stop_vectors(const generic_engine::ascii_stops &stops)
      : count(stops.count) {
    for (size_t k = 0; k < stops.count; ++k)
      bytes[k] = _mm256_set1_epi8(static_cast<char>(stops.words[k] & 0xFFu));
  }
  ICV_TARGET_AVX2 uint32_t bits(__m256i v) const {
    __m256i marks = _mm256_setzero_si256();
    for (size_t k = 0; k < count; ++k)
      marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(v, bytes[k]));
    return static_cast<uint32_t>(_mm256_movemask_epi8(marks));
  }
};

// For a run without stop bytes, which most runs are: the blocks compare nothing.
struct no_stop_vectors {
  ICV_TARGET_AVX2 uint32_t bits(__m256i) const { return 0; }
};

ICV_TARGET_AVX2 inline __m256i load32(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// A constant of 256 bits, as four 64-bit lanes, the lowest first.
struct vector_constant {
  alignas(32) uint64_t lanes[4];
};
constexpr vector_constant every_64(uint64_t lane) {
  return {{lane, lane, lane, lane}};
}
constexpr vector_constant every_16(uint16_t lane) {
  return every_64(lane * 0x0001000100010001u);
}
constexpr vector_constant every_8(uint8_t byte) {
  return every_64(byte * 0x0101010101010101u);
}
// The same sixteen bytes (as two 64-bit halves, the first byte lowest) in both 128-bit lanes.
constexpr vector_constant both_lanes(uint64_t low, uint64_t high) {
  return {{low, high, low, high}};
}

// The constants of a mixed block. The block reads them from memory (through a pointer that the
// compiler cannot follow), which costs less than making each of them again in every block, as
// the compiler otherwise does for want of registers.
struct mixed_constants {
  vector_constant lead_offset = every_8(0xFF);                    // adds -1
  vector_constant lead_limit = every_8(0xFD);                     // -3 as a signed byte
  vector_constant trail_offset = every_8(0x80 - gb::trail_first); // adds 0x40
  vector_constant trail_limit = every_8(gb::trail_count - 0x80);  // 62 as a signed byte
  vector_constant trail_gap = every_8(gb::trail_gap);
  vector_constant spread = {{0, 0x0101010101010101u, 0x0202020202020202u, 0x0303030303030303u}};
  vector_constant bit = every_64(0x8040201008040201u);
  vector_constant low_byte = every_16(0xFF);
  vector_constant trail_count = every_16(gb::trail_count);
  vector_constant position_base = every_16(gb::lead_first * gb::trail_count + gb::trail_first);
  vector_constant trail_gap_16 = every_16(gb::trail_gap);
  vector_constant last_position = every_16(GBK_UNICODE_TAB_LEN - 1);
  vector_constant short_form = every_16(0xF800);
  vector_constant six_bits_second = every_16(0x3F00);
  vector_constant form_marks = every_16(0x80E0);
  vector_constant six_bits = every_16(0x3F);
  vector_constant continuation = every_16(0x80);
  vector_constant even_bytes = both_lanes(0x0606040402020000u, 0x0E0E0C0C0A0A0808u);
  vector_constant odd_bytes = both_lanes(0x0707050503030101u, 0x0F0F0D0D0B0B0909u);
};

ICV_TARGET_AVX2 inline __m256i as_vector(const vector_constant &c) {
  return _mm256_load_si256(reinterpret_cast<const __m256i *>(c.lanes));
}

constexpr mixed_constants mixed_constants_data{};

// A byte of 0xFF for each set bit of bits, byte j for bit j.
ICV_TARGET_AVX2 inline __m256i byte_mask_of(uint32_t bits, const mixed_constants &k) {
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), as_vector(k.spread));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, as_vector(k.bit)), as_vector(k.bit));
}

// v with every byte moved one place up (byte j + 1 gets byte j), byte 0 zero.
ICV_TARGET_AVX2 inline __m256i bytes_up_one(__m256i v) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
}

// The values at sixteen 16-bit positions of the two-byte values, one load each (a gather costs
// more here); the upper eight only where `upper` says that they are needed (the others are 0).
template <class Tables>
ICV_TARGET_AVX2 inline __m256i two_byte_values_at(__m256i positions, bool upper) {
  alignas(32) uint16_t at[16];
  _mm256_store_si256(reinterpret_cast<__m256i *>(at), positions);
  const uint16_t *values = Tables::two_byte_values;
  const auto value = [&](int i) { return static_cast<short>(values[at[i]]); };
  const __m128i low = _mm_setr_epi16(value(0), value(1), value(2), value(3), value(4), value(5),
                                     value(6), value(7));
  if (!upper)
    return _mm256_zextsi128_si256(low);
  const __m128i high = _mm_setr_epi16(value(8), value(9), value(10), value(11), value(12),
                                      value(13), value(14), value(15));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The first bytes of characters among the bytes of 0x80 or more (`high`, one bit per byte) of a
// block that begins at a character boundary: such a byte is a first byte exactly when the byte
// before it is none. In a stretch of such bytes the first bytes are therefore those at an even
// distance from its start. The stretches that begin at an even offset are found by the carry of
// adding their first bits: it runs through each of them and clears it.
inline uint64_t lead_bits(uint64_t high) {
  constexpr uint64_t even = 0x5555555555555555u;
  const uint64_t stretch_starts = high & ~(high << 1);
  const uint64_t even_stretches = high & ~(high + (stretch_starts & even));
  return (even_stretches & even) | (high & ~even_stretches & ~even);
}

// The characters of the block at in, ASCII and two-byte ones with three-byte UTF-8 forms, up to
// the first that is neither (a first byte 0x80 or 0xFF, or followed by a byte that is no second
// byte, a stop byte, a form of two bytes) or a lead byte at offset 31, whose second byte is in the
// next block. Writes their forms to out (at most 48 bytes; it may write up to 16 bytes past them
// and puts those back) and returns what it took. Inlined into the loop of blocks, which otherwise
// calls it and saves and restores six registers around each block.
template <class Tables, class Stops>
ICV_TARGET_AVX2 [[gnu::always_inline]] inline generic_engine::plain_run_taken
mixed_block(const unsigned char *in, unsigned char *out, const Stops &stops,
            const mixed_constants &k) {
  const __m256i bytes = load32(in);
  const __m256i next = load32(in + 1); // byte j: the byte after byte j
  const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
  // Bytes of 0x80 or more that begin no character when they come first (0x80 and 0xFF, the bytes
  // whose byte - 0x81 is 126 or more, that is byte - 1 above -3 as a signed byte), or that are
  // followed by a byte that is no second byte (gb18030::is_two_byte_trail: 0x40-0xFE less 0x7F;
  // next - 0x40 above 190, that is next + 0x40 above 62 as a signed byte).
  const __m256i no_lead = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_add_epi8(bytes, as_vector(k.lead_offset)),
                                        as_vector(k.lead_limit)),
                      _mm256_cmpgt_epi8(_mm256_add_epi8(next, as_vector(k.trail_offset)),
                                        as_vector(k.trail_limit))),
      _mm256_cmpeq_epi8(next, as_vector(k.trail_gap)));
  const auto bad_leads = static_cast<uint32_t>(_mm256_movemask_epi8(no_lead));

  const uint64_t leads = lead_bits(high);
  const uint64_t ascii = ~uint64_t{high} & ~(leads << 1);
  const uint64_t problems = (leads & (bad_leads | 0x80000000u)) | (stops.bits(bytes) & ascii);
  auto limit = static_cast<unsigned>(__builtin_ctzll(problems | (uint64_t{1} << 32)));
  if (limit == 0)
    return {};

  // The value of each two-byte character: each pair of offsets 2k, 2k + 1 holds at most one lead
  // byte, so sixteen positions, one per pair, from the two bytes at the pair's lead (16-bit lane k
  // of bytes or of next).
  const __m256i lead_bytes = byte_mask_of(static_cast<uint32_t>(leads), k);
  const __m256i even_lead = _mm256_srai_epi16(_mm256_slli_epi16(lead_bytes, 8), 8);
  const __m256i codes = _mm256_blendv_epi8(next, bytes, even_lead);
  const __m256i b1 = _mm256_and_si256(codes, as_vector(k.low_byte));
  const __m256i b2 = _mm256_srli_epi16(codes, 8);
  // gb18030::two_byte_position, kept within the values for the pairs without a lead byte.
  const __m256i position = _mm256_min_epu16(
      _mm256_add_epi16(
          _mm256_sub_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b1, as_vector(k.trail_count)), b2),
                           as_vector(k.position_base)),
          _mm256_cmpgt_epi16(b2, as_vector(k.trail_gap_16))),
      as_vector(k.last_position));
  // Text that turns to ASCII often has no lead byte in the last 16 bytes of a block.
  const __m256i values = two_byte_values_at<Tables>(position, (leads >> 16) != 0);

  uint64_t taken_leads = leads & ((uint64_t{1} << limit) - 1);
  // A value below 0x800 has a form of two bytes: the block stops before it (rare in such text).
  const auto short_forms = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(
      _mm256_and_si256(values, as_vector(k.short_form)), _mm256_setzero_si256())));
  if ((short_forms & taken_leads) != 0) [[unlikely]] {
    limit = static_cast<unsigned>(__builtin_ctzll(short_forms & taken_leads));
    if (limit == 0)
      return {};
    taken_leads &= (uint64_t{1} << limit) - 1;
  }

  // The three bytes of each form, 1110xxxx, 10xxxxxx and 10xxxxxx: the first two in lane k, the
  // third alone, then each in both bytes of its lane, so that byte j has what a lead byte at j
  // gives.
  const __m256i heads = _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi16(values, 12),
                      _mm256_and_si256(_mm256_slli_epi16(values, 2), as_vector(k.six_bits_second))),
      as_vector(k.form_marks));
  const __m256i firsts_of_leads = _mm256_shuffle_epi8(heads, as_vector(k.even_bytes));
  const __m256i seconds = _mm256_shuffle_epi8(heads, as_vector(k.odd_bytes));
  // The trail byte at j + 1 gives the third byte of the form of the lead at j.
  const __m256i thirds = bytes_up_one(_mm256_shuffle_epi8(
      _mm256_or_si256(_mm256_and_si256(values, as_vector(k.six_bits)), as_vector(k.continuation)),
      as_vector(k.even_bytes)));
  const __m256i firsts = _mm256_blendv_epi8(
      _mm256_blendv_epi8(bytes, thirds, bytes_up_one(lead_bytes)), firsts_of_leads, lead_bytes);

  // Groups of eight input bytes: 0 and 2 in the lanes of `low`, 1 and 3 in those of `high`, each
  // lane its firsts and then its seconds.
  const __m256i low_groups = _mm256_unpacklo_epi64(firsts, seconds);
  const __m256i high_groups = _mm256_unpackhi_epi64(firsts, seconds);
  const auto control = [&](unsigned group) {
    return _mm_load_si128(
        reinterpret_cast<const __m128i *>(expansions.index[(leads >> (8 * group)) & 0xFFu]));
  };
  const __m256i low_forms = _mm256_shuffle_epi8(
      low_groups, _mm256_inserti128_si256(_mm256_castsi128_si256(control(0)), control(2), 1));
  const __m256i high_forms = _mm256_shuffle_epi8(
      high_groups, _mm256_inserti128_si256(_mm256_castsi128_si256(control(1)), control(3), 1));
  // Where each group's output begins: the bytes taken before it and the leads among them.
  const auto group_start = [&](unsigned group) {
    const unsigned before = limit < 8 * group ? limit : 8 * group;
    return before + static_cast<unsigned>(
                        __builtin_popcountll(taken_leads & ((uint64_t{1} << (8 * group)) - 1)));
  };
  const size_t written = limit + static_cast<size_t>(__builtin_popcountll(taken_leads));
  // Each group's store is sixteen bytes; those past the output are put back as they were.
  const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + written));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(low_forms));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + group_start(1)),
                   _mm256_castsi256_si128(high_forms));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + group_start(2)),
                   _mm256_extracti128_si256(low_forms, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + group_start(3)),
                   _mm256_extracti128_si256(high_forms, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written), after);

  const uint64_t starts = (ascii | leads) & ((uint64_t{1} << limit) - 1);
  return {limit, written, static_cast<size_t>(63 - __builtin_clzll(starts))};
}

// Whether the block v, the input at i of an ASCII run written to out, ends the run; if so, its
// ASCII start is copied (the whole block stored, the bytes after those taken put back) and i
// moved past it.
template <class Stops>
ICV_TARGET_AVX2 inline bool ends_ascii_run(__m256i v, unsigned char *out, size_t &i,
                                           const Stops &stops) {
  const uint32_t ends = static_cast<uint32_t>(_mm256_movemask_epi8(v)) | stops.bits(v);
  if (ends == 0)
    return false;
  const auto ascii = static_cast<size_t>(__builtin_ctz(ends));
  const __m256i after = load32(out + i + ascii);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + ascii), after);
  i += ascii;
  return true;
}

// Copies the ASCII at i of a run to out (out + i aligned to 32 bytes), 64 bytes at a time, while
// i + 96 <= until, which leaves room for the end of the run after them; with streaming stores or
// ordinary ones. True when the run ended there.
template <bool streaming, class Stops>
ICV_TARGET_AVX2 inline bool copy_ascii_pairs(const unsigned char *in, unsigned char *out, size_t &i,
                                             size_t until, const Stops &stops) {
  for (; i + 96 <= until; i += 64) {
    const __m256i v = load32(in + i);
    const __m256i w = load32(in + i + 32);
    if ((static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(v, w))) | stops.bits(v) |
         stops.bits(w)) != 0) {
      if (!ends_ascii_run(v, out, i, stops)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
        i += 32;
        (void)ends_ascii_run(w, out, i, stops);
      }
      return true;
    }
    if constexpr (streaming) {
      _mm256_stream_si256(reinterpret_cast<__m256i *>(out + i), v);
      _mm256_stream_si256(reinterpret_cast<__m256i *>(out + i + 32), w);
    } else {
      _mm256_store_si256(reinterpret_cast<__m256i *>(out + i), v);
      _mm256_store_si256(reinterpret_cast<__m256i *>(out + i + 32), w);
    }
  }
  return false;
}

// copy_ascii_pairs with ordinary stores, then 32 bytes at a time while i + 64 <= until.
template <class Stops>
ICV_TARGET_AVX2 inline bool copy_ascii(const unsigned char *in, unsigned char *out, size_t &i,
                                       size_t until, const Stops &stops) {
  if (copy_ascii_pairs<false>(in, out, i, until, stops))
    return true;
  for (; i + 64 <= until; i += 32) {
    const __m256i v = load32(in + i);
    if (ends_ascii_run(v, out, i, stops))
      return true;
    _mm256_store_si256(reinterpret_cast<__m256i *>(out + i), v);
  }
  return false;
}

// Copies ASCII from the cursor on in blocks of 32 bytes while there is no stop byte and there is
// input and room for two blocks; the first block is known to be ASCII. The ASCII bytes at the
// start of the block that ends the run are copied too, so that the next block begins where the
// other characters do. Sets `streamed` when it wrote with streaming stores. Inlined into the loop
// of blocks, as text with short runs of ASCII starts many.
template <class Stops>
ICV_TARGET_AVX2 [[gnu::always_inline]] inline void take_ascii_run(run_cursor &c, const Stops &stops,
                                                                  bool &streamed) {
  const size_t n = c.input_left() < c.room_left() ? c.input_left() : c.room_left();
  const bool stream = avx2::streams(c, n);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(c.o), load32(c.p));
  // The next stores aligned (over some of the bytes just stored), as a store that spans two
  // cache lines costs two.
  size_t i = 32 - (reinterpret_cast<uintptr_t>(c.o) & 31u);
  if (!copy_ascii(c.p, c.o, i, stream ? avx2::streaming_after : n, stops) && stream) {
    streamed = true;
    if (!copy_ascii_pairs<true>(c.p, c.o, i, n - avx2::streaming_tail, stops))
      (void)copy_ascii(c.p, c.o, i, n, stops);
  }
  c.p += i;
  c.o += i;
  c.last = c.p - 1;
}

// Takes blocks from the cursor on while there is input and room for a block. True when it stopped
// at a character that it does not take, which the per-character run then looks at; false when
// there is no longer input or room for a block. Sets `streamed` when it wrote with streaming
// stores.
template <class Tables, class Stops>
ICV_TARGET_AVX2 bool take_blocks(run_cursor &c, const Stops &stops, bool &streamed) {
  const mixed_constants *constants = &mixed_constants_data;
  asm("" : "+r"(constants)); // read from memory in each block
  while (c.input_left() >= vector_block_input && c.room_left() >= vector_block_most_output) {
    const __m256i v = load32(c.p);
    if ((static_cast<uint32_t>(_mm256_movemask_epi8(v)) | stops.bits(v)) == 0) {
      take_ascii_run(c, stops, streamed);
      continue;
    }
    if (c.p[0] >= 0x80 && c.p[1] < gb::trail_first) {
      // A four-byte code: a block of them where the next is one too, else this one alone.
      if (c.p[4] >= 0x80 && c.p[5] < gb::trail_first) {
        if (!avx2::take_four_byte_blocks<Tables>(c))
          return true;
      } else if (!take_four_byte<Tables>(c)) {
        return true;
      }
      continue;
    }
    const generic_engine::plain_run_taken taken = mixed_block<Tables>(c.p, c.o, stops, *constants);
    if (taken.consumed == 0)
      return true;
    c.advance(taken);
  }
  return false;
}

// Blocks while they go, the character a block stops at by the per-character run, then blocks
// again; the end of the run, where no block fits, by the per-character run.
template <class Tables>
ICV_TARGET_AVX2 void take_run(run_cursor &c, const generic_engine::ascii_stops &stops) {
  bool streamed = false;
  if (stops.count == 0) {
    const no_stop_vectors none;
    generic_engine::take_in_blocks<take_blocks<Tables, no_stop_vectors>, take_characters<Tables>>(
        c, stops, none, streamed);
  } else {
    const stop_vectors stop_bytes(stops);
    generic_engine::take_in_blocks<take_blocks<Tables, stop_vectors>, take_characters<Tables>>(
        c, stops, stop_bytes, streamed);
  }
  if (streamed)
    _mm_sfence(); // the streaming stores ordered before whatever the caller stores next
}

} // namespace

template <class Tables>
ICV_TARGET_AVX2 generic_engine::plain_run_taken
gb18030_utf8_run_avx2(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops) {
  return generic_engine::run_kernel<take_run<Tables>>(in, left, out, room, stops);
}

} // namespace pairs

#endif
