// The second step of a chain through UTF-8 (iconv_chain.h): from UTF-8 to the chain's target,
// as iconv(3) converts, stopping with EILSEQ at a character that the target has no code for, so
// that the chain decides what becomes of it. Made by iconv(3) (iconv_step) or by the target's
// module (module_step.h).
#pragma once

#include <cstddef>

#include "host/icv_host.h"

namespace icv {

class target_step {
public:
  virtual ~target_step() = default;
  // Converts whole UTF-8 characters: advances *in and *out as iconv(3) does, and fails with
  // E2BIG, or with EILSEQ and *in at a character that the target lacks.
  virtual icv_host::call_result convert(char **in, std::size_t *inleft, char **out,
                                        std::size_t *outleft) = 0;
  // Writes out what the step holds and starts anew.
  virtual icv_host::call_result reset(char **out, std::size_t *outleft) = 0;
};

} // namespace icv
