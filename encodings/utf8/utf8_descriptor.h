// The slots of a UTF-8 descriptor, filled once for utf8_desc and utf8_strict_desc, which differ
// only in the byte reader. UTF-8 output has no shift states: there is no private data to
// checkpoint and no closing sequence, so those slots are null.
#pragma once

#include "encodings/encoding_common.h"
#include "encodings/utf8/utf8.h"

namespace detail {

constexpr encoding_desc utf8_descriptor_reading_with(read_char_fn read_char) {
  return {
      .non_id_chars = NON_ID_CHAR,
      .non_id_chars_len = sizeof NON_ID_CHAR,
      .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
      .non_id_prefix_len = sizeof GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
      .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
      .illegal_prefix_len = sizeof GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
      .hex_to_int = ascii_hex_to_int,
      .init_udata = init_unicode_udata,
      .save_udata = nullptr,
      .restore_udata = nullptr,
      .read_char = read_char,
      .read_wchar = read_utf8_wchar,
      .output_char = output_utf8_char,
      .output_wchar = output_utf8_wchar,
      .output_reset = nullptr,
      .inc_to_ucs4 = dummy_inc_to_ucs4,
      .ucs4_to_inc = dummy_ucs4_to_inc,
  };
}

} // namespace detail
