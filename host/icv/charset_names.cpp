/*
 * Splits a character set argument into its name and suffixes, and answers questions about names
 * from one constant table. Parsing does not consult the table, so a name that is not listed passes
 * through it unchanged. The canonical name and the family questions go through one lookup, which
 * compares names and aliases without regard to ASCII case.
 */
#include "charset_names.h"

#include <algorithm>
#include <array>

#include "options.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

constexpr std::array<std::string_view, 1> gb18030_aliases{"GB18030-2000"};
constexpr std::array<std::string_view, 3> gbk_aliases{"CP936", "MS936", "WINDOWS-936"};
// The names that glibc's iconv(1) takes for its EUC-CN, less GB2312 itself.
constexpr std::array<std::string_view, 4> gb2312_aliases{"EUC-CN", "EUCCN", "CSGB2312", "CN-GB"};
constexpr std::array<std::string_view, 1> utf8_aliases{"UTF8"};

// An entry that leaves out the last member gets its default, false.
constexpr std::array<charset_names, 6> charsets{{
    {"GB18030", gb18030_aliases, "GB 18030-2000, Basic Multilingual Plane", true},
    {"GB18030-2005", {}, "GB 18030-2005, every plane"},
    {"GB18030-2022", {}, "GB 18030-2022, every plane"},
    {"GBK", gbk_aliases, "GB 18030-2000's one- and two-byte codes, Basic Multilingual Plane", true},
    {"GB2312", gb2312_aliases, "GB 2312's 7,445 characters, Basic Multilingual Plane", true},
    {"UTF-8", utf8_aliases, ""},
}};

// The first entry whose name or alias matches, or null; the pointer is into the constant table, so
// it stays valid.
const charset_names *listed(std::string_view name) {
  for (const charset_names &c : charsets)
    if (same_name(c.name, name) ||
        std::ranges::any_of(c.aliases, [&](std::string_view a) { return same_name(a, name); }))
      return &c;
  return nullptr;
}

// Folds a to z alone, so the result does not depend on the locale.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

charset_argument parse_charset(std::string_view text) {
  charset_argument argument;
  // Without a slash this is npos, and the substr below takes the whole text as the name.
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
  // For "UTF-8//IGNORE,TRANSLIT" rest goes from "IGNORE,TRANSLIT" to "TRANSLIT" to empty.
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
    // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the same
    // rest and the loop would never end.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return argument;
}

std::span<const charset_names> known_charsets() {
  return charsets;
}

std::string canonical_charset(std::string_view name) {
  const charset_names *c = listed(name);
  return std::string(c != nullptr ? c->name : name);
}

bool of_the_gb18030_family(std::string_view name) {
  const charset_names *c = listed(name);
  // UTF-8 is listed too, but its empty edition keeps it out of the family.
  return c != nullptr && !c->edition.empty();
}

bool of_the_basic_plane_alone(std::string_view name) {
  const charset_names *c = listed(name);
  return c != nullptr && c->basic_plane_alone;
}

} // namespace icv
