// The two lossless round trips through the loaded modules, for the fuzz target and the tests:
// - any bytes B, converted by GB18030%UTF-8 with CONV_HEX_ILLEGAL and back by UTF-8%GB18030 with
//   CONV_UNHEX_ILLEGAL, give B;
// - any UTF-8-like bytes U, converted by UTF-8%GB18030 with CONV_HEX_NON_ID | CONV_HEX_ILLEGAL
//   and back by GB18030%UTF-8 with CONV_UNHEX_NON_ID | CONV_UNHEX_ILLEGAL, give U.
//
// Both hold for any bytes because every character that is converted comes back as its own bytes
// (the GB18030 mapping is one-to-one onto the Basic Multilingual Plane less the surrogates, and
// the strict UTF-8 reader accepts only the shortest form of each scalar value), and everything
// else is written as escapes of its bytes, which the way back restores. An escape cannot merge
// with the text around it: it starts with "I" or "N", neither a hyphen nor a digit, so no text
// before it reaches it as a later position of an escape, and once complete it is taken whole.
//
// The exception: a text that holds escape-like text (fuzz/escape_text.h), which the way back
// turns into bytes.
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

#include "fuzz/escape_text.h"
#include "fuzz/require.h"
#include "host/icv_host.h"
#include "icv/conv_flags.h"

namespace round_trip {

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

// Text converted by there with there_flags, then back by back with back_flags, the way back in
// calls of at most window bytes of input each (0: one call).
inline std::string there_and_back(const icv_host::module &there, int there_flags,
                                  const icv_host::module &back, int back_flags,
                                  std::string_view text, size_t window) {
  return convert_text(back, back_flags, convert_text(there, there_flags, text, 0), window);
}

// The flags of each way of the first trip (GB18030 bytes through UTF-8 and back) and the second
// (UTF-8-like bytes through GB18030 and back).
inline constexpr int gb18030_there_flags = CONV_HEX_ILLEGAL;
inline constexpr int gb18030_back_flags = CONV_UNHEX_ILLEGAL;
inline constexpr int utf8_there_flags = CONV_HEX_NON_ID | CONV_HEX_ILLEGAL;
inline constexpr int utf8_back_flags = CONV_UNHEX_NON_ID | CONV_UNHEX_ILLEGAL;

// The first trip's way there and back: GB18030 bytes through UTF-8 and back.
inline std::string gb18030_there_and_back(const icv_host::module &gb18030_utf8,
                                          const icv_host::module &utf8_gb18030,
                                          std::string_view text, size_t window) {
  return there_and_back(gb18030_utf8, gb18030_there_flags, utf8_gb18030, gb18030_back_flags, text,
                        window);
}

// The second trip's way there and back: UTF-8-like bytes through GB18030 and back.
inline std::string utf8_there_and_back(const icv_host::module &gb18030_utf8,
                                       const icv_host::module &utf8_gb18030, std::string_view text,
                                       size_t window) {
  return there_and_back(utf8_gb18030, utf8_there_flags, gb18030_utf8, utf8_back_flags, text,
                        window);
}

} // namespace round_trip
