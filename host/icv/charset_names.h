// The names of character sets as icv takes them, in the habits of iconv(1): a name is matched
// without regard to case against the names and aliases that the table below lists (so "utf8"
// names UTF-8, but "utf_8" and "g_b-1_8030" name nothing), and may carry suffixes after "//":
// //IGNORE drops illegal input (as -c does), //TRANSLIT asks the module to transliterate what
// the target cannot represent, and a bare "/" or "//" adds nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace icv {

// Which side of the conversion a name stands on.
enum class charset_side { source, target };

struct charset_argument {
  std::string name; // as given, without the suffixes
  bool ignore = false;
  bool translit = false;
};

// Splits "NAME//SUFFIX,SUFFIX/SUFFIX" into the name and its suffixes. Throws usage_error for a
// suffix it does not know or an empty name.
charset_argument parse_charset(std::string_view text);

// A character set with the names it is known by.
struct charset_names {
  std::string_view name; // as modules name it
  std::span<const std::string_view> aliases;
  // Sets that are read as this one when they are the source (their text is a subset of it, or
  // nearly: see note), but are no target: what is written would not be text of theirs.
  std::span<const std::string_view> source_aliases;
  std::string_view note; // "" or a sentence about the source aliases
};

// Every set with other names than its own.
std::span<const charset_names> known_charsets();

// The name by which modules know the set that the given name stands for on that side: its
// canonical name for a listed name or alias, otherwise the name itself.
std::string canonical_charset(std::string_view name, charset_side side);

// Whether two names are the same without regard to ASCII case.
bool same_name(std::string_view a, std::string_view b);

} // namespace icv
