// Escape-like text (fuzz/escape_text.h) in GBK and GB2312 texts: their one-byte characters as the
// way back of a round trip through UTF-8 reads them. Each source reads a unit by its own grammar,
// and an illegal unit spares the ASCII byte after a lead byte, which is then a character of its
// own; two-byte characters and illegal units count as no ASCII character, and a character cut by
// the end of the text, whose bytes are escaped, as nothing.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb2312/gb2312_bytes.h"
#include "encodings/gbk/gbk_bytes.h"
#include "fuzz/escape_text.h"

namespace subsets_test {

template <gb18030::unit (*ReadUnit)(const unsigned char *, size_t)>
bool holds_escape_text_by(std::string_view text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<uint32_t> chars;
  for (size_t pos = 0; pos < text.size();) {
    const gb18030::unit u = ReadUnit(s + pos, text.size() - pos);
    if (u.kind == gb18030::unit_kind::cut_off)
      break;
    const bool ascii = u.kind == gb18030::unit_kind::character && u.length == 1;
    chars.push_back(ascii ? u.code : round_trip::not_ascii);
    pos += u.length;
  }
  return round_trip::holds_escape_text(chars, false);
}

inline bool gbk_holds_escape_text(std::string_view text) {
  return holds_escape_text_by<gbk::read_unit>(text);
}

inline bool gb2312_holds_escape_text(std::string_view text) {
  return holds_escape_text_by<gb2312::read_unit>(text);
}

} // namespace subsets_test
