// How the engine's loop reaches the descriptor slots: the Ops policy, stated as the concept
// conversion_ops.
//
// The loop, the reset, the hex-escape step, the policies and composition are written once, as
// templates over an Ops class (generic_iconv_loop.h and the headers it includes). Ops says how
// each slot of the two descriptors is reached. generic_ops, below, reaches them through
// st->from_enc and st->to_enc and tests the optional ones for null: that is the instance that
// _generic_iconv runs, for any descriptor pair. composed_ops (generic_iconv_composed_ops.h) is
// the Ops of a fixed pair, composed of the source side of one encoding and the target side of
// another, whose operations it calls directly (so the compiler can inline them); it says at
// compile time that an optional slot is absent by making its has_ function a constexpr false, and
// the engine then never calls the operation itself.
//
// Every member of an Ops is static; st is the running conversion state.
//
//   bool same_desc(const generic_state *st)
//       true when the source and target are the same descriptor (st->from_enc == st->to_enc).
//   static constexpr bool plain_runs
//       true promises that the source and target are different descriptors, that neither has
//       save_udata or restore_udata, and that the descriptors' operations touch no field of the
//       state but _errno; the Ops then provides
//   plain_run_taken plain_run(const unsigned char *in, size_t left, unsigned char *out,
//                             size_t room, const ascii_stops &stops)
//       which takes characters from in[0..left) while each is plain (generic_iconv_plain_run.h)
//       with no more than room bytes of output in all, writes their target form to out, and
//       stops at the first other character or byte of stops, as a kernel does
//       (generic_iconv_kernels.h); the loop then takes runs of them in bulk; and
//   size_t illegal_unit_length(generic_state *st, const unsigned char *in, size_t left)
//       which, at a character boundary of in[0..left) (left at least 1) on a state without a
//       state code where plain runs apply, returns the count of the illegal unit there: what the
//       source's read_char returns with EILSEQ, or the count of a character that it reads without
//       error but whose code has no UCS-4 form, as the loop's body finds them. It may return 0
//       for such a unit (the loop's body then takes it) and returns 0 for anything else. It
//       leaves the state without a state code; the loop settles the units it finds between
//       plain runs with the illegal-input policy.
//   static constexpr bool ascii_output
//       true promises that to_output_char writes a code below 0x80 as the one byte of that value
//       when there is room for it and otherwise sets E2BIG and writes nothing, as the UTF-8 writer
//       does; runs of such codes (replacement texts, hexadecimal escapes) are then written
//       without a call of the writer per code.
//
//   Source side (st->from_enc):
//   int from_read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//   int from_read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//       the read_char / read_wchar slot. from_read_wchar is called only when st->from_wchar is
//       set (the open has checked that the slot exists then).
//   int from_hex_to_int(const generic_state *st, uint32_t inc)       the hex_to_int slot
//   const uint32_t *from_illegal_prefix(const generic_state *st)     the illegal_prefix slot
//   const uint32_t *from_non_id_prefix(const generic_state *st)      the non_id_prefix slot
//   int from_inc_to_ucs4(const generic_state *st, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc)
//       the inc_to_ucs4 slot
//   bool from_has_init_udata(const generic_state *st)
//   int  from_init_udata(generic_state *st)     calls init_udata(&st->from_enc_udata)
//   bool from_has_save_udata(const generic_state *st)
//   void from_save_udata(generic_state *st)     calls save_udata(st->from_enc_udata)
//   bool from_has_restore_udata(const generic_state *st)
//   void from_restore_udata(generic_state *st)  calls restore_udata(st->from_enc_udata)
//
//   Target side (st->to_enc):
//   int to_output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//   int to_output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//       the output_char / output_wchar slot; to_output_wchar only when st->to_wchar is set.
//   bool to_has_output_reset(const generic_state *st)
//   int  to_output_reset(generic_state *st, unsigned char *out, size_t left)
//   int to_ucs4_to_inc(const generic_state *st, uint32_t *inc, const uint32_t *ucs4, size_t len)
//       the ucs4_to_inc slot
//   const uint32_t *to_non_id_chars(const generic_state *st)   the non_id_chars slot
//   size_t to_non_id_chars_len(const generic_state *st)        the non_id_chars_len slot
//   bool to_has_init_udata / to_has_save_udata / to_has_restore_udata (const generic_state *st)
//   int  to_init_udata(generic_state *st)       calls init_udata(&st->to_enc_udata)
//   void to_save_udata(generic_state *st), to_restore_udata(generic_state *st)
//
// An operation whose has_ function returns false is never called, so an Ops may leave it as a
// stub. Everything that is a field of the state rather than a descriptor slot (flags, from_wchar,
// to_wchar, inc_conv, the composition table, transliterate_fn) is read from st by the engine
// itself, whatever the Ops.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ascii.h"

