// Blocks of the UTF-8 to GB18030 plain run in 128-bit vectors, written once for each instruction
// set that has such vectors: over Vectors, the thin wrapper of its instructions that the blocks of
// GB18030 to UTF-8 use too (gb18030_utf8_blocks_128.h lists what it provides; sse41::vectors in
// module/vectors_128_sse41.h, neon::vectors in module/vectors_128_neon.h),
// utf8_gb18030_blocks_128<Vectors, Tables> (with the tables of an edition) takes the blocks of the
// SSE4.1 and NEON kernels, and the per-character run (utf8_gb18030_run.h) what they leave.
//
// A block is the sixteen bytes at a character boundary. It takes, from its first byte on:
// - ASCII: the bytes up to the first one that is 0x80 or more or a stop byte, copied as they are,
//   and a block of sixteen ASCII bytes with those after it in steps of sixteen;
// - else up to five three-byte forms (E0-EF and two continuation bytes, the text of Chinese), up
//   to the first one that is not: the bytes of each brought into a 16-bit lane by a byte
//   shuffle, its code point built there;
// - else up to eight two-byte forms (C2-DF and a continuation byte), likewise, in the lanes that
//   they fill;
// and of the forms the ones before the first without a two-byte code, their codes looked up one
// lane at a time in the reverse_two_byte_values of the edition's tables (a gather costs more on
// some processors that have one) and stored, first byte first, with stores of exactly their
// length. What no block takes (a form with a four-byte code, four-byte UTF-8, a stop byte,
// anything illegal) the per-character run looks at, one character, before the next block.
//
// A block takes only characters that the per-character run takes there, the same way: a whole
// form, with no over-long form (an over-long three-byte form has a value below U+0800; C0 and C1
// are no two-byte lead) and a two-byte code (a surrogate has none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_run_cursor.h"
#include "module/short_copy.h"
#include "module/utf8_gb18030/utf8_gb18030_run.h"

