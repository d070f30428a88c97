// Where icv finds its modules, and which module serves a pair of names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace icv {

// "<directory of the running program>/..", the top of the tree that the program lies in; sets ec
// when the program cannot find its own file.
std::filesystem::path program_tree(std::error_code &ec);

// "<directory of the running program>/../lib/iconv": the layout of the build tree and of an
// installation alike. Throws fatal_error when the program cannot find itself.
std::filesystem::path default_module_directory();

// The conversions of the directory, as (from, to) names. Throws fatal_error when it cannot be
// read.
std::vector<std::pair<std::string, std::string>> conversions_in(const std::filesystem::path &dir);

// The conversion among those whose names match from and to: the same sets by their names and
// aliases, without regard to case (see charset_names.h).
std::optional<std::pair<std::string, std::string>>
find_conversion(const std::vector<std::pair<std::string, std::string>> &conversions,
                const std::string &from, const std::string &to);

} // namespace icv
