// An encoding's exported descriptor, made from its fixed source and target sides
// (generic_iconv_composed_ops.h), so that the sides are the one definition of the encoding:
//   constinit const encoding_desc NAME = generic_engine::descriptor_of<SOURCE_SIDE, TARGET_SIDE>();
// Each operation slot is the side's operation; a slot whose type has no state gets a wrapper that
// calls the operation without one (a fixed side ignores the state), and read_char gets one that
// checks the reader's precondition, which the loop meets by construction but a caller of the
// descriptor may not. A source side may also check its codes in the inc_to_ucs4 slot with
//   static void check_inc_to_ucs4(uint32_t inc)
// The hooks and closing sequence that the sides declare absent are null slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

// The slot wrappers are templates on the operation itself, not on its side, so that two sides
// that share an operation (a strict source and the lenient one it derives from) make descriptors
// that share the slot.

template <auto Read>
int checked_read_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                      uint32_t *inc) {
  ICV_ASSERT(st != NULL && inbuf != NULL && inbytesleft != 0 && st->_errno == 0);
  return Read(st, inbuf, inbytesleft, inc);
}

template <auto HexToInt> int hex_to_int_slot(uint32_t inc) {
  return HexToInt(nullptr, inc);
}

template <auto IncToUcs4, auto Check>
int inc_to_ucs4_slot(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc) {
  if constexpr (Check != nullptr)
    Check(inc);
  return IncToUcs4(nullptr, ucs4, ucs4_len, inc);
}

template <auto Ucs4ToInc> int ucs4_to_inc_slot(uint32_t *inc, const uint32_t *ucs4, size_t len) {
  return Ucs4ToInc(nullptr, inc, ucs4, len);
}

template <auto Init> int init_udata_slot(void **udata) {
  return Init(nullptr, udata);
}
template <auto Save> void save_udata_slot(void *udata) {
  Save(nullptr, udata);
}
template <auto Restore> void restore_udata_slot(void *udata) {
  Restore(nullptr, udata);
}

template <source_side Source> constexpr auto inc_to_ucs4_check() {
  if constexpr (requires { Source::check_inc_to_ucs4(uint32_t{}); })
    return &Source::check_inc_to_ucs4;
  else
    return nullptr;
}

// The descriptor whose source slots are those of Source and whose target slots those of Target:
// the two sides of one encoding (or a variant source, such as strict UTF-8, with the encoding's
// target side).
template <source_side Source, target_side Target> constexpr encoding_desc descriptor_of() {
  // The private data is the encoding's, whichever role it plays: one set of hooks.
  static_assert(Source::has_init_udata(nullptr) == Target::has_init_udata(nullptr) &&
                Source::has_save_udata(nullptr) == Target::has_save_udata(nullptr) &&
                Source::has_restore_udata(nullptr) == Target::has_restore_udata(nullptr));
  static_assert(Source::non_id_prefix(nullptr) == GENERIC_NON_ID_UCS4_REPLACE_PREFIX &&
                Source::illegal_prefix(nullptr) == GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX);
  encoding_desc desc{
      .non_id_chars = Target::non_id_chars(nullptr),
      .non_id_chars_len = Target::non_id_chars_len(nullptr),
      .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
      .non_id_prefix_len = sizeof GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
      .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
      .illegal_prefix_len = sizeof GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
      .hex_to_int = hex_to_int_slot<&Source::hex_to_int>,
      .init_udata = nullptr,
      .save_udata = nullptr,
      .restore_udata = nullptr,
      .read_char = checked_read_char<&Source::read_char>,
      .read_wchar = Source::read_wchar,
      .output_char = Target::output_char,
      .output_wchar = Target::output_wchar,
      .output_reset = nullptr,
      .inc_to_ucs4 = inc_to_ucs4_slot<&Source::inc_to_ucs4, inc_to_ucs4_check<Source>()>,
      .ucs4_to_inc = ucs4_to_inc_slot<&Target::ucs4_to_inc>,
  };
  if constexpr (Source::has_init_udata(nullptr))
    desc.init_udata = init_udata_slot<&Source::init_udata>;
  if constexpr (Source::has_save_udata(nullptr))
    desc.save_udata = save_udata_slot<&Source::save_udata>;
  if constexpr (Source::has_restore_udata(nullptr))
    desc.restore_udata = restore_udata_slot<&Source::restore_udata>;
  if constexpr (Target::has_output_reset(nullptr))
    desc.output_reset = Target::output_reset;
  return desc;
}

} // namespace generic_engine
