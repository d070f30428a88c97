// The names of character sets as icv takes them, in the habits of iconv(1): a name is matched
// without regard to case against the names and aliases that the table below lists (so "utf8"
// names UTF-8, but "utf_8" and "g_b-1_8030" name nothing), and may carry suffixes after "//":
// //IGNORE drops illegal input (as -c does), //TRANSLIT asks the module to transliterate what
// the target cannot represent, and a bare "/" or "//" adds nothing.
//
// The GB18030 family: GB18030 is the 2000 edition, mapped in the Basic Multilingual Plane, as its
// modules always had it; GB18030-2005 and GB18030-2022 are those editions with every plane; GBK
// is the one- and two-byte codes of the 2000 edition; GB2312 the 7,445 characters of GB 2312.
// Each is its own set, as a source and as a target.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace icv {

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
  // Of a member of the GB18030 family, the standard and the planes that the name gives
  // ("GB 18030-2022, every plane"); "" for UTF-8.
  std::string_view edition;
  // Of a member of the family, whether it has codes in the Basic Multilingual Plane alone.
  bool basic_plane_alone = false;
};

// Every set that icv knows by name: the GB18030 family, then UTF-8.
std::span<const charset_names> known_charsets();

// The name by which modules know the set that the given name stands for: its canonical name for
// a listed name or alias, otherwise the name itself.
std::string canonical_charset(std::string_view name);

// Whether the name stands for a member of the GB18030 family.
bool of_the_gb18030_family(std::string_view name);

// Whether the name stands for a member of the GB18030 family that has codes in the Basic
// Multilingual Plane alone (GB18030, GBK, GB2312).
bool of_the_basic_plane_alone(std::string_view name);

// Whether two names are the same without regard to ASCII case.
bool same_name(std::string_view a, std::string_view b);

} // namespace icv
