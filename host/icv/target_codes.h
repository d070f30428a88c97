// Which characters the target of a module has a code for, and how many bytes the module writes
// for each, from the target's descriptor that the module exports (public data, laid out as
// encoding_desc): its ucs4_to_inc refuses a character that the target cannot represent, which
// is what makes the module's conversion count the character as non-identical, and its internal
// code is what the target writes. So the converter tells such characters by their code points
// without converting anything again. Known for the targets that lack characters, the members of
// the GB18030 family, whose modules export their descriptors (gb18030_desc, gb18030_2005_desc,
// gb18030_2022_desc, gbk_desc, gb2312_desc), each with the bytes packed big-endian as its
// internal code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/icv_host.h"

namespace icv {

class target_codes {
public:
  // The codes of the module's target, or none when the module exports no descriptor of it that
  // icv knows.
  static std::optional<target_codes> of(const icv_host::module &m, std::string_view target);

  // The bytes that the target writes for the character with that code point; 0 when the target
  // has no code for it.
  std::size_t written_length(char32_t code_point) const;

private:
  explicit target_codes(const encoding_desc *desc);
  std::size_t look_up(char32_t code_point) const;

  const encoding_desc *desc_;
  // The lengths of the Basic Multilingual Plane, each looked up in the descriptor once, when it
  // is first asked for: 0 not yet, otherwise the length plus one.
  mutable std::vector<std::uint8_t> plane_;
};

} // namespace icv
