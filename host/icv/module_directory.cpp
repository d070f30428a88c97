/*
 * Locates the module directory from the running program's own path, lists its conversions and
 * picks from such a list the one for two names.
 */
#include "module_directory.h"

#include <algorithm>
#include <system_error>

#include "charset_names.h"
#include "fatal_error.h"
#include "host/icv_host.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

std::filesystem::path program_tree(std::error_code &ec) {
  // For /opt/icv/bin/icv the two parent steps give /opt/icv; on failure the path is empty, so
  // callers test ec first.
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

std::filesystem::path default_module_directory() {
  std::error_code ec;
  const std::filesystem::path tree = program_tree(ec);
  if (ec)
    throw fatal_error(with_reason(_("cannot find the program's own file"), ec.value()));
  return tree / "lib" / "iconv";
}

std::vector<std::pair<std::string, std::string>> conversions_in(const std::filesystem::path &dir) {
  std::error_code ec;
  // Opened only for its error code, so that an unreadable directory throws before the listing.
  std::filesystem::directory_iterator probe(dir, ec);
  if (ec)
    throw fatal_error(
        with_reason(_("cannot read module directory ") + quoted_name(dir.string()), ec.value()));
  return icv_host::list_conversions(dir);
}

std::optional<std::pair<std::string, std::string>>
find_conversion(const std::vector<std::pair<std::string, std::string>> &conversions,
                const std::string &from, const std::string &to) {
  const std::string source = canonical_charset(from);
  const std::string target = canonical_charset(to);
  // Both sides are made canonical, so aliases match; the first in list order wins.
  const auto match = std::ranges::find_if(conversions, [&](const auto &c) {
    return same_name(canonical_charset(c.first), source) &&
           same_name(canonical_charset(c.second), target);
  });
  if (match == conversions.end())
    return std::nullopt;
  return *match;
}

} // namespace icv
