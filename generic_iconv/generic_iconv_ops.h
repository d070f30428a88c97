// How the engine's loop reaches the descriptor slots: a source side and a target side, and the
// Ops that pairs them, stated as the concepts source_side, target_side and conversion_ops.
//
// The loop, the reset, the hex-escape step, the policies and composition are written once, as
// templates over an Ops (generic_iconv_loop.h and the headers it includes). An Ops names a source
// side (Ops::from, in the place of st->from_enc) and a target side (Ops::to, in the place of
// st->to_enc), and the loop calls their operations directly. descriptor_source and
// descriptor_target, below, reach every slot through st->from_enc and st->to_enc and test the
// optional ones for null: their pair, generic_ops, is the instance that _generic_iconv runs for any
// descriptor pair. An encoding's own sides (gb18030_sides.h, utf8_sides.h) are fixed: their
// operations are the encoding's, which the compiler can inline, they say at compile time that an
// optional slot is absent, and the encoding's exported descriptor is made from them
// (generic_iconv_side_descriptor.h). composed_ops (generic_iconv_composed_ops.h) pairs any two.
//
// Every member of a side is static; st is the running conversion state. A fixed side's operations
// ignore st; a descriptor-backed side finds its descriptor there.
//
//   Both sides:
//   const encoding_desc *descriptor(const generic_state *st)
//       the descriptor the side stands for.
//   static constexpr bool touches_only_errno
//       true promises that the side's operations set no field of the state but _errno, so that
//       plain runs may take characters without the state (generic_iconv_plain_run.h).
//   bool has_init_udata(const generic_state *st), has_save_udata, has_restore_udata
//       whether the descriptor fills the slot; the operation is called only where it does:
//   int  init_udata(const generic_state *st, void **udata)
//   void save_udata(const generic_state *st, void *udata)
//   void restore_udata(const generic_state *st, void *udata)
//       the slots of the same names, on the side's private data (st->from_enc_udata for the
//       source, st->to_enc_udata for the target).
//
//   Source side:
//   int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//   int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//       the read_char / read_wchar slot, without the checks of the preconditions that the loop
//       meets by construction. read_wchar is called only when st->from_wchar is set (the open has
//       checked that the slot exists then).
//   int hex_to_int(const generic_state *st, uint32_t inc)
//   int inc_to_ucs4(const generic_state *st, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc)
//   const uint32_t *illegal_prefix(const generic_state *st), *non_id_prefix(...)
//       the slots of the same names.
//
//   Target side:
//   int output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//   int output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//       the output_char / output_wchar slot; output_wchar only when st->to_wchar is set.
//   bool has_output_reset(const generic_state *st), and
//   int output_reset(generic_state *st, unsigned char *out, size_t left) where it is true.
//   int ucs4_to_inc(const generic_state *st, uint32_t *inc, const uint32_t *ucs4, size_t len)
//   const uint32_t *non_id_chars(const generic_state *st), size_t non_id_chars_len(...)
//       the slots of the same names.
//   static constexpr bool ascii_output
//       true promises that output_char writes a code below 0x80 as the one byte of that value
//       when there is room for it and otherwise sets E2BIG and writes nothing, as the UTF-8 writer
//       does; runs of such codes (replacement texts, hexadecimal escapes) are then written
//       without a call of the writer per code.
//
//   The Ops:
//   using from = SOURCE_SIDE; using to = TARGET_SIDE;
//   bool same_desc(const generic_state *st)
//       true when the source and target are the same descriptor (st->from_enc == st->to_enc).
//   static constexpr bool plain_runs
//       true promises that the source and target are different descriptors, that neither has
//       save_udata or restore_udata, and that both sides touch only _errno; the Ops then provides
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
//       plain runs with the illegal-input policy; and
//   static constexpr bool ascii_plain
//       true promises that a byte below 0x80 that is no byte of the stops is a plain character
//       whose target form is that byte, so that the loop may take one itself between two
//       illegal units.
//
// Everything that is a field of the state rather than a descriptor slot (flags, from_wchar,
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

// What both sides have: the descriptor and the private-data hooks.
template <class Side>
concept encoding_side = requires(const generic_state *st, void **udata_slot, void *udata) {
  { Side::descriptor(st) } -> std::same_as<const encoding_desc *>;
  {std::bool_constant<Side::touches_only_errno>{}};
  { Side::has_init_udata(st) } -> std::convertible_to<bool>;
  { Side::init_udata(st, udata_slot) } -> std::same_as<int>;
  { Side::has_save_udata(st) } -> std::convertible_to<bool>;
  { Side::save_udata(st, udata) } -> std::same_as<void>;
  { Side::has_restore_udata(st) } -> std::convertible_to<bool>;
  { Side::restore_udata(st, udata) } -> std::same_as<void>;
};

template <class Side>
concept source_side = encoding_side<Side> &&
    requires(generic_state *st, const generic_state *cst, const unsigned char *in, size_t left,
             uint32_t code, uint32_t *inc, uint32_t *ucs4, size_t *ucs4_len) {
  { Side::read_char(st, in, left, inc) } -> std::same_as<int>;
  { Side::read_wchar(st, in, left, inc) } -> std::same_as<int>;
  { Side::hex_to_int(cst, code) } -> std::same_as<int>;
  { Side::inc_to_ucs4(cst, ucs4, ucs4_len, code) } -> std::same_as<int>;
  { Side::illegal_prefix(cst) } -> std::same_as<const uint32_t *>;
  { Side::non_id_prefix(cst) } -> std::same_as<const uint32_t *>;
};

