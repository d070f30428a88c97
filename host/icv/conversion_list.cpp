#include "conversion_list.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "charset_names.h"

namespace icv {

namespace {

std::string joined(std::span<const std::string_view> names) {
  std::string text;
  for (const std::string_view name : names)
    text.append(text.empty() ? "" : ", ").append(name);
  return text;
}

// The words of text in lines of at most 80 columns, each indented by four spaces.
std::string wrapped(std::string_view text) {
  constexpr std::size_t width = 80;
  std::string lines;
  std::string line = "   ";
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (line.size() > 3 && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line = "   ";
    }
    line += ' ';
    line += word;
  }
  return lines + line + "\n";
}

} // namespace

std::string
conversion_list_text(const std::vector<std::pair<std::string, std::string>> &conversions) {
  std::string text;
  for (const auto &[from, to] : conversions)
    text += from + " -> " + to + "\n";
  // The names of the sets that the conversions have, as sources or as targets.
  const auto converts = [&](std::string_view name, charset_side side) {
    return std::ranges::any_of(conversions, [&](const auto &c) {
      return same_name(side == charset_side::source ? c.first : c.second, name);
    });
  };
  std::string names;
  for (const charset_names &c : known_charsets()) {
    const bool as_source = converts(c.name, charset_side::source);
    if (!as_source && !converts(c.name, charset_side::target))
      continue;
    names += "  " + std::string(c.name) + ": also " + joined(c.aliases) + "\n";
    if (as_source && !c.source_aliases.empty())
      names += wrapped("as a source also " + joined(c.source_aliases) + ". " + std::string(c.note));
  }
  if (!names.empty())
    text += "\nOther names (of any case):\n" + names;
  return text;
}

} // namespace icv