namespace pairs {

template <class V, class Tables> struct utf8_gb18030_blocks_128 {
  using vector = typename V::vector;

  // A block reads sixteen bytes of input and writes at most sixteen.
  static constexpr size_t block_input = 16;
  static constexpr size_t block_most_output = 16;

  // A shuffle index that gives 0.
  static constexpr unsigned char none = 0x80;

  // The lead and the continuation bytes of each three-byte form, at offsets 0, 3, ... 12: which
  // bits of each byte are fixed, and their values (the sixteenth byte never matches).
  alignas(16) static constexpr unsigned char three_byte_fixed[16] = {
      0xF0, 0xC0, 0xC0, 0xF0, 0xC0, 0xC0, 0xF0, 0xC0, 0xC0, 0xF0, 0xC0, 0xC0, 0xF0, 0xC0, 0xC0, 0};
  alignas(16) static constexpr unsigned char three_byte_bits[16] = {
      0xE0, 0x80, 0x80, 0xE0, 0x80, 0x80, 0xE0, 0x80, 0x80, 0xE0, 0x80, 0x80, 0xE0, 0x80, 0x80, 1};
  // Lane i of the three-byte forms: the lead alone, and the third byte below the second.
  alignas(16) static constexpr unsigned char three_byte_leads[16] = {
      0, none, 3, none, 6, none, 9, none, 12, none, none, none, none, none, none, none};
  alignas(16) static constexpr unsigned char three_byte_continuations[16] = {
      2, 1, 5, 4, 8, 7, 11, 10, 14, 13, none, none, none, none, none, none};
  // The two-byte forms, each in its 16-bit lane already: the fixed bits and their values.
  alignas(16) static constexpr unsigned char two_byte_fixed[16] = {
      0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0,
      0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0};
  alignas(16) static constexpr unsigned char two_byte_bits[16] = {
      0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80,
      0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80};
  // A code of each 16-bit lane in the order of its bytes: the first byte is the value's high one.
  alignas(16) static constexpr unsigned char first_byte_first[16] = {1, 0, 3,  2,  5,  4,  7,  6,
                                                                     9, 8, 11, 10, 13, 12, 15, 14};

  // Takes the forms of `length` bytes at the cursor whose code points are in the lowest `forms`
  // lanes, from the first on while it has no two-byte code (`codes` has 0 there), is no surrogate
  // and its code fits, as their four-byte codes: how many it took. In text of the scripts that
  // GB18030 codes in four bytes every form is such.
  template <size_t length>
  [[gnu::always_inline]] static size_t take_four_byte_codes(generic_engine::run_cursor &c,
                                                            vector code_points, vector codes,
                                                            size_t forms) {
    if constexpr (Tables::four_byte_count == 0) {
      // A set without four-byte codes (GBK's, GB2312's) has no code for them.
      (void)c;
      (void)code_points;
      (void)codes;
      (void)forms;
      return 0;
    } else {
      // The code is at the code point's position in the reverse records, which hold every code
      // point of the plane from U+0080 on but the 2048 surrogates.
      const vector past_surrogates = V::ge16(code_points, V::splat16(0xE000));
      const vector positions = V::sub16(
          code_points, V::or_(V::splat16(0x80), V::and_(past_surrogates, V::splat16(0x880))));
      const vector surrogates =
          V::le16(V::sub16(code_points, V::splat16(0xD800)), V::splat16(0x7FF));
      // Branches, not minimums, as in take_forms.
      size_t taken = forms;
      const size_t four_byte = V::leading16(V::and_not(V::eq16(codes, V::splat16(0)), surrogates));
      if (four_byte < taken) [[unlikely]]
        taken = four_byte;
      if (4 * taken > c.room_left()) [[unlikely]]
        taken = c.room_left() / 4;
      alignas(16) uint16_t at[8];
      V::store16(at, positions);
      const map_entry(&records)[Tables::reverse_count] = reverse_records_of<Tables>();
      for (size_t i = 0; i < taken; ++i)
        store_le(c.o + 4 * i, __builtin_bswap32(records[at[i]].value));
      if (taken != 0) {
        c.last = c.p + length * (taken - 1);
        c.p += length * taken;
        c.o += 4 * taken;
      }
      return taken;
    }
  }

  // Takes the forms of `length` bytes at the cursor whose code points are in the lowest `forms`
  // lanes (of the lowest `lanes` looked at) up to the first that is over-long (below `least`) or
  // has no two-byte code, and writes their codes, first byte first: how many it took.
  template <size_t length, size_t lanes>
  [[gnu::always_inline]] static size_t take_forms(generic_engine::run_cursor &c, vector code_points,
                                                  size_t forms, unsigned least) {
    const size_t not_over_long = V::leading16(V::ge16(code_points, V::splat16(least)));
    if (not_over_long < forms) [[unlikely]] {
      if (not_over_long == 0)
        return 0;
      forms = not_over_long;
    }
    const vector codes =
        V::template values_at16<lanes>(reverse_two_byte_values_of<Tables>(), code_points);
    // A branch, not a minimum, so that where the next block begins depends on the bytes alone
    // while the branch is predicted.
    const size_t with_codes = V::leading16(V::ge16(codes, V::splat16(1)));
    if (with_codes < forms) [[unlikely]] {
      if (with_codes == 0)
        return take_four_byte_codes<length>(c, code_points, codes, forms);
      forms = with_codes;
    }
    alignas(16) unsigned char stored[16];
    V::store(stored, V::shuffle8(codes, V::load(first_byte_first)));
    copy_short(c.o, stored, 2 * forms);
    c.last = c.p + length * (forms - 1);
    c.p += length * forms;
    c.o += 2 * forms;
    return forms;
  }

  // The three-byte forms at the cursor, up to five: how many it took.
  [[gnu::always_inline]] static size_t three_byte(generic_engine::run_cursor &c, vector bytes) {
    const size_t forms =
        V::leading8(V::eq8(V::and_(bytes, V::load(three_byte_fixed)), V::load(three_byte_bits))) /
        3;
    if (forms == 0)
      return 0;
    // The lead's low four bits are the top four of the 16-bit value (its high bits are shifted
    // out), the continuation bytes' low six bits the next twelve.
    const vector leads = V::shuffle8(bytes, V::load(three_byte_leads));
    const vector continuations = V::shuffle8(bytes, V::load(three_byte_continuations));
    const vector code_points =
        V::or_(V::template shift_left16<12>(leads),
               V::or_(V::and_(V::template shift_right16<2>(continuations), V::splat16(0x0FC0)),
                      V::and_(continuations, V::splat16(0x003F))));
    return take_forms<3, 5>(c, code_points, forms, 0x800);
  }

  // The two-byte forms at the cursor, up to eight: how many it took.
  [[gnu::always_inline]] static size_t two_byte(generic_engine::run_cursor &c, vector bytes) {
    const vector form_bytes =
        V::eq8(V::and_(bytes, V::load(two_byte_fixed)), V::load(two_byte_bits));
    const size_t forms = V::leading8(form_bytes) / 2;
    if (forms == 0)
      return 0;
    // The lead's low five bits above the other byte's low six.
    const vector code_points =
        V::or_(V::and_(V::template shift_left16<6>(bytes), V::splat16(0x07C0)),
               V::and_(V::template shift_right16<8>(bytes), V::splat16(0x003F)));
    return take_forms<2, 8>(c, code_points, forms, 0x80);
  }

  // The ASCII bytes at the cursor before the first that is 0x80 or more or a stop byte: how many
  // it took.
  [[gnu::always_inline]] static size_t ascii(generic_engine::run_cursor &c, vector bytes,
                                             const generic_engine::ascii_stops &stops) {
    vector marks = bytes;
    for (size_t k = 0; k < stops.count; ++k)
      marks = V::or_(marks, V::eq8(bytes, V::splat8(static_cast<uint8_t>(stops.words[k] & 0xFFu))));
    const size_t plain = V::leading8(V::eq8(V::and_(marks, V::splat8(0x80)), V::splat8(0)));
    if (plain == 0)
      return 0;
    size_t taken = plain;
    if (plain == 16) {
      const size_t left = c.input_left() < c.room_left() ? c.input_left() : c.room_left();
      taken = generic_engine::copy_ascii_blocks(c.p, c.o, left, stops);
    } else if (plain == 1) {
      *c.o = *c.p;
    } else {
      copy_short(c.o, c.p, plain);
    }
    c.p += taken;
    c.o += taken;
    c.last = c.p - 1;
    return taken;
  }

  // Takes blocks from the cursor on while there is input and room for one. True when it stopped at
  // a character that it does not take, which the per-character run then looks at; false when there
  // is no longer input or room for a block, which stays so for the rest of the run.
  [[gnu::always_inline]] static bool take(generic_engine::run_cursor &c,
                                          const generic_engine::ascii_stops &stops) {
    while (c.input_left() >= block_input && c.room_left() >= block_most_output) {
      const vector bytes = V::load(c.p);
      if (three_byte(c, bytes) == 0 && ascii(c, bytes, stops) == 0 && two_byte(c, bytes) == 0)
        return true;
    }
    return false;
  }

  // Blocks, and the per-character run where they stop, over the block's bytes (where one form
  // has a four-byte code, as in the text of the scripts that GB18030 codes in four bytes, so do
  // those after it, which the per-character run takes in its fast loop), and at the end.
  [[gnu::always_inline]] static void take_run(generic_engine::run_cursor &c,
                                              const generic_engine::ascii_stops &stops) {
    bool more = true;
    while (more && take(c, stops))
      more = take_characters<Tables>(c, stops, c.p + block_input);
    if (more)
      (void)take_characters<Tables>(c, stops, c.end);
  }
};

} // namespace pairs
