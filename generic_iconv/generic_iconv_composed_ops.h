// The Ops of a source side and a target side (generic_iconv_ops.h), and what a fixed side, one
// that an encoding writes, is made of.
//
// Each encoding states once, as its sides, what the loop needs of it in either role; the sides live
// with their encodings, and the encoding's exported descriptor is made from them
// (generic_iconv_side_descriptor.h). A pair's specialised instance is
//   composed_ops<SOURCE_SIDE, TARGET_SIDE, &KERNEL_TABLE>
// whose loop calls the sides' operations directly. Without a kernel table (nullptr, the default)
// the pair has no plain runs; with one, its plain runs go through that table. The generic
// instance, generic_ops, is the pair of the descriptor-backed sides.
//
// A fixed source side may add what the pair's plain runs use to classify its bytes
// (gb18030_source, for one), and
//   size_t illegal_unit_length(const unsigned char *in, size_t left)
// where its bytes alone tell the illegal units: Ops::illegal_unit_length without the state;
// without it, the Ops reads the unit with read_char; and
//   static constexpr bool ascii_input = true
// where every byte below 0x80 is a character of its own, read without error, whose code has the
// UCS-4 form of that value: with a target of ascii_output, the pair's ASCII is then plain
// (Ops::ascii_plain). A fixed target side may add what the pair's plain runs use to write its
// forms.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_kernels.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

// The base of a fixed side of descriptor Desc: the descriptor's address, and the engine's own
// escape prefixes, which every descriptor of the system points to.
template <const encoding_desc *Desc> struct fixed_side {
  static constexpr const encoding_desc *descriptor(const generic_state *) { return Desc; }
  static constexpr const uint32_t *illegal_prefix(const generic_state *) {
    return GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX;
  }
  static constexpr const uint32_t *non_id_prefix(const generic_state *) {
    return GENERIC_NON_ID_UCS4_REPLACE_PREFIX;
  }
};

// For a fixed side whose descriptor has no private data: the hooks are absent, so the loop never
// calls the operations, which do nothing.
struct no_private_data {
  static constexpr bool has_init_udata(const generic_state *) { return false; }
  static constexpr bool has_save_udata(const generic_state *) { return false; }
  static constexpr bool has_restore_udata(const generic_state *) { return false; }
  static int init_udata(const generic_state *, void **) { return 1; }
  static void save_udata(const generic_state *, void *) {}
  static void restore_udata(const generic_state *, void *) {}
};

// For a fixed target side without a closing sequence.
struct no_output_reset {
  static constexpr bool has_output_reset(const generic_state *) { return false; }
  static int output_reset(generic_state *, unsigned char *, size_t) { return 0; }
};

template <source_side Source, target_side Target, kernel_table *Kernels = nullptr>
struct composed_ops {
  using from = Source;
  using to = Target;

  static constexpr bool same_desc(const generic_state *st) {
    return Source::descriptor(st) == Target::descriptor(st);
  }
  static constexpr bool plain_runs = [] {
    if constexpr (Kernels == nullptr)
      return false;
    else
      return Source::descriptor(nullptr) != Target::descriptor(nullptr) &&
             Source::touches_only_errno && Target::touches_only_errno &&
             !Source::has_save_udata(nullptr) && !Source::has_restore_udata(nullptr) &&
             !Target::has_save_udata(nullptr) && !Target::has_restore_udata(nullptr);
  }();
  static constexpr bool ascii_output = Target::ascii_output;
  static constexpr bool ascii_plain = [] {
    if constexpr (requires { requires Source::ascii_input; })
      return plain_runs && Target::ascii_output;
    else
      return false;
  }();

  static plain_run_taken plain_run(const unsigned char *in, size_t left, unsigned char *out,
                                   size_t room, const ascii_stops &stops) {
    if constexpr (Kernels != nullptr)
      return Kernels->run(in, left, out, room, stops);
    else
      return {};
  }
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
};

// The generic instance: any descriptor pair, each slot reached through the state.
using generic_ops = composed_ops<descriptor_source, descriptor_target>;

static_assert(conversion_ops<generic_ops>);

} // namespace generic_engine
