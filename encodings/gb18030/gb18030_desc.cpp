#include "encodings/encoding_common.h"
#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "encodings/gb18030/gb18030_wide.h"

// GB18030 has no private data and no closing sequence, so those slots stay null.
extern "C" const encoding_desc gb18030_desc = {
    .non_id_chars = GENERIC_UCS4_NON_ID_CHARS,
    .non_id_chars_len = sizeof GENERIC_UCS4_NON_ID_CHARS,
    .non_id_prefix = GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
    .non_id_prefix_len = sizeof GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
    .illegal_prefix = GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
    .illegal_prefix_len = sizeof GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
    .hex_to_int = ascii_hex_to_int,
    .init_udata = nullptr,
    .save_udata = nullptr,
    .restore_udata = nullptr,
    .read_char = detail::read_gb18030_char,
    .read_wchar = detail::read_gb18030_wchar,
    .output_char = detail::output_gb18030_char,
    .output_wchar = detail::output_gb18030_wchar,
    .output_reset = nullptr,
    .inc_to_ucs4 = detail::gb18030_inc_to_ucs4,
    .ucs4_to_inc = detail::ucs4_to_gb18030_inc,
};
