#include "target_codes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "charset_names.h"

namespace icv {

namespace {

// The bytes of an internal code that holds them packed big-endian, as every member of the GB18030
// family's does: one, two or four (0 is the one byte NUL).
std::size_t packed_length(std::uint32_t inc) {
  return inc <= 0xFF ? 1 : inc <= 0xFFFF ? 2 : 4;
}

} // namespace

std::optional<target_codes> target_codes::of(const icv_host::module &m, std::string_view target) {
  // The descriptor that the target's modules export, by the set's name.
  constexpr std::pair<std::string_view, const char *> exported[] = {
      {"GB18030", "gb18030_desc"},
      {"GB18030-2005", "gb18030_2005_desc"},
      {"GB18030-2022", "gb18030_2022_desc"},
      {"GBK", "gbk_desc"},
      {"GB2312", "gb2312_desc"},
  };
  const auto named = std::ranges::find_if(
      exported, [&](const auto &e) { return same_name(e.first, canonical_charset(target)); });
  if (named == std::end(exported))
    return std::nullopt;
  const encoding_desc *desc = m.descriptor(named->second);
  if (desc == nullptr || desc->ucs4_to_inc == nullptr)
    return std::nullopt;
  return target_codes(desc);
}

target_codes::target_codes(const encoding_desc *desc) : desc_(desc), plane_(0x10000) {}

std::size_t target_codes::written_length(char32_t code_point) const {
  if (code_point >= plane_.size())
    return look_up(code_point);
  std::uint8_t &known = plane_[code_point];
  if (known == 0)
    known = static_cast<std::uint8_t>(look_up(code_point) + 1);
  return known - 1u;
}

std::size_t target_codes::look_up(char32_t code_point) const {
  const std::uint32_t ucs4 = code_point;
  std::uint32_t incs[128]; // the room that the engine gives a character's codes
  const int stored = desc_->ucs4_to_inc(incs, &ucs4, sizeof ucs4);
  if (stored <= 0)
    return 0;
  std::size_t length = 0;
  for (int i = 0; i < stored / 4; ++i)
    length += packed_length(incs[i]);
  return length;
}

} // namespace icv
