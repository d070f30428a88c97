// The generic instance of the engine: _generic_iconv and the internal operations, all running the
// templates of generic_iconv_loop.h with generic_ops (the descriptor-backed sides, which reach the
// slots through the state's pointers). _generic_iconv hands a state with its own instance
// (st->conversion) to it.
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

void generic_output_str(generic_state *st, const uint32_t *incs, size_t len, char **outbuf,
                        size_t *outbytesleft) {
  generic_engine::output_str<generic_ops>(st, incs, len, outbuf, outbytesleft);
}

void incs_to_incs(generic_state *st, uint32_t *out, size_t *out_len, const uint32_t *src,
                  size_t src_len) {
  generic_engine::incs_to_incs<generic_ops>(st, out, out_len, src, src_len);
}

int process_non_identical(generic_state *st, uint32_t *stage, size_t *stage_len,
                          const unsigned char *in, size_t in_len, const uint32_t *ucs4,
                          size_t ucs4_len) {
  return generic_engine::process_non_identical<generic_ops>(st, stage, stage_len, in, in_len, ucs4,
                                                            ucs4_len);
}

void replace_with_hex_string(generic_state *st, uint32_t *stage, size_t *stage_len,
                             const unsigned char *in, size_t in_len, int prefix) {
  generic_engine::replace_with_hex_string<generic_ops>(st, stage, stage_len, in, in_len, prefix);
}

int generic_read_compose_char(generic_state *st, const unsigned char *in, size_t left,
                              uint32_t *inc) {
  return generic_engine::read_compose_char<generic_ops>(st, in, left, inc);
}

int compose_match(const uint32_t *buf, unsigned buf_len, const compose_entry *tab,
                  unsigned comp_len, uint32_t *inc) {
  ICV_ASSERT(buf_len && comp_len && inc);
  for (unsigned e = 0; e < comp_len; ++e) {
    const compose_entry &entry = tab[e];
    if (entry.seq_len < buf_len)
      continue;
    if (std::memcmp(entry.seq, buf, 4u * buf_len) != 0)
      continue;
    if (entry.seq_len == buf_len) {
      *inc = entry.composed;
      return 1;
    }
    return 0;
  }
  return -1;
}
