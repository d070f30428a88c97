#include "utf8_units.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "encodings/utf8/utf8_bytes.h"
#include "translation.h"

namespace icv {

namespace {

bool is_continuation(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// What makes a continuation byte out of the second byte's range illegal after this lead.
illegal_kind out_of_range(unsigned char lead) {
  if (lead == 0xED)
    return illegal_kind::surrogate;
  if (lead == 0xF4)
    return illegal_kind::beyond_unicode;
  return illegal_kind::overlong; // E0 80-9F, F0 80-8F
}

[[noreturn]] void not_refused(const char *what) {
  throw std::logic_error(std::string("the module refused ") + what);
}

class utf8_units final : public source_classifier {
public:
  illegal_unit classify_illegal(std::span<const unsigned char> bytes) const override {
    if (bytes.empty())
      throw std::logic_error("illegal unit of no bytes");
    const unsigned char first = bytes[0];
    if (first < 0x80)
      not_refused("a one-byte character");
    const encodings::utf8_strict_unit unit =
        encodings::utf8_strict_unit_at(bytes.data(), bytes.size());
    switch (unit.kind) {
    case encodings::utf8_unit_kind::character:
      not_refused("a well-formed character");
    case encodings::utf8_unit_kind::cut_off:
      not_refused("an incomplete character as illegal");
    case encodings::utf8_unit_kind::illegal:
      break;
    }
    // The kind of the unit is told by the byte after it: none for a byte that begins nothing, a
    // second byte out of its lead's range, or a later byte that is no continuation.
    if (encodings::utf8_strict_lead_of(first).length == 0)
      return {1, first == 0xC0 || first == 0xC1 ? illegal_kind::overlong
                                                : illegal_kind::bad_lead_byte};
    if (unit.length == 1 && is_continuation(bytes[1]))
      return {1, out_of_range(first)};
    return {unit.length, illegal_kind::cut_off};
  }

  std::string describe(illegal_kind kind, std::span<const unsigned char>) const override {
    switch (kind) {
    case illegal_kind::bad_lead_byte:
      return _("byte that begins no character");
    case illegal_kind::truncated:
      return _("character cut off by the end of the input");
    case illegal_kind::cut_off:
      return _("character cut off by a byte that cannot continue it");
    case illegal_kind::overlong:
      return _("start of an over-long form");
    case illegal_kind::surrogate:
      return _("start of the form of a surrogate code point");
    case illegal_kind::beyond_unicode:
      return _("start of a value above U+10FFFF");
    case illegal_kind::bad_trail_byte:
    case illegal_kind::lone_lead_byte:
    case illegal_kind::unmapped:
    case illegal_kind::supplementary:
    case illegal_kind::unclassified:
      break; // kinds of the GB18030 family, and of no classifier
    }
    return _("illegal sequence");
  }

  std::size_t character_length(std::span<const unsigned char> bytes) const override {
    const std::size_t length = encodings::utf8_strict_lead_of(bytes[0]).length;
    return length == 0 ? 1 : length;
  }

  std::optional<char32_t> code_point(std::span<const unsigned char> character) const override {
    if (character.empty() || character.size() > 4)
      return std::nullopt;
    return encodings::utf8_strict_value(character.data(), static_cast<unsigned>(character.size()));
  }

  std::size_t complete_prefix(std::span<const unsigned char> bytes) const override {
    // Only a lead byte in the three bytes before a cut can begin a sequence that the cut ends
    // too early: one followed up to the cut by continuation bytes alone, fewer than it needs
    // (a byte that cannot continue it settles it as illegal). The cut then moves before it.
    constexpr std::size_t look_back = 16;
    std::size_t cut = bytes.size();
    for (std::size_t j = cut; j > 0 && cut - j < 3;) {
      --j;
      const std::size_t length = encodings::utf8_strict_lead_of(bytes[j]).length;
      if (length < 2 || j + length <= cut)
        continue;
      if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                       bytes.begin() + static_cast<std::ptrdiff_t>(cut), is_continuation))
        continue;
      cut = j;
      if (bytes.size() - cut > look_back)
        return bytes.size();
    }
    return cut;
  }

  unsigned char illegal_byte() const override { return 0xFF; }
};

} // namespace

const source_classifier &utf8_classifier() {
  static const utf8_units units;
  return units;
}

} // namespace icv
