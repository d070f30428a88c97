// The generic instance of the engine: _generic_iconv, running the templates of generic_iconv_loop.h
// with generic_ops (the descriptor-backed sides, which reach the slots through the state's
// pointers), unless the state has its own instance (st->conversion); and the composition table's
// match, which every instance calls.
#include "generic_iconv/generic_iconv.h"

#include <cstring>

#include "generic_iconv/generic_iconv_composed_ops.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_loop.h"
#include "generic_iconv/icv_assert.h"

using generic_engine::generic_ops;

size_t _generic_iconv(generic_state *st, const char **inbuf, size_t *inbytesleft, char **outbuf,
                      size_t *outbytesleft) {
  // A null state goes to the generic instance, which refuses it with EBADF.
  if (st != nullptr && st->conversion != nullptr)
    return st->conversion(st, inbuf, inbytesleft, outbuf, outbytesleft);
  return generic_engine::generic_iconv_call<generic_ops>(st, inbuf, inbytesleft, outbuf,
                                                         outbytesleft);
}

int compose_match(const uint32_t *buf, unsigned buf_len, const compose_entry *tab,
                  unsigned comp_len, uint32_t *inc) {
  ICV_ASSERT(buf_len && comp_len && inc);
  for (unsigned e = 0; e < comp_len; ++e) {
    const compose_entry &entry = tab[e];
    if (entry.seq_len < buf_len)
      continue;
    if (std::memcmp(entry.seq, buf, GENERIC_CODE_BYTES * buf_len) != 0)
      continue;
    if (entry.seq_len == buf_len) {
      *inc = entry.composed;
      return 1;
    }
    return 0;
  }
  return -1;
}
