// The module entry points, written once for any pair of encodings. _icv_iconv, _icv_close and
// _icv_iconvctl work with whatever descriptors a handle holds; a module's glue defines the entry
// points that make handles, _icv_open, _icv_open_attr and _icv_iconvstr, by naming its pair and
// handing it to icv_open_pair and icv_iconvstr_pair, so that nothing here calls up into the glue.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv.h"

// A module's pair: the descriptors that its handles hold and the instance of the loop that they
// run (null: the generic instance).
struct module_pair {
  const encoding_desc *from_enc;
  const encoding_desc *to_enc;
  conversion_fn_t conversion;
};

// Makes a handle of the pair with the behaviour flags given (_icv_open_attr's contract; _icv_open
// is flags 0): a zero-filled state opened in the engine, running the pair's instance of the loop.
// On failure nothing stays allocated or loaded, and the result is ICV_INVALID_HANDLE with errno as
// the failing step set it (ENOMEM).
[[nodiscard]] generic_state *icv_open_pair(const module_pair &pair, int flags);

// _icv_iconvstr's contract, on a handle of the pair made for the call.
size_t icv_iconvstr_pair(const module_pair &pair, const char *inarray, size_t *inlen,
                         char *outarray, size_t *outlen, int flags);
