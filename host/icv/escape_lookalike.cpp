#include "escape_lookalike.h"

namespace icv {

namespace {

constexpr unsigned char escape_prefix[] = {'I', 'L', '-', '-'};
constexpr std::size_t escape_length = 6;

bool is_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool continues_escape(std::size_t matched, unsigned char c) {
  return matched < sizeof escape_prefix ? c == escape_prefix[matched] : is_hex_digit(c);
}

} // namespace

std::optional<std::uint64_t>
escape_lookalike_finder::advance_text(std::span<const unsigned char> bytes, std::uint64_t offset) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i];
    const std::size_t length = units_->character_length(bytes.subspan(i));
    if (length == 1 && continues_escape(matched_, c)) {
      if (matched_ == 0)
        start_ = offset + i;
      if (++matched_ == escape_length) {
        matched_ = 0;
        return start_;
      }
    } else if (c == escape_prefix[0]) {
      // No character of the escape after its first is an "I", so a failed match can only
      // restart here.
      matched_ = 1;
      start_ = offset + i;
    } else {
      matched_ = 0;
    }
    i += length;
  }
  return std::nullopt;
}

} // namespace icv
