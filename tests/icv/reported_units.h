// The converter's words for the illegal units of the reference reading of GB18030, which the
// tests expect in its reports and messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/gb18030_reference.h"

namespace icv_test {

// The converter's words for each kind of unit: "" for a character. A code of the supplementary
// planes, which follow each other from U+10000 at index 189000 (90308130), names its character.
inline std::string reported_kind(const gb18030_reference::unit &u) {
  switch (u.kind) {
  case gb18030_reference::unit_kind::character:
    break;
  case gb18030_reference::unit_kind::unmapped: {
    const uint32_t index = gb18030_reference::four_byte_index(u.code);
    if (index < 189000 || index > 189000 + 0xFFFFF)
      return "well-formed four-byte sequence outside the mapped range";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", 0x10000 + index - 189000);
    return std::string("character ") + code +
           " outside the Basic Multilingual Plane, which this conversion does not map";
  }
  case gb18030_reference::unit_kind::bad_lead:
    return "byte that begins no character";
  case gb18030_reference::unit_kind::bad_trail:
    return "bad byte inside a character";
  case gb18030_reference::unit_kind::incomplete:
    return "character cut off by the end of the input";
  }
  return "";
}

// The message with which a conversion of the file stops at the illegal unit at offset, in a module
// directory that has GB18030-2022 beside GB18030.
inline std::string stop_message(const std::string &file, const std::string &input,
                                std::size_t offset) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(input.data()) + offset;
  const gb18030_reference::unit u = gb18030_reference::unit_at(bytes, input.size() - offset);
  const std::string kind = reported_kind(u);
  if (kind.starts_with("character U+"))
    return "icv: " + file + ": " + kind + ", at position " + std::to_string(offset) +
           "; -f GB18030-2022 converts it\n";
  return "icv: " + file + ": illegal input sequence at position " + std::to_string(offset) + "\n";
}

} // namespace icv_test
