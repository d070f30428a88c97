// The descriptors' private-data checkpoints, over an Ops policy. The source's private data is
// checkpointed at the start of every character and rolled back when input it has read is given
// back (a call that fails inside a character, an escape attempt that fails, a composing read that
// leaves characters for the next read); the target's is checkpointed before every run of output
// and rolled back when the run fails. A side without the hook keeps no checkpoint.
#pragma once

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

template <conversion_ops Ops>
[[gnu::always_inline]] inline void checkpoint_source(generic_state *st) {
  if (Ops::from::has_save_udata(st))
    Ops::from::save_udata(st, st->from_enc_udata);
}

template <conversion_ops Ops>
[[gnu::always_inline]] inline void roll_back_source(generic_state *st) {
  if (Ops::from::has_restore_udata(st))
    Ops::from::restore_udata(st, st->from_enc_udata);
}

template <conversion_ops Ops>
[[gnu::always_inline]] inline void checkpoint_target(generic_state *st) {
  if (Ops::to::has_save_udata(st))
    Ops::to::save_udata(st, st->to_enc_udata);
}

template <conversion_ops Ops>
[[gnu::always_inline]] inline void roll_back_target(generic_state *st) {
  if (Ops::to::has_restore_udata(st))
    Ops::to::restore_udata(st, st->to_enc_udata);
}

} // namespace generic_engine