namespace generic_engine {

// What Ops::plain_run took: input bytes consumed, output bytes written, and the offset in the
// input of the last character taken (meaningful when consumed is not 0).
struct plain_run_taken {
  size_t consumed = 0;
  size_t written = 0;
  size_t last = 0;
};

// The contract above, as the engine's templates require it.
template <class Ops>
concept conversion_ops = requires(generic_state *st, const generic_state *cst,
                                  const unsigned char *in, size_t n, uint32_t code, uint32_t *inc,
                                  uint32_t *ucs4, size_t *ucs4_len, const uint32_t *codes,
                                  unsigned char *out, const ascii_stops &stops) {
  { Ops::same_desc(cst) } -> std::convertible_to<bool>;
  {std::bool_constant<Ops::plain_runs>{}};
  {std::bool_constant<Ops::ascii_output>{}};
  requires !Ops::plain_runs || requires {
    { Ops::plain_run(in, n, out, n, stops) } -> std::same_as<plain_run_taken>;
    { Ops::illegal_unit_length(st, in, n) } -> std::same_as<size_t>;
  };
  // Source side.
  { Ops::from_read_char(st, in, n, inc) } -> std::same_as<int>;
  { Ops::from_read_wchar(st, in, n, inc) } -> std::same_as<int>;
  { Ops::from_hex_to_int(cst, code) } -> std::same_as<int>;
  { Ops::from_illegal_prefix(cst) } -> std::same_as<const uint32_t *>;
  { Ops::from_non_id_prefix(cst) } -> std::same_as<const uint32_t *>;
  { Ops::from_inc_to_ucs4(cst, ucs4, ucs4_len, code) } -> std::same_as<int>;
  { Ops::from_has_init_udata(cst) } -> std::convertible_to<bool>;
  { Ops::from_init_udata(st) } -> std::same_as<int>;
  { Ops::from_has_save_udata(cst) } -> std::convertible_to<bool>;
  { Ops::from_save_udata(st) } -> std::same_as<void>;
  { Ops::from_has_restore_udata(cst) } -> std::convertible_to<bool>;
  { Ops::from_restore_udata(st) } -> std::same_as<void>;
  // Target side.
  { Ops::to_output_char(st, code, out, n) } -> std::same_as<int>;
  { Ops::to_output_wchar(st, code, out, n) } -> std::same_as<int>;
  { Ops::to_has_output_reset(cst) } -> std::convertible_to<bool>;
  { Ops::to_output_reset(st, out, n) } -> std::same_as<int>;
  { Ops::to_ucs4_to_inc(cst, inc, codes, n) } -> std::same_as<int>;
  { Ops::to_non_id_chars(cst) } -> std::same_as<const uint32_t *>;
  { Ops::to_non_id_chars_len(cst) } -> std::same_as<size_t>;
  { Ops::to_has_init_udata(cst) } -> std::convertible_to<bool>;
  { Ops::to_init_udata(st) } -> std::same_as<int>;
  { Ops::to_has_save_udata(cst) } -> std::convertible_to<bool>;
  { Ops::to_save_udata(st) } -> std::same_as<void>;
  { Ops::to_has_restore_udata(cst) } -> std::convertible_to<bool>;
  { Ops::to_restore_udata(st) } -> std::same_as<void>;
};

// Reaches every slot through the state's descriptor pointers; optional slots are tested for null.
struct generic_ops {
  static bool same_desc(const generic_state *st) { return st->from_enc == st->to_enc; }
  static constexpr bool plain_runs = false; // nothing is known of the descriptors
  static constexpr bool ascii_output = false;