template <class Side>
concept target_side = encoding_side<Side> &&
    requires(generic_state *st, const generic_state *cst, uint32_t code, uint32_t *inc,
             const uint32_t *ucs4, size_t n, unsigned char *out) {
  { Side::output_char(st, code, out, n) } -> std::same_as<int>;
  { Side::output_wchar(st, code, out, n) } -> std::same_as<int>;
  { Side::has_output_reset(cst) } -> std::convertible_to<bool>;
  { Side::output_reset(st, out, n) } -> std::same_as<int>;
  { Side::ucs4_to_inc(cst, inc, ucs4, n) } -> std::same_as<int>;
  { Side::non_id_chars(cst) } -> std::same_as<const uint32_t *>;
  { Side::non_id_chars_len(cst) } -> std::same_as<size_t>;
  {std::bool_constant<Side::ascii_output>{}};
};

// The contract above, as the engine's templates require it.
template <class Ops>
concept conversion_ops = source_side<typename Ops::from> && target_side<typename Ops::to> &&
    requires(generic_state *st, const generic_state *cst, const unsigned char *in, size_t n,
             unsigned char *out, const ascii_stops &stops) {
  { Ops::same_desc(cst) } -> std::convertible_to<bool>;
  {std::bool_constant<Ops::plain_runs>{}};
  {std::bool_constant<Ops::ascii_output>{}};
  requires !Ops::plain_runs || requires {
    { Ops::plain_run(in, n, out, n, stops) } -> std::same_as<plain_run_taken>;
    { Ops::illegal_unit_length(st, in, n) } -> std::same_as<size_t>;
    {std::bool_constant<Ops::ascii_plain>{}};
  };
};

// The descriptor that st holds in the role of Enc (&generic_state::from_enc or ::to_enc), whose
// slots the side reaches at every call; optional slots are tested for null.
template <const encoding_desc *generic_state::*Enc> struct descriptor_side {
  static constexpr bool touches_only_errno = false; // nothing is known of the descriptor
  static const encoding_desc *descriptor(const generic_state *st) { return st->*Enc; }
  static bool has_init_udata(const generic_state *st) {
    return descriptor(st)->init_udata != nullptr;
  }
  static int init_udata(const generic_state *st, void **udata) {
    return descriptor(st)->init_udata(udata);
  }
  static bool has_save_udata(const generic_state *st) {
    return descriptor(st)->save_udata != nullptr;
  }
  static void save_udata(const generic_state *st, void *udata) {
    descriptor(st)->save_udata(udata);
  }
  static bool has_restore_udata(const generic_state *st) {
    return descriptor(st)->restore_udata != nullptr;
  }
  static void restore_udata(const generic_state *st, void *udata) {
    descriptor(st)->restore_udata(udata);
  }
};

struct descriptor_source : descriptor_side<&generic_state::from_enc> {
  static int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return st->from_enc->read_char(st, in, left, inc);
  }
  static int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return st->from_enc->read_wchar(st, in, left, inc);
  }
  static int hex_to_int(const generic_state *st, uint32_t inc) {
    return st->from_enc->hex_to_int(inc);
  }
  static int inc_to_ucs4(const generic_state *st, uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
    return st->from_enc->inc_to_ucs4(ucs4, ucs4_len, inc);
  }
  static const uint32_t *illegal_prefix(const generic_state *st) {
    return st->from_enc->illegal_prefix;
  }
  static const uint32_t *non_id_prefix(const generic_state *st) {
    return st->from_enc->non_id_prefix;
  }
};

struct descriptor_target : descriptor_side<&generic_state::to_enc> {
  static constexpr bool ascii_output = false;
  static int output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return st->to_enc->output_char(st, inc, out, left);
  }
  static int output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return st->to_enc->output_wchar(st, inc, out, left);
  }
  static bool has_output_reset(const generic_state *st) {
    return st->to_enc->output_reset != nullptr;
  }
  static int output_reset(generic_state *st, unsigned char *out, size_t left) {
    return st->to_enc->output_reset(st, out, left);
  }
  static int ucs4_to_inc(const generic_state *st, uint32_t *inc, const uint32_t *ucs4, size_t len) {
    return st->to_enc->ucs4_to_inc(inc, ucs4, len);
  }
  static const uint32_t *non_id_chars(const generic_state *st) { return st->to_enc->non_id_chars; }
  static size_t non_id_chars_len(const generic_state *st) { return st->to_enc->non_id_chars_len; }
};

static_assert(source_side<descriptor_source>);
static_assert(target_side<descriptor_target>);

// The source's plain reader: read_wchar on a wide source, else read_char. The hex-escape step and
// the composing read use it; the loop's own read adds the composing read in front of it.
template <conversion_ops Ops>
inline int read_plain(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
  return st->from_wchar ? Ops::from::read_wchar(st, in, left, inc)
                        : Ops::from::read_char(st, in, left, inc);
}

} // namespace generic_engine
