// The module entry points other than _icv_open, written once for any pair of encodings: they work
// with whatever descriptors a handle holds. A module's glue defines _icv_open by naming its pair
// and handing it to icv_open_with.
#pragma once

#include "generic_iconv/generic_iconv.h"

// Makes a handle converting from from_enc to to_enc: a zero-filled state opened in the engine,
// running the instance of the loop given as conversion (null: the generic instance). On failure
// nothing stays allocated or loaded, and the result is ICV_INVALID_HANDLE with errno as the
// failing step set it (ENOMEM).
[[nodiscard]] generic_state *icv_open_with(const encoding_desc *from_enc,
                                           const encoding_desc *to_enc, conversion_fn_t conversion);
