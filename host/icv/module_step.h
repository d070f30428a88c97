// The target's module as the second step of a chain through UTF-8: a member of the GB18030
// family converted from another one by the source's module to UTF-8 and this module from it.
// The module never stops at a character that its target lacks (it counts it and goes on by its
// flags), so the step finds such characters by the target's codes (target_codes.h) before they
// reach it, and refuses them as iconv(3) does; the chain then treats them by its flags, escaping
// the bytes of the character in the input. A target of every plane (GB18030-2005, GB18030-2022)
// lacks no character, and nothing is looked for; with //TRANSLIT the module transliterates what
// the target lacks itself, and the step refuses nothing either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/icv_host.h"
#include "target_codes.h"
#include "target_step.h"

namespace icv {

class module_step : public target_step {
public:
  // m: the module from UTF-8 to the target, which the module's name gives; flags: the handle's,
  // of which the escapes to restore (--unhex) and transliteration act here. Throws fatal_error
  // when the module exports no descriptor of its target.
  module_step(const icv_host::module &m, const std::string &target, int flags);

  icv_host::call_result convert(char **in, std::size_t *inleft, char **out,
                                std::size_t *outleft) override;
  icv_host::call_result reset(char **out, std::size_t *outleft) override;

private:
  std::size_t lacking_at(const char *utf8, std::size_t length) const;

  icv_host::handle handle_;
  std::optional<target_codes> codes_; // where the target may lack what the module is given
};

} // namespace icv
