// The loop body of generic_iconv_loop.h instantiated with the GB18030 to UTF-8 Ops, so that the
// descriptor operations are inlined into it.
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"

#include "generic_iconv/generic_iconv_loop.h"

// The state is reached only through st during the call (the caller's buffers and pointers are never
// inside a handle, nor the descriptors' tables), so a byte written to the output does not make the
// compiler read the state's fields again.
[[gnu::flatten]] size_t gb18030_utf8_iconv(generic_state *__restrict st, const char **inbuf,
                                           size_t *inbytesleft, char **outbuf,
                                           size_t *outbytesleft) {
  return generic_engine::generic_iconv_call<gb18030_utf8_ops>(st, inbuf, inbytesleft, outbuf,
                                                              outbytesleft);
}
