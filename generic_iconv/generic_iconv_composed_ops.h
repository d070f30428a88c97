// The Ops of a fixed descriptor pair, composed of a source side and a target side.
//
// Each encoding states once, as a side, what the loop needs of it in either role; the sides live
// with their encodings, and a pair's specialised instance is
//   composed_ops<SOURCE_SIDE, TARGET_SIDE, &KERNEL_TABLE>
// whose members call the sides' operations directly. Without a kernel table (nullptr, the
// default) the pair has no plain runs; with one, its plain runs go through that table.
//
// Every member of a side is static.
//
//   Both sides:
//   static constexpr const encoding_desc *desc
//       the descriptor the side stands for; its data slots (prefixes, replacement characters) are
//       read from it, and its operation slots are the side's operations with their checks.
//   static constexpr bool has_init_udata, has_save_udata, has_restore_udata
//       whether the descriptor fills the slot; the operations below exist only where it does:
//   int init_udata(void **udata), void save_udata(void *udata), void restore_udata(void *udata)
//   static constexpr bool touches_only_errno
//       true promises that the side's operations set no field of the state but _errno, so that
//       plain runs may take characters without the state (generic_iconv_plain_run.h).
//
//   Source side:
//   int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//   int read_wchar(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc)
//   int hex_to_int(uint32_t inc)
//   int inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc)
//       the slots of the same names, without the checks of their preconditions (which the loop
//       meets by construction). A source side may add what the pair's plain runs use to classify
//       its bytes (gb18030_source, for one), and
//   size_t illegal_unit_length(const unsigned char *in, size_t left)
//       where its bytes alone tell the illegal units: Ops::illegal_unit_length
//       (generic_iconv_ops.h) without the state; without it, the Ops reads the unit with read_char.
//
//   Target side:
//   int output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//   int output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left)
//   int ucs4_to_inc(uint32_t *inc, const uint32_t *ucs4, size_t len)
//       the slots of the same names.
//   static constexpr bool has_output_reset, and int output_reset(generic_state *st,
//       unsigned char *out, size_t left) where it is true.
//   static constexpr bool ascii_output
//       the promise of Ops::ascii_output (generic_iconv_ops.h) for output_char.
//   A target side may add what the pair's plain runs use to write its forms.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_kernels.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

// What both sides have: the descriptor and the private-data hooks.
template <class Side>
concept encoding_side = requires(void **udata_slot, void *udata) {
  {std::integral_constant<const encoding_desc *, Side::desc>{}};
  {std::bool_constant<Side::touches_only_errno>{}};
  {std::bool_constant<Side::has_init_udata>{}};
  {std::bool_constant<Side::has_save_udata>{}};
  {std::bool_constant<Side::has_restore_udata>{}};
  requires !Side::has_init_udata || requires {
    { Side::init_udata(udata_slot) } -> std::same_as<int>;
  };
  requires !Side::has_save_udata || requires {
    Side::save_udata(udata);
  };
  requires !Side::has_restore_udata || requires {
    Side::restore_udata(udata);
  };
};

template <class Side>
concept source_side = encoding_side<Side> &&
    requires(generic_state *st, const unsigned char *in, size_t left, uint32_t code, uint32_t *inc,
             uint32_t *ucs4, size_t *ucs4_len) {
  { Side::read_char(st, in, left, inc) } -> std::same_as<int>;
  { Side::read_wchar(st, in, left, inc) } -> std::same_as<int>;
  { Side::hex_to_int(code) } -> std::same_as<int>;
  { Side::inc_to_ucs4(ucs4, ucs4_len, code) } -> std::same_as<int>;
};

template <class Side>
concept target_side = encoding_side<Side> &&
    requires(generic_state *st, uint32_t code, uint32_t *inc, const uint32_t *ucs4, size_t n,
             unsigned char *out) {
  { Side::output_char(st, code, out, n) } -> std::same_as<int>;
  { Side::output_wchar(st, code, out, n) } -> std::same_as<int>;
  { Side::ucs4_to_inc(inc, ucs4, n) } -> std::same_as<int>;
  {std::bool_constant<Side::ascii_output>{}};
  {std::bool_constant<Side::has_output_reset>{}};
  requires !Side::has_output_reset || requires {
    { Side::output_reset(st, out, n) } -> std::same_as<int>;
  };
};

// For a side whose descriptor has no private data.
struct no_private_data {
  static constexpr bool has_init_udata = false;
  static constexpr bool has_save_udata = false;
  static constexpr bool has_restore_udata = false;
};

