/*
 * Measures and shortens UTF-8 text for a terminal line. Both display_width and fit_tail walk the
 * text through character_at, which reports the bytes, columns and control status of the character
 * in front, and then advance by its length. That length is at least 1, even for a malformed
 * sequence, so the walks end. terminal_columns asks the terminal driver for the width and shares
 * no state with them.
 */
#include "terminal_text.h"

#include <sys/ioctl.h>
#include <vector>

namespace icv {

namespace {

struct character {
  std::size_t length; // bytes
  std::size_t width;  // columns
  bool control;
};

bool in(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last;
}

// Wide: Hangul Jamo, CJK and its punctuation, Hangul syllables, compatibility ideographs,
// vertical and small forms, full-width forms, and the ideographic supplementary planes.
std::size_t columns_of(char32_t c) {
  if (in(c, 0x0300, 0x036F) || in(c, 0x200B, 0x200F) || in(c, 0xFE20, 0xFE2F))
    return 0;
  if (in(c, 0x1100, 0x115F) || in(c, 0x2E80, 0x303E) || in(c, 0x3041, 0xA4CF) ||
      in(c, 0xAC00, 0xD7A3) || in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) ||
      in(c, 0xFF00, 0xFF60) || in(c, 0xFFE0, 0xFFE6) || in(c, 0x20000, 0x3FFFD))
    return 2;
  return 1;
}

// The character at the start of text (not empty).
character character_at(std::string_view text) {
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x20 || b == 0x7F)
    return {1, 1, true};
  if (b < 0x80)
    return {1, 1, false};
  const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (length == 0 || length > 4 || text.size() < length)
    return {1, 1, false};
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // E4 B8 AD gives 4, then 0x138, then 0x4E2D, which columns_of counts as two columns.
  char32_t c = b & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    const auto t = static_cast<unsigned char>(text[k]);
    if ((t & 0xC0) != 0x80)
      return {1, 1, false};
    c = (c << 6) | (t & 0x3F);
  }
  // These controls take two bytes, C2 80 to C2 9F, but one column, since fit_tail prints a single
  // '?' for them.
  if (in(c, 0x80, 0x9F))
    return {length, 1, true};
  return {length, columns_of(c), false};
}

} // namespace

std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  while (!text.empty()) {
    const character ch = character_at(text);
    width += ch.width;
    text.remove_prefix(ch.length);
  }
  return width;
}

std::string fit_tail(std::string_view text, std::size_t columns) {
  std::vector<character> characters;
  std::size_t width = 0;
  for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(characters.back().length)) {
    characters.push_back(character_at(rest));
    width += characters.back().width;
  }
  std::size_t skip = 0; // bytes left out at the start
  std::string shown;
  if (width > columns) {
    if (columns < 4)
      return std::string(columns, '.');
    shown = "...";
    std::size_t k = 0;
    // Three columns are kept for the dots: "abcdefgh" in 6 columns loses five characters and
    // becomes "...fgh". Dropping a wide character can leave the result a column short.
    for (; width > columns - 3; ++k) {
      width -= characters[k].width;
      skip += characters[k].length;
    }
    characters.erase(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(k));
  }
  std::size_t at = skip;
  for (const character &ch : characters) {
    shown += ch.control ? std::string("?") : std::string(text.substr(at, ch.length));
    at += ch.length;
  }
  return shown;
}

std::size_t terminal_columns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

} // namespace icv
