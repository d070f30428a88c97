/*
 * Recognises the six-character escapes in two ways that share one rule for what may stand at each
 * place. escape_start_at_end looks at the tail of a text and keeps nothing. advance_text carries
 * its partial matches from call to call, so the input must be handed over in order, illegal units
 * included.
 */
#include "escape_lookalike.h"

#include <algorithm>

namespace icv {

namespace {

constexpr std::string_view escape_prefixes[] = {"IL--", "NI--"};
constexpr std::size_t prefix_length = 4;
constexpr std::size_t escape_length = 6;

bool is_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool continues_escape(std::string_view prefix, std::size_t matched, unsigned char c) {
  return matched < prefix_length ? c == static_cast<unsigned char>(prefix[matched])
                                 : is_hex_digit(c);
}

} // namespace

std::size_t escape_start_at_end(std::span<const unsigned char> text) {
  // Five bytes at most, as six would be a whole escape, and the longest start first. In
  // "abcIL--4", k = 5 matches "IL--4" and gives 8 - 5 = 3.
  for (std::size_t k = std::min(text.size(), escape_length - 1); k > 0; --k) {
    const std::span<const unsigned char> start = text.last(k);
    for (const std::string_view prefix : escape_prefixes) {
      std::size_t matched = 0;
      while (matched < k && continues_escape(prefix, matched, start[matched]))
        ++matched;
      if (matched == k)
        return text.size() - k;
    }
  }
  return text.size();
}

std::optional<std::uint64_t>
escape_lookalike_finder::advance_text(std::span<const unsigned char> bytes, std::uint64_t offset) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i];
    const std::size_t length = units_->character_length(bytes.subspan(i));
    for (std::size_t p = 0; p < prefixes; ++p) {
      const std::string_view prefix = escape_prefixes[p];
      std::size_t &matched = matched_[p];
      // A character of several bytes never continues a match, whatever its first byte is.
      if (length == 1 && continues_escape(prefix, matched, c)) {
        if (matched == 0)
          start_[p] = offset + i;
        if (++matched == escape_length) {
          // Both matches start anew, and the bytes after this escape are left unread by this call.
          matched_ = {};
          found_ = prefix;
          return start_[p];
        }
      } else if (c == static_cast<unsigned char>(prefix[0])) {
        // No character of the escape after its first is its first letter, so a failed match
        // can only restart here.
        matched = 1;
        start_[p] = offset + i;
      } else {
        matched = 0;
      }
    }
    i += length;
  }
  return std::nullopt;
}

} // namespace icv
