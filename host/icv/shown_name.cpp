#include "shown_name.h"

#include <cstddef>

#include "encodings/utf8/utf8_bytes.h"

namespace icv {

namespace {

// The length of the well-formed UTF-8 character at text[at] when it is printable, or 0 when the
// byte there is to be escaped: ASCII below 0x20 and 0x7F, a byte that begins or continues no
// well-formed character, and the C1 controls (U+0080 to U+009F, C2 80 to C2 9F).
std::size_t printable_length(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80)
    return b >= 0x20 && b != 0x7F ? 1 : 0;
  const encodings::utf8_strict_lead lead = encodings::utf8_strict_lead_of(b);
  if (lead.length == 0 || text.size() - at < lead.length)
    return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < lead.second_low || second > lead.second_high || (b == 0xC2 && second < 0xA0))
    return 0;
  for (std::size_t k = 2; k < lead.length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0u) != 0x80u)
      return 0;
  return lead.length;
}

void append_escape(std::string &out, unsigned char b) {
  static constexpr char letters[] = "abtnvfr"; // \a is 7, \r is 13
  if (b >= 7 && b <= 13) {
    out += '\\';
    out += letters[b - 7];
    return;
  }
  out += '\\';
  out += static_cast<char>('0' + (b >> 6));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

std::string quoted_form(std::string_view name) {
  std::string out = "'";
  bool in_escapes = false; // within $'...' rather than '...'
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = printable_length(name, at);
    if (length == 0) {
      if (!in_escapes)
        out += "'$'";
      in_escapes = true;
      append_escape(out, static_cast<unsigned char>(name[at]));
      ++at;
      continue;
    }
    // A quote closes the quotes (of either kind), stands escaped, and opens single quotes again.
    if (name[at] == '\'')
      out += "'\\''";
    else
      out.append(in_escapes ? "''" : "").append(name.substr(at, length));
    in_escapes = false;
    at += length;
  }
  out += '\'';
  return out;
}

} // namespace

bool needs_quoting(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = printable_length(name, at);
    if (length == 0)
      return true;
    at += length;
  }
  return false;
}

std::string shown_name(std::string_view name) {
  return needs_quoting(name) ? quoted_form(name) : std::string(name);
}

std::string quoted_name(std::string_view name, std::string_view open, std::string_view close) {
  if (needs_quoting(name))
    return quoted_form(name);
  std::string out(open);
  out.append(name);
  out.append(close);
  return out;
}

} // namespace icv
