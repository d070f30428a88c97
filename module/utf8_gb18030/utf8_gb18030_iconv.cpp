// The loop body of generic_iconv_loop.h instantiated with the UTF-8 to GB18030 Ops, so that the
// descriptor operations are inlined into it.
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"

#include "generic_iconv/generic_iconv_loop.h"

// Both sides promise what plain runs need, so runs go through the pair's kernels.
static_assert(utf8_gb18030_ops::plain_runs);

// The state is reached only through st during the call (see gb18030_utf8_iconv.cpp).
[[gnu::flatten]] size_t utf8_gb18030_iconv(generic_state *__restrict st, const char **inbuf,
                                           size_t *inbytesleft, char **outbuf,
                                           size_t *outbytesleft) {
  return generic_engine::generic_iconv_call<utf8_gb18030_ops>(st, inbuf, inbytesleft, outbuf,
                                                              outbytesleft);
}
