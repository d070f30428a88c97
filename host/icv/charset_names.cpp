#include "charset_names.h"

#include <algorithm>
#include <array>

#include "options.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

constexpr std::array<std::string_view, 1> gb18030_aliases{"GB18030-2000"};
constexpr std::array<std::string_view, 9> gb18030_subsets{
    "GBK", "CP936", "MS936", "WINDOWS-936", "GB2312", "EUC-CN", "EUCCN", "CSGB2312", "CN-GB"};
constexpr std::array<std::string_view, 1> utf8_aliases{"UTF8"};

constexpr std::array<charset_names, 2> charsets{{
    {"GB18030", gb18030_aliases, gb18030_subsets,
     "GB2312 and GBK text is read as its GB18030 superset; CP936's single byte 0x80, which "
     "GB18030 does not have, is illegal input there."},
    {"UTF-8", utf8_aliases, {}, ""},
}};

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool any_is(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::any_of(names, [&](std::string_view n) { return same_name(n, name); });
}

} // namespace

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

charset_argument parse_charset(std::string_view text) {
  charset_argument argument;
  const std::size_t slash = text.find('/');
  argument.name = std::string(text.substr(0, slash));
  if (argument.name.empty())
    throw usage_error(_("no character set named in ") + quoted_name(text));
  if (slash == std::string_view::npos)
    return argument;
  std::string_view rest = text.substr(slash);
  if (rest == "/")
    return argument;
  if (!rest.starts_with("//"))
    throw usage_error(_("a suffix of ") + quoted_name(text) + _(" must follow \"//\""));
  // Suffixes are separated by commas or slashes; empty ones are nothing.
  rest.remove_prefix(2);
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(",/");
    const std::string_view suffix = rest.substr(0, end);
    if (same_name(suffix, "IGNORE"))
      argument.ignore = true;
    else if (same_name(suffix, "TRANSLIT"))
      argument.translit = true;
    else if (!suffix.empty())
      throw usage_error(_("unknown suffix ") + quoted_name("//" + std::string(suffix)) + _(" in ") +
                        quoted_name(text) + _(" (icv knows //IGNORE and //TRANSLIT)"));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return argument;
}

std::span<const charset_names> known_charsets() {
  return charsets;
}

std::string canonical_charset(std::string_view name, charset_side side) {
  for (const charset_names &c : charsets)
    if (same_name(c.name, name) || any_is(c.aliases, name) ||
        (side == charset_side::source && any_is(c.source_aliases, name)))
      return std::string(c.name);
  return std::string(name);
}

} // namespace icv
