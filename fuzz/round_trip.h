// The two lossless round trips through the loaded modules, for the fuzz target and the tests.
//
//   GB18030 bytes B --GB18030%UTF-8, CONV_HEX_ILLEGAL--> UTF-8 --UTF-8%GB18030,
//   CONV_UNHEX_ILLEGAL--> B UTF-8-like bytes U --UTF-8%GB18030, CONV_HEX_NON_ID|CONV_HEX_ILLEGAL-->
//   GB18030
//       --GB18030%UTF-8, CONV_UNHEX_NON_ID|CONV_UNHEX_ILLEGAL--> U
//
// Both hold for any bytes because every character that is converted comes back as its own bytes
// (the GB18030 mapping is one-to-one onto the Basic Multilingual Plane less the surrogates, and
// the strict UTF-8 reader accepts only the shortest form of each scalar value), and everything
// else is written as escapes of its bytes, which the way back restores. An escape cannot merge
// with the text around it: it starts with "I" or "N", neither a hyphen nor a digit, so no text
// before it reaches it as a later position of an escape, and once complete it is taken whole.
//
// The exception: a text that itself holds escape-like text, "IL--" (or, for the second trip,
// "NI--") and two hexadecimal digits of either case as characters, which the way back turns into
// a byte. The characters that count are those that the way back reads: one-byte characters of
// the GB18030 text (a lead byte takes the ASCII byte after it into its character or its illegal
// unit), and every ASCII byte of the UTF-8 text (the strict reader never takes one into another
// character or illegal unit).
//
// A character cut by the end of the text is not consumed by a handle (EINVAL); a host escapes its
// bytes itself at the end of its input, as icv --hex does, and so does convert_text.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/gb18030_shape.h"
#include "fuzz/require.h"
#include "host/icv_host.h"

namespace round_trip {

inline constexpr int CONV_HEX_ILLEGAL = 0x0200;
inline constexpr int CONV_UNHEX_ILLEGAL = 0x0400;
inline constexpr int CONV_HEX_NON_ID = 0x1000;
inline constexpr int CONV_UNHEX_NON_ID = 0x2000;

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

// The GB18030 text's one-byte characters as the way back of the first trip reads them.
inline bool gb18030_holds_escape_text(std::string_view text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<uint32_t> chars = gb18030_escape_view(s, text.size());
  return holds_escape_text(chars, false);
}

// The UTF-8 text's ASCII bytes as the way back of the second trip reads them; every other byte
// is part of a character or an illegal unit that is no ASCII character.
inline bool utf8_holds_escape_text(std::string_view text) {
  std::vector<uint32_t> chars;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    chars.push_back(b < 0x80 ? b : gb18030_not_ascii);
  }
  return holds_escape_text(chars, true);
}

// "IL--" and two uppercase hexadecimal digits for each byte.
inline std::string illegal_escapes(std::string_view unit) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : unit) {
    const auto b = static_cast<unsigned char>(c);
    text += "IL--";
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

// Converts text through one new handle of m with the given flags, in calls given at most window
// bytes of input each (0: one call) and ample room, then resets with room. Every call must
// succeed, or stop with EINVAL in front of a character cut by the end of its window; a character
// cut by the end of the text is written as escapes of its bytes. Returns everything written.
inline std::string convert_text(const icv_host::module &m, int flags, std::string_view text,
                                size_t window) {
  icv_host::handle h(m, flags);
  std::string out(24 * text.size() + 64, '\0');
  char *out_ptr = out.data();
  size_t room = out.size();
  size_t pos = 0;
  size_t end = 0;
  while (end < text.size()) {
    end = window == 0 ? text.size() : std::min(text.size(), end + window);
    const char *in_ptr = text.data() + pos;
    size_t in_left = end - pos;
    const icv_host::call_result r = h.convert(&in_ptr, &in_left, &out_ptr, &room);
    require(!r.failed() || r.error == EINVAL,
            "a conversion with hexadecimal replacement settles every unit");
    pos = end - in_left;
  }
  const std::string cut = illegal_escapes(text.substr(pos));
  require(cut.size() <= room, "the room takes the escapes of a cut character");
  out_ptr = std::copy(cut.begin(), cut.end(), out_ptr);
  room -= cut.size();
  require(!h.reset(&out_ptr, &room).failed(), "the reset succeeds");
  out.resize(out.size() - room);
  return out;
}

// The first trip's way there and back: GB18030 bytes through UTF-8 and back.
inline std::string gb18030_there_and_back(const icv_host::module &gb18030_utf8,
                                          const icv_host::module &utf8_gb18030,
                                          std::string_view text, size_t window) {
  const std::string utf8 = convert_text(gb18030_utf8, CONV_HEX_ILLEGAL, text, 0);
  return convert_text(utf8_gb18030, CONV_UNHEX_ILLEGAL, utf8, window);
}

// The second trip's way there and back: UTF-8-like bytes through GB18030 and back.
inline std::string utf8_there_and_back(const icv_host::module &gb18030_utf8,
                                       const icv_host::module &utf8_gb18030, std::string_view text,
                                       size_t window) {
  const std::string gb18030 =
      convert_text(utf8_gb18030, CONV_HEX_NON_ID | CONV_HEX_ILLEGAL, text, 0);
  return convert_text(gb18030_utf8, CONV_UNHEX_NON_ID | CONV_UNHEX_ILLEGAL, gb18030, window);
}

} // namespace round_trip