  // Source side.
  static int from_read_char(generic_state *st, const unsigned char *in, size_t left,
                            uint32_t *inc) {
    return st->from_enc->read_char(st, in, left, inc);
  }
  static int from_read_wchar(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
    return st->from_enc->read_wchar(st, in, left, inc);
  }
  static int from_hex_to_int(const generic_state *st, uint32_t inc) {
    return st->from_enc->hex_to_int(inc);
  }
  static const uint32_t *from_illegal_prefix(const generic_state *st) {
    return st->from_enc->illegal_prefix;
  }
  static const uint32_t *from_non_id_prefix(const generic_state *st) {
    return st->from_enc->non_id_prefix;
  }
  static int from_inc_to_ucs4(const generic_state *st, uint32_t *ucs4, size_t *ucs4_len,
                              uint32_t inc) {
    return st->from_enc->inc_to_ucs4(ucs4, ucs4_len, inc);
  }
  static bool from_has_init_udata(const generic_state *st) {
    return st->from_enc->init_udata != nullptr;
  }
  static int from_init_udata(generic_state *st) {
    return st->from_enc->init_udata(&st->from_enc_udata);
  }
  static bool from_has_save_udata(const generic_state *st) {
    return st->from_enc->save_udata != nullptr;
  }
  static void from_save_udata(generic_state *st) { st->from_enc->save_udata(st->from_enc_udata); }
  static bool from_has_restore_udata(const generic_state *st) {
    return st->from_enc->restore_udata != nullptr;
  }
  static void from_restore_udata(generic_state *st) {
    st->from_enc->restore_udata(st->from_enc_udata);
  }

  // Target side.
  static int to_output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return st->to_enc->output_char(st, inc, out, left);
  }
  static int to_output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return st->to_enc->output_wchar(st, inc, out, left);
  }
  static bool to_has_output_reset(const generic_state *st) {
    return st->to_enc->output_reset != nullptr;
  }
  static int to_output_reset(generic_state *st, unsigned char *out, size_t left) {
    return st->to_enc->output_reset(st, out, left);
  }
  static int to_ucs4_to_inc(const generic_state *st, uint32_t *inc, const uint32_t *ucs4,
                            size_t len) {
    return st->to_enc->ucs4_to_inc(inc, ucs4, len);
  }
  static const uint32_t *to_non_id_chars(const generic_state *st) {
    return st->to_enc->non_id_chars;
  }
  static size_t to_non_id_chars_len(const generic_state *st) {
    return st->to_enc->non_id_chars_len;
  }
  static bool to_has_init_udata(const generic_state *st) {
    return st->to_enc->init_udata != nullptr;
  }
  static int to_init_udata(generic_state *st) { return st->to_enc->init_udata(&st->to_enc_udata); }
  static bool to_has_save_udata(const generic_state *st) {
    return st->to_enc->save_udata != nullptr;
  }
  static void to_save_udata(generic_state *st) { st->to_enc->save_udata(st->to_enc_udata); }
  static bool to_has_restore_udata(const generic_state *st) {
    return st->to_enc->restore_udata != nullptr;
  }
  static void to_restore_udata(generic_state *st) { st->to_enc->restore_udata(st->to_enc_udata); }
};

static_assert(conversion_ops<generic_ops>);

// The source's plain reader: read_wchar on a wide source, else read_char. The hex-escape step and
// the composing read use it; the loop's own read adds the composing read in front of it.
template <conversion_ops Ops>
inline int read_plain(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
  return st->from_wchar ? Ops::from_read_wchar(st, in, left, inc)
                        : Ops::from_read_char(st, in, left, inc);
}

} // namespace generic_engine
