#include "gb18030_units.h"

#include <stdexcept>

#include "encodings/gb18030/gb18030_bytes.h"

namespace icv {

using gb18030::is_digit;
using gb18030::is_lead;
using gb18030::is_two_byte_trail;

const char *describe(illegal_kind kind) {
  switch (kind) {
  case illegal_kind::bad_lead_byte:
    return "byte that begins no character";
  case illegal_kind::bad_trail_byte:
    return "bad byte inside a character";
  case illegal_kind::truncated:
    return "character cut off by the end of the input";
  case illegal_kind::unmapped:
    return "well-formed four-byte sequence outside the mapped range";
  }
  return "";
}

illegal_unit classify_illegal(std::span<const unsigned char> bytes) {
  if (bytes.empty())
    throw std::logic_error("illegal unit of no bytes");
  if (bytes[0] < 0x80)
    throw std::logic_error("the module refused a one-byte character");
  if (!is_lead(bytes[0]))
    return {1, illegal_kind::bad_lead_byte};
  if (bytes.size() < 2)
    throw std::logic_error("the module refused an incomplete character as illegal");
  if (!is_digit(bytes[1])) {
    if (is_two_byte_trail(bytes[1]))
      throw std::logic_error("the module refused a two-byte character");
    return {2, illegal_kind::bad_trail_byte};
  }
  if (bytes.size() < 3)
    throw std::logic_error("the module refused an incomplete character as illegal");
  if (!is_lead(bytes[2]))
    return {3, illegal_kind::bad_trail_byte};
  if (bytes.size() < 4)
    throw std::logic_error("the module refused an incomplete character as illegal");
  if (!is_digit(bytes[3]))
    return {4, illegal_kind::bad_trail_byte};
  return {4, illegal_kind::unmapped};
}

std::size_t character_length(std::span<const unsigned char> bytes) {
  if (bytes[0] < 0x80)
    return 1;
  return bytes.size() > 1 && is_digit(bytes[1]) ? 4 : 2;
}

} // namespace icv
