// Escape-like text: "IL--" (or "NI--") and two hexadecimal digits of either case as characters
// of a text, which a conversion with hex-escape restoration turns into a byte. A text that holds
// it is the one exception to the round trips through the hexadecimal escapes (fuzz/round_trip.h).
//
// The characters that count are those that the escape step of the way back reads: one-byte
// characters of a text of the family (a lead byte takes the ASCII byte after it into its character,
// and in the 2000 edition's GB18030 into its illegal unit too), and every ASCII byte of a UTF-8
// text (the strict reader never takes one into another character or illegal unit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/unit_reference.h"

namespace round_trip {

inline bool is_hex_digit(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether chars (characters as the escape step reads them) hold "IL--" or, with non_id too,
// "NI--" followed by two hexadecimal digits.
inline bool holds_escape_text(const std::vector<uint32_t> &chars, bool non_id) {
  for (size_t i = 0; i + 6 <= chars.size(); ++i) {
    const bool illegal = chars[i] == 'I' && chars[i + 1] == 'L';
    const bool not_identical = non_id && chars[i] == 'N' && chars[i + 1] == 'I';
    if ((illegal || not_identical) && chars[i + 2] == '-' && chars[i + 3] == '-' &&
        is_hex_digit(chars[i + 4]) && is_hex_digit(chars[i + 5]))
      return true;
  }
  return false;
}

// A unit that no escape step takes for an ASCII character.
inline constexpr uint32_t not_ascii = 0xFFFFFFFFu;

// The text's one-byte characters as the way back of a trip through UTF-8 reads them, by the units
// of the charset (fuzz/unit_reference.h); multi-byte characters and illegal units count as
// not_ascii, and an incomplete character at the end, whose bytes are escaped, as nothing.
inline bool holds_escape_text_in(unit_reference::charset c, std::string_view text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<uint32_t> chars;
  for (size_t pos = 0; pos < text.size();) {
    const unit_reference::unit u = unit_reference::unit_at(c, s + pos, text.size() - pos);
    if (u.kind == unit_reference::unit_kind::incomplete)
      break;
    const bool ascii = u.kind == unit_reference::unit_kind::character && u.length == 1;
    chars.push_back(ascii ? s[pos] : not_ascii);
    pos += u.length;
  }
  return holds_escape_text(chars, false);
}

// The same for a GB18030 text of the 2000 edition.
inline bool gb18030_holds_escape_text(std::string_view text) {
  return holds_escape_text_in(unit_reference::charset::gb18030_2000, text);
}

// The UTF-8 text's ASCII bytes as the way back of the second trip reads them; every other byte
// is part of a character or an illegal unit that is no ASCII character.
inline bool utf8_holds_escape_text(std::string_view text) {
  std::vector<uint32_t> chars;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    chars.push_back(b < 0x80 ? b : not_ascii);
  }
  return holds_escape_text(chars, true);
}

} // namespace round_trip
