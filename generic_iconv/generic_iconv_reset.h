// The reset (generic_iconv_reset, with the composition step), over an Ops policy.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/generic_iconv_ops.h"
#include "generic_iconv/generic_iconv_output.h"
#include "generic_iconv/icv_assert.h"

namespace generic_engine {

template <class Ops> inline size_t reset(generic_state *st, char **outbuf, size_t *outbytesleft) {
  if (outbuf != nullptr && *outbuf != nullptr) {
    // Step 1.1, 1.2.
    st->_errno = 0;
    if (Ops::from_has_restore_udata(st))
      Ops::from_restore_udata(st);
    uint32_t stage[GENERIC_RESET_STAGE_CODES];
    // Step 1.3: the pending escape characters, as text.
    if (st->esc_buf_len > 0) {
      write_source_codes<Ops>(st, stage, st->esc_buf, static_cast<size_t>(st->esc_buf_len), outbuf,
                              outbytesleft);
      if (st->_errno == E2BIG) {
        errno = E2BIG;
        return static_cast<size_t>(-1);
      }
      st->esc_buf_len = 0;
    }
    // Step 1.4: the open composition match, as the separate characters it was read as.
    if (st->compose_buf_len > 0) {
      ICV_ASSERT_TEXT(!Ops::same_desc(st), "st->from_enc != st->to_enc");
      size_t stage_len = 0;
      incs_to_incs<Ops>(st, stage, &stage_len, st->compose_buf, st->compose_buf_len * 4u);
      output_str<Ops>(st, stage, stage_len, outbuf, outbytesleft);
      if (st->_errno == E2BIG) {
        errno = E2BIG;
        return static_cast<size_t>(-1);
      }
      st->compose_buf_len = 0;
    }
    // Step 1.5: the target's closing sequence.
    if (Ops::to_has_output_reset(st)) {
      const int written =
          Ops::to_output_reset(st, reinterpret_cast<unsigned char *>(*outbuf), *outbytesleft);
      if (st->_errno == E2BIG) {
        errno = E2BIG;
        return static_cast<size_t>(-1);
      }
      if (written > 0) {
        *outbuf += written;
        *outbytesleft -= static_cast<size_t>(written);
      }
    }
  }
  // Steps 2 to 4.
  st->_errno = 0;
  if (Ops::from_has_init_udata(st))
    (void)Ops::from_init_udata(st);
  if (Ops::to_has_init_udata(st))
    (void)Ops::to_init_udata(st);
  return 0;
}

} // namespace generic_engine