template <source_side Source, target_side Target, kernel_table *Kernels = nullptr>
struct composed_ops {
  static constexpr bool same_desc(const generic_state *) { return Source::desc == Target::desc; }
  static constexpr bool plain_runs = Kernels != nullptr && Source::desc != Target::desc &&
                                     Source::touches_only_errno && Target::touches_only_errno &&
                                     !Source::has_save_udata && !Source::has_restore_udata &&
                                     !Target::has_save_udata && !Target::has_restore_udata;
  static plain_run_taken plain_run(const unsigned char *in, size_t left, unsigned char *out,
                                   size_t room, const ascii_stops &stops) {
    if constexpr (Kernels != nullptr)
      return Kernels->run(in, left, out, room, stops);
    else
      return {};
  }
  static constexpr bool ascii_output = Target::ascii_output;
  static size_t illegal_unit_length(generic_state *st, const unsigned char *in, size_t left) {
    if constexpr (requires { Source::illegal_unit_length(in, left); }) {
      return Source::illegal_unit_length(in, left);
    } else {
      uint32_t code = INC_NONE;
      const int read = Source::read_char(st, in, left, &code);
      const bool illegal = st->_errno == EILSEQ && read > 0;
      st->_errno = 0;
      return illegal ? static_cast<size_t>(read) : 0;
    }
  }

  // Source side.
  static int from_read_char(generic_state *st, const unsigned char *in, size_t left,
                            uint32_t *inc) {
    return Source::read_char(st, in, left, inc);
  }
  static int from_read_wchar(generic_state *st, const unsigned char *in, size_t left,
                             uint32_t *inc) {
    return Source::read_wchar(st, in, left, inc);
  }
  static int from_hex_to_int(const generic_state *, uint32_t inc) {
    return Source::hex_to_int(inc);
  }
  static const uint32_t *from_illegal_prefix(const generic_state *) {
    return Source::desc->illegal_prefix;
  }
  static const uint32_t *from_non_id_prefix(const generic_state *) {
    return Source::desc->non_id_prefix;
  }
  static int from_inc_to_ucs4(const generic_state *, uint32_t *ucs4, size_t *ucs4_len,
                              uint32_t inc) {
    return Source::inc_to_ucs4(ucs4, ucs4_len, inc);
  }
  static constexpr bool from_has_init_udata(const generic_state *) {
    return Source::has_init_udata;
  }
  static int from_init_udata(generic_state *st) {
    if constexpr (Source::has_init_udata)
      return Source::init_udata(&st->from_enc_udata);
    else
      return 1;
  }
  static constexpr bool from_has_save_udata(const generic_state *) {
    return Source::has_save_udata;
  }
  static void from_save_udata(generic_state *st) {
    if constexpr (Source::has_save_udata)
      Source::save_udata(st->from_enc_udata);
  }
  static constexpr bool from_has_restore_udata(const generic_state *) {
    return Source::has_restore_udata;
  }
  static void from_restore_udata(generic_state *st) {
    if constexpr (Source::has_restore_udata)
      Source::restore_udata(st->from_enc_udata);
  }

  // Target side.
  static int to_output_char(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return Target::output_char(st, inc, out, left);
  }
  static int to_output_wchar(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
    return Target::output_wchar(st, inc, out, left);
  }
  static constexpr bool to_has_output_reset(const generic_state *) {
    return Target::has_output_reset;
  }
  static int to_output_reset(generic_state *st, unsigned char *out, size_t left) {
    if constexpr (Target::has_output_reset)
      return Target::output_reset(st, out, left);
    else
      return 0;
  }
  static int to_ucs4_to_inc(const generic_state *, uint32_t *inc, const uint32_t *ucs4,
                            size_t len) {
    return Target::ucs4_to_inc(inc, ucs4, len);
  }
  static const uint32_t *to_non_id_chars(const generic_state *) {
    return Target::desc->non_id_chars;
  }
  static size_t to_non_id_chars_len(const generic_state *) {
    return Target::desc->non_id_chars_len;
  }
  static constexpr bool to_has_init_udata(const generic_state *) { return Target::has_init_udata; }
  static int to_init_udata(generic_state *st) {
    if constexpr (Target::has_init_udata)
      return Target::init_udata(&st->to_enc_udata);
    else
      return 1;
  }
  static constexpr bool to_has_save_udata(const generic_state *) { return Target::has_save_udata; }
  static void to_save_udata(generic_state *st) {
    if constexpr (Target::has_save_udata)
      Target::save_udata(st->to_enc_udata);
  }
  static constexpr bool to_has_restore_udata(const generic_state *) {
    return Target::has_restore_udata;
  }
  static void to_restore_udata(generic_state *st) {
    if constexpr (Target::has_restore_udata)
      Target::restore_udata(st->to_enc_udata);
  }
};

} // namespace generic_engine
