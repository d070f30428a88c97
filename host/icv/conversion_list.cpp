/*
 * Builds the list as one string: a line for each pair in the order given, then two sections
 * gathered in a single pass over the known sets. A set that no pair names is skipped. A section
 * that gathers nothing loses its heading too, so an empty list of pairs gives an empty text.
 */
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

} // namespace

std::string
conversion_list_text(const std::vector<std::pair<std::string, std::string>> &conversions) {
  std::string text;
  for (const auto &[from, to] : conversions)
    text += from + " -> " + to + "\n";
  // The sets that the conversions have, as sources or as targets.
  const auto converts = [&](std::string_view name, bool as_source) {
    // The pair's name is made canonical before it is compared, since the table is searched by each
    // set's main name.
    return std::ranges::any_of(conversions, [&](const auto &c) {
      return same_name(canonical_charset(as_source ? c.first : c.second), name);
    });
  };
  std::string family;
  std::string names;
  for (const charset_names &c : known_charsets()) {
    const bool as_source = converts(c.name, true);
    const bool as_target = converts(c.name, false);
    if (!as_source && !as_target)
      continue;
    // If GB18030 -> UTF-8 were the only pair, GB18030's line would end in ", only as a source".
    if (!c.edition.empty())
      family += "  " + std::string(c.name) + "  (" + std::string(c.edition) + ")" +
                (!as_target   ? ", only as a source\n"
                 : !as_source ? ", only as a target\n"
                              : "\n");
    if (!c.aliases.empty())
      names += "  " + std::string(c.name) + ": also " + joined(c.aliases) + "\n";
  }
  if (!family.empty())
    text += "\nThe GB18030 family, each name as a source and as a target:\n" + family;
  if (!names.empty())
    text += "\nOther names (of any case):\n" + names;
  return text;
}

} // namespace icv
