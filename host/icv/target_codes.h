// Which characters the target of a module has a code for, and how many bytes the module writes
// for each, from the target's descriptor that the module exports (public data, laid out as
// encoding_desc): its ucs4_to_inc refuses a character that the target cannot represent, which
// is what makes the module's conversion count the character as non-identical, and its internal
// code is what the target writes. So the converter tells such characters by their code points
// without converting anything again. Known for the targets whose descriptors the public headers
// name: GB18030 (gb18030_desc; internal code the bytes packed big-endian) and UTF-8 (utf8_desc;
// internal code the UCS-4 value).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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
  enum class code_form { packed_bytes, ucs4 };
  target_codes(const encoding_desc *desc, code_form form) : desc_(desc), form_(form) {}

  const encoding_desc *desc_;
  code_form form_;
};

} // namespace icv
