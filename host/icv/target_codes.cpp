#include "target_codes.h"

#include <cstdint>

#include "charset_names.h"

namespace icv {

namespace {

// The bytes of an internal code that holds them packed big-endian, as GB18030's does: one, two or
// four (0 is the one byte NUL).
std::size_t packed_length(std::uint32_t inc) {
  return inc <= 0xFF ? 1 : inc <= 0xFFFF ? 2 : 4;
}

// The bytes of the UTF-8 form of a UCS-4 value.
std::size_t utf8_length(std::uint32_t value) {
  return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
}

} // namespace

std::optional<target_codes> target_codes::of(const icv_host::module &m, std::string_view target) {
  struct known_target {
    std::string_view name;
    const char *descriptor;
    code_form form;
  };
  static constexpr known_target known[] = {{"GB18030", "gb18030_desc", code_form::packed_bytes},
                                           {"UTF-8", "utf8_desc", code_form::ucs4}};
  for (const known_target &k : known) {
    if (!same_name(target, k.name))
      continue;
    const encoding_desc *desc = m.descriptor(k.descriptor);
    if (desc == nullptr || desc->ucs4_to_inc == nullptr)
      return std::nullopt;
    return target_codes(desc, k.form);
  }
  return std::nullopt;
}

std::size_t target_codes::written_length(char32_t code_point) const {
  const std::uint32_t ucs4 = code_point;
  std::uint32_t incs[128]; // the room that the engine gives a character's codes
  const int stored = desc_->ucs4_to_inc(incs, &ucs4, sizeof ucs4);
  if (stored <= 0)
    return 0;
  std::size_t length = 0;
  for (int i = 0; i < stored / 4; ++i)
    length += form_ == code_form::packed_bytes ? packed_length(incs[i]) : utf8_length(incs[i]);
  return length;
}

} // namespace icv
