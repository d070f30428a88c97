#include "ascii_sparing_units.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb2312/gb2312_bytes.h"
#include "encodings/gbk/gbk_bytes.h"
#include "gb18030_units.h"
#include "translation.h"

namespace icv {

namespace {

using read_unit_fn = gb18030::unit (*)(const unsigned char *bytes, std::size_t left);

class ascii_sparing_units final : public source_classifier {
public:
  // read: the grammar; bound: every byte below it is a character of its own, never a byte of a
  // longer one; name: the set, as reports name it.
  constexpr ascii_sparing_units(read_unit_fn read, unsigned char bound, std::string_view name)
      : read_(read), bound_(bound), name_(name) {}

  illegal_unit classify_illegal(std::span<const unsigned char> bytes) const override {
    if (bytes.empty())
      throw std::logic_error("illegal unit of no bytes");
    const gb18030::unit unit = read_(bytes.data(), bytes.size());
    switch (unit.kind) {
    case gb18030::unit_kind::illegal:
      if (unit.length > 1)
        return {unit.length, illegal_kind::bad_trail_byte};
      // A lead byte alone is cut off where nothing follows it; any other byte is illegal there.
      return {1, read_(bytes.data(), 1).kind == gb18030::unit_kind::cut_off
                     ? illegal_kind::lone_lead_byte
                     : illegal_kind::bad_lead_byte};
    case gb18030::unit_kind::cut_off:
      throw std::logic_error("the module refused an incomplete character as illegal");
    case gb18030::unit_kind::character:
      break;
    }
    if (unit.length == 1)
      throw std::logic_error("the module refused a one-byte character");
    return {unit.length, illegal_kind::unmapped};
  }

  std::string describe(illegal_kind kind, std::span<const unsigned char> bytes) const override {
    if (kind == illegal_kind::lone_lead_byte)
      return _("lead byte that the next byte cannot follow");
    if (kind == illegal_kind::unmapped && bytes.size() == 2)
      return _("well-formed two-byte code without a character in ") + std::string(name_);
    return icv::describe(kind, bytes); // the words of the kinds that the 2000 edition has too
  }

  std::size_t character_length(std::span<const unsigned char> bytes) const override {
    const gb18030::unit unit = read_(bytes.data(), bytes.size());
    if (unit.kind != gb18030::unit_kind::character)
      throw std::logic_error("the module accepted what is no character");
    return unit.length;
  }

  std::optional<char32_t> code_point(std::span<const unsigned char> character) const override {
    if (character.size() == 1 && character[0] < 0x80)
      return character[0];
    return std::nullopt; // the other code points are in the module's tables
  }

  std::size_t complete_prefix(std::span<const unsigned char> bytes) const override {
    return prefix_ending_below(bytes, bound_);
  }

  unsigned char illegal_byte() const override { return 0xFF; }
  unsigned char unit_ending_bound() const override { return bound_; }

private:
  read_unit_fn read_;
  unsigned char bound_;
  std::string_view name_;
};

gb18030::unit read_edition_unit(const unsigned char *bytes, std::size_t left) {
  return gb18030::read_unit(bytes, left, gb18030::unit_rule::lead_alone);
}

} // namespace

const source_classifier &gb18030_edition_classifier() {
  static const ascii_sparing_units units(read_edition_unit, 0x30, "GB18030");
  return units;
}

const source_classifier &gbk_classifier() {
  static const ascii_sparing_units units(gbk::read_unit, 0x40, "GBK");
  return units;
}

const source_classifier &gb2312_classifier() {
  static const ascii_sparing_units units(gb2312::read_unit, 0x80, "GB2312");
  return units;
}

} // namespace icv
