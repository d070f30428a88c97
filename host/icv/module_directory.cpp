#include "module_directory.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "fatal_error.h"
#include "host/icv_host.h"

namespace icv {

namespace {

std::string loose_name(const std::string &name) {
  std::string key;
  for (const char c : name)
    if (c != '-' && c != '_')
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

} // namespace

std::filesystem::path default_module_directory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    throw fatal_error(with_reason("cannot find the program's own file", ec.value()));
  return self.parent_path().parent_path() / "lib" / "iconv";
}

std::vector<std::pair<std::string, std::string>>
conversions_in(const std::filesystem::path &dir) {
  std::error_code ec;
  std::filesystem::directory_iterator probe(dir, ec);
  if (ec)
    throw fatal_error(
        with_reason("cannot read module directory `" + dir.string() + "'", ec.value()));
  return icv_host::list_conversions(dir);
}

std::optional<std::pair<std::string, std::string>>
find_conversion(const std::vector<std::pair<std::string, std::string>> &conversions,
                const std::string &from, const std::string &to) {
  const auto match = std::ranges::find_if(conversions, [&](const auto &c) {
    return loose_name(c.first) == loose_name(from) && loose_name(c.second) == loose_name(to);
  });
  if (match == conversions.end())
    return std::nullopt;
  return *match;
}

} // namespace icv
