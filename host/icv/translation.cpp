#include "translation.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "module_directory.h"

namespace icv {

namespace {

constexpr char text_domain[] = "icv";

} // namespace

void start_translation() {
  // Only the categories that messages need: numbers and collation stay those of C.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  std::error_code ec;
  const std::filesystem::path locale_dir = program_tree(ec) / "share" / "locale";
  if (!ec)
    bindtextdomain(text_domain, locale_dir.c_str());
}

const char *_(const char *text) {
  return dgettext(text_domain, text);
}

} // namespace icv
